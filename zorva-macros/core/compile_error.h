// A compile error with its span range, printed as `::core::compile_error!{…}`.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tokens.h"

namespace zm {

struct CompileError {
  std::string message;
  Span first;
  Span last;

  // An error at one span: the span is both its first and its last span.
  static CompileError at(Span span, std::string message);
  // An error over a printed value: from its first token to its last (a group
  // counts by its whole span); the call site when the value prints nothing.
  static CompileError over(const TokenStream& printed, std::string message);

  // `:: core :: compile_error ! { "message" }`, the path and `!` at `first`,
  // the brace group and its literal at `last`.
  TokenStream to_compile_error() const;
};

// The pieces of a message, joined in order.
std::string concat(std::initializer_list<std::string_view> pieces);

// Appends the error's compile-error tokens after the last tree of `stream`.
TokenStream token_stream_with_error(TokenStream stream, const CompileError& error);

}  // namespace zm
