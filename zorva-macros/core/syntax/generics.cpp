// Generic parameters and where clauses.
#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// `= 3`, `= -1`, `= { N + 1 }`, `= N`: the default of a const parameter.
void parse_const_default(ParseInput& input, TokenStream& out) {
  // `parse_const_arg` takes nothing when it fails, so the path is read from the same token. `-1`
  // and `{ N + 1 }` succeed there, while `N` falls through to the path.
  if (!parse_const_arg(input, out)) out.append(parse_expr_path(input).tokens);
}

void parse_generic_param(ParseInput& input, TokenStream& out) {
  take_outer_attributes(input, out);
  if (peek_lifetime(input)) {
    parse_lifetime(input, out);
    if (input.peek_punct(':')) {
      take(input, out);
      // The bounds may be empty after the colon: `'a:` is accepted.
      if (peek_lifetime(input)) parse_lifetime_bounds(input, out);
    }
    return;
  }
  if (input.peek_ident("const")) {
    take(input, out);
    out.push(parse_ident(input));
    // The type is required for a const parameter, so a missing `:` throws here.
    expect_punct(input, ':', out, "expected `:`");
    out.append(parse_type(input).tokens);
    if (input.peek_punct('=')) {
      take(input, out);
      parse_const_default(input, out);
    }
    return;
  }
  const TokenTree* tree = input.peek();
  // A token that is no identifier gets the full list of possible starts. A keyword passes this
  // test and is refused by `parse_ident`, which names it.
  if (tree == nullptr || !tree->is_ident()) {
    throw input.error("expected one of `#`, `>`, `const`, identifier, or lifetime");
  }
  out.push(parse_ident(input));
  if (input.peek_punct(':')) {
    take(input, out);
    if (peek_bound_start(input)) parse_bounds(input, out);
  }
  // The default is looked for after the bounds, so `T: Tr = u8` is accepted and `T = u8: Tr` is
  // not read as one parameter.
  if (input.peek_punct('=')) {
    take(input, out);
    out.append(parse_type(input).tokens);
  }
}

// A where clause stops before a body, a `;` or an `=`, or at the end of input. None of these is
// consumed; they are left to the caller.
bool peek_predicate_end(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  return tree == nullptr || tree->is_group(Delimiter::Brace) || tree->is_punct(';') ||
         tree->is_punct('=');
}

void parse_where_predicate(ParseInput& input, TokenStream& out) {
  if (peek_lifetime(input)) {
    parse_lifetime(input, out);
    expect_punct(input, ':', out, "expected `:`");
    if (peek_lifetime(input)) parse_lifetime_bounds(input, out);
    return;
  }
  // `for<'a>` comes before the bounded type, as in `for<'a> T: Tr<'a>`.
  if (input.peek_ident("for")) parse_bound_lifetimes(input, out);
  out.append(parse_type(input).tokens);
  if (!peek_lone_colon(input)) throw input.error("expected `:`");
  take(input, out);
  if (peek_bound_start(input)) parse_bounds(input, out);
}

}  // namespace

Generics parse_generics(ParseInput& input) {
  Generics generics;
  // Without `<` nothing is taken and the result holds no parameters.
  if (!input.peek_punct('<')) return generics;
  parse_angle_list(input, generics.params, parse_generic_param);
  return generics;
}

void parse_where_clause(ParseInput& input, Generics& generics) {
  if (!input.peek_ident("where")) return;
  TokenStream& out = generics.where_clause;
  take(input, out);
  // The end is tested before each predicate, so both a bare `where` and a trailing comma are
  // accepted. The `where` token itself is stored first in the clause.
  while (!peek_predicate_end(input)) {
    parse_where_predicate(input, out);
    if (!input.peek_punct(',')) break;
    take(input, out);
  }
}

}  // namespace zm::syn
