// libFuzzer target: lexes the input and runs the literal readers and every
// parser entry point of the syntax layer over the tokens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lexer.h"
#include "literal.h"
#include "syntax/pat.h"
#include "syntax/syntax.h"

namespace {

using zm::CompileError;
using zm::TokenStream;
using zm::syn::ParseInput;

// Hands back whether the parse succeeded and leaves the result in `value`, which lets `parse_all`
// print signatures and patterns after a successful parse.
template <class T>
bool run(const TokenStream& tokens, T (*parser)(ParseInput&), T& value) {
  CompileError error;
  return zm::syn::parse_tokens(tokens, parser, value, error);
}

template <class T>
void run(const TokenStream& tokens, T (*parser)(ParseInput&)) {
  T value;
  run(tokens, parser, value);
}

// Recurses into groups before testing for literals, so a literal nested in `(a, [1])` is reached
// as well.
void read_literals(const TokenStream& tokens) {
  for (const zm::TokenTree& tree : tokens) {
    if (tree.is_group()) {
      read_literals(tree.stream());
      continue;
    }
    if (!tree.is_literal()) continue;
    const std::string& text = tree.text();
    zm::literal_kind(text);
    zm::literal_suffix(text);
    std::string value;
    // Re-escaping runs only on a value that was really read; `value` stays empty when the token is
    // no string.
    if (zm::string_value(text, value)) zm::string_literal_text(value);
    std::string decimal;
    // The decimal text can be longer than 64 bits allow, so `parse_u64` meets both fitting and
    // overflowing numbers here.
    if (zm::integer_decimal(text, decimal)) {
      uint64_t number = 0;
      std::string error;
      zm::parse_u64(decimal, number, error);
    }
  }
}

// `$( … )` becomes an invisible group of its contents, as the compiler hands
// over a captured fragment; true when there was one.
bool make_invisible(const TokenStream& in, TokenStream& out) {
  bool changed = false;
  for (size_t i = 0; i < in.size(); ++i) {
    const zm::TokenTree& tree = in[i];
    // A `$` with no parenthesised group right after it falls through to the last branch and is
    // copied as it stands.
    if (tree.is_punct('$') && i + 1 < in.size() && in[i + 1].is_group(zm::Delimiter::Parenthesis)) {
      const zm::TokenTree& group = in[++i];
      TokenStream inner;
      // The result can be dropped because `changed` is set below in any case.
      make_invisible(group.stream(), inner);
      out.push(zm::TokenTree::group(zm::Delimiter::None, std::move(inner), group.span(),
                                    group.span_open(), group.span_close()));
      changed = true;
    } else if (tree.is_group()) {
      TokenStream inner;
      // `inner` is filled whether or not anything changed, so the group is always rebuilt from it
      // with its own delimiter and spans.
      if (make_invisible(tree.stream(), inner)) changed = true;
      out.push(zm::TokenTree::group(tree.delimiter(), std::move(inner), tree.span(),
                                    tree.span_open(), tree.span_close()));
    } else {
      out.push(tree);
    }
  }
  return changed;
}

void parse_all(const TokenStream& tokens) {
  run(tokens, zm::syn::parse_type);
  run(tokens, zm::syn::parse_type_no_bounds);
  run(tokens, zm::syn::parse_expr);
  run(tokens, zm::syn::parse_expr_no_struct);
  run(tokens, zm::syn::parse_outer_attributes);
  run(tokens, zm::syn::parse_inner_attributes);
  run(tokens, zm::syn::parse_visibility);
  run(tokens, zm::syn::parse_type_path);
  run(tokens, zm::syn::parse_expr_path);
  run(tokens, zm::syn::parse_generics);
  run(tokens, zm::syn::parse_lit);
  zm::syn::Signature sig;
  // Printing needs a completely parsed signature, so it waits for success; the patterns below
  // follow the same rule.
  if (run(tokens, zm::syn::parse_signature, sig)) {
    TokenStream printed;
    zm::syn::print_signature(sig, printed);
  }
  zm::syn::Pat pat;
  if (run(tokens, zm::syn::parse_pat_single, pat)) {
    TokenStream printed;
    zm::syn::print_pat(pat, printed);
  }
  if (run(tokens, zm::syn::parse_pat_multi, pat)) {
    TokenStream printed;
    zm::syn::print_pat(pat, printed);
  }
}

}  // namespace

// Input that does not lex ends the run with 0, since the parsers need tokens to work on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  TokenStream tokens;
  CompileError error;
  if (!zm::lex(source, zm::Span{1}, tokens, error)) return 0;
  read_literals(tokens);

  parse_all(tokens);
  TokenStream invisible;
  // Without a `$( … )` the copy would equal `tokens`, and a second pass would only repeat the
  // first.
  if (make_invisible(tokens, invisible)) parse_all(invisible);
  return 0;
}
