// Literals: literal tokens, `true` / `false`, and negative number literals.
#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// A number literal without a minus sign of its own.
bool is_negatable(const TokenTree* tree) {
  return is_number_literal(tree) && tree->text()[0] != '-';
}

}  // namespace

bool peek_lit(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree == nullptr) return false;
  if (tree->is_literal()) return true;
  if (tree->is_ident("true") || tree->is_ident("false")) return true;
  return tree->is_punct('-') && is_negatable(input.peek(1));
}

Lit parse_lit(ParseInput& input) {
  if (!peek_lit(input)) throw input.error("expected literal");
  Lit lit;
  TokenTree first = input.next();
  lit.span = first.span();
  if (first.is_punct('-')) {
    TokenTree number = input.next();
    lit.text = "-" + number.text();
    lit.tokens.push(std::move(first));
    lit.tokens.push(std::move(number));
  } else {
    lit.text = first.text();
    lit.tokens.push(std::move(first));
  }
  lit.kind = literal_kind(lit.text);
  return lit;
}

}  // namespace zm::syn
