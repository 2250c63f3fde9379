// Visibility: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`.
#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// Whether a parenthesis group after `pub` is a restriction. Anything else
// (as in `struct S(pub (u8, u8));`) is left for the next parser.
bool is_restriction(const ParseInput& input, const TokenTree& group) {
  ParseInput inner = input.nested(group);
  if (inner.peek_ident("crate") || inner.peek_ident("self") || inner.peek_ident("super")) {
    inner.next();
    return inner.is_empty();
  }
  if (!inner.peek_ident("in")) return false;
  inner.next();
  try {
    parse_type_path(inner);
  } catch (const CompileError&) {
    return false;
  }
  return inner.is_empty();
}

}  // namespace

Visibility parse_visibility(ParseInput& input) {
  Visibility vis;
  if (!input.peek_ident("pub")) return vis;
  take(input, vis.tokens);
  const TokenTree* group = input.peek();
  if (group != nullptr && group->is_group(Delimiter::Parenthesis) &&
      is_restriction(input, *group)) {
    take(input, vis.tokens);
  }
  return vis;
}

}  // namespace zm::syn
