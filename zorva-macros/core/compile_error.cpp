/*
 * Turns a message and a span pair into tokens that make the compiler report it, so a macro can
 * hand back a failure as ordinary output. An error is made by `at` or `over`, then printed by
 * `to_compile_error`, which `token_stream_with_error` uses to put it behind other tokens.
 */
#include "compile_error.h"

#include "literal.h"
#include "quote.h"

namespace zm {

CompileError CompileError::at(Span span, std::string message) {
  return CompileError{std::move(message), span, span};
}

CompileError CompileError::over(const TokenStream& printed, std::string message) {
  // `printed[0]` and `back()` below need at least one tree.
  if (printed.empty()) return at(Span::call_site(), std::move(message));
  return CompileError{std::move(message), printed[0].span(), printed.back().span()};
}

TokenStream CompileError::to_compile_error() const {
  TokenStream out = quote(first, ":: core :: compile_error !");
  TokenStream message_tokens;
  message_tokens.push(TokenTree::literal(string_literal_text(message), last));
  out.push(TokenTree::group(Delimiter::Brace, std::move(message_tokens), last));
  return out;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
  // Summing first lets the second pass append without regrowing the buffer.
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (std::string_view piece : pieces) out += piece;
  return out;
}

TokenStream token_stream_with_error(TokenStream stream, const CompileError& error) {
  stream.append(error.to_compile_error());
  return stream;
}

}  // namespace zm
