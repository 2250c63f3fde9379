// Types and type-parameter bounds.
#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// With allow_plus false, a `+` after the type stays in the input for the caller. `&dyn A + B`
// recurses with false after `&`, takes `dyn A` and leaves `+ B`.
void parse_type_into(ParseInput& input, bool allow_plus, TokenStream& out);

TokenTree parse_ident_or_segment(ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree != nullptr && tree->is_ident() && is_path_keyword(tree->text())) return input.next();
  return parse_ident(input);
}

// `#[attr] 'a: 'b + 'c` in `for< … >`.
void parse_bound_lifetime(ParseInput& input, TokenStream& out) {
  take_outer_attributes(input, out);
  parse_lifetime(input, out);
  if (input.peek_punct(':')) {
    take(input, out);
    parse_lifetime_bounds(input, out);
  }
}

// `+ Bound …` after the first bound of a trait object or `impl` type.
void parse_more_bounds(ParseInput& input, bool allow_plus, TokenStream& out) {
  if (allow_plus && input.peek_punct('+')) {
    take(input, out);
    // A `+` with no bound after it is kept: in `A +` it is already in `out`, and the type ends
    // there without an error.
    if (peek_bound_start(input)) parse_bounds(input, out);
  }
}

void parse_bound(ParseInput& input, TokenStream& out) {
  ParseInput::DepthGuard guard(input);
  if (peek_lifetime(input)) {
    parse_lifetime(input, out);
    return;
  }
  if (peek_group(input, Delimiter::Parenthesis)) {
    ParseInput inner = take_group(input, out);
    // The group goes to `out` as a whole, so the walk through its contents is a check and its
    // tokens are dropped.
    TokenStream ignored;
    parse_bound(inner, ignored);
    if (!inner.is_empty()) throw inner.error("expected `)`");
    return;
  }
  if (input.peek_ident("use")) {
    take(input, out);
    parse_generic_arguments(input, out);
    return;
  }
  // `for<…>` may stand here or after the modifiers, so `for<'a> async Fn()` and `async for<'a>
  // Fn()` both pass.
  if (input.peek_ident("for")) parse_bound_lifetimes(input, out);
  if (input.peek_punct('~') && input.peek_ident("const", 1)) {
    take(input, out, 2);
  } else if (input.peek_ident("const")) {
    take(input, out);
  }
  if (input.peek_ident("async")) take(input, out);
  if (input.peek_punct('?') || input.peek_punct('!')) take(input, out);
  if (input.peek_ident("for")) parse_bound_lifetimes(input, out);
  // A path that opens with `<` is a qualified type such as `<T as Tr>::C`, which can't name a
  // trait, so it is refused here.
  if (!peek_path_start(input) || input.peek_punct('<')) throw input.error("expected trait bound");
  out.append(parse_type_path(input).tokens);
}

// The parameter list of a fn pointer type, each `name: Type`, `_: Type`,
// `Type`, or a final `...`.
void parse_fn_pointer_inputs(ParseInput& inner) {
  // parse_fn_pointer has pushed the whole group, so attributes, names and types read here are
  // checked and dropped.
  TokenStream ignored;
  while (!inner.is_empty()) {
    take_outer_attributes(inner, ignored);
    const TokenTree* first = inner.peek();
    // The colon has to stand alone: `a: T` names a parameter, while `a::T` is a type path and goes
    // to parse_type.
    if (first != nullptr && first->is_ident() && peek_lone_colon(inner, 1)) {
      // `_` is let through ahead of the keyword check. For another keyword the input still stands
      // at it when the error is raised.
      if (first->text() != "_" && is_keyword(first->text())) throw_expected_ident(inner);
      inner.next();
      inner.next();
    }
    if (peek_punct_seq(inner, "...")) {
      parse_variadic(inner);
      break;
    }
    parse_type(inner);
    if (inner.is_empty()) break;
    if (!inner.peek_punct(',')) throw inner.error("expected `,`");
    inner.next();
  }
}

void parse_fn_pointer(ParseInput& input, TokenStream& out) {
  if (input.peek_ident("unsafe")) take(input, out);
  parse_abi(input, out);
  if (!input.peek_ident("fn")) throw input.error("expected `fn`");
  take(input, out);
  TokenTree group = expect_group(input, Delimiter::Parenthesis, "expected `(`");
  out.push(group);
  ParseInput inner = input.nested(group);
  parse_fn_pointer_inputs(inner);
  parse_return_type(input, out);
}

// An invisible group at the read position is one type, kept whole; its
// contents must be exactly that type. An empty one is read through.
bool parse_invisible_type(ParseInput& input, TokenStream& out) {
  const TokenTree* tree = input.peek_tree();
  while (tree != nullptr && tree->is_group(Delimiter::None) && tree->stream().empty()) {
    // Empty groups are consumed even when false is returned, so the caller goes on at the first
    // token that matters.
    input.next_tree();
    tree = input.peek_tree();
  }
  if (tree == nullptr || !tree->is_group(Delimiter::None)) return false;
  ParseInput inner = input.nested(*tree);
  // parse_type allows `+`, so `⟦A + B⟧` is accepted even where the caller would stop at a bare
  // `+`.
  parse_type(inner);
  if (!inner.is_empty()) throw inner.error("unexpected token");
  out.push(input.next_tree());
  // A path in a group may go on: `⟦a::b⟧::C<T>`.
  while (input.peek_path_sep()) {
    take_punct_seq(input, "::", out);
    if (!input.peek_punct('<')) out.push(parse_ident_or_segment(input));
    if (input.peek_punct('<')) parse_generic_arguments(input, out);
  }
  return true;
}

void parse_type_into(ParseInput& input, bool allow_plus, TokenStream& out) {
  ParseInput::DepthGuard guard(input);
  if (parse_invisible_type(input, out)) return;
  const TokenTree* tree = input.peek();
  if (tree == nullptr) throw input.error("expected type");
  if (tree->is_group(Delimiter::Parenthesis)) {
    ParseInput inner = take_group(input, out);
    // One type without a comma is just parenthesized and may go on, as in `(A) + B`. After `()`,
    // `(A,)` or `(A, B)` a `+` is left alone.
    if (parse_type_list(inner)) parse_more_bounds(input, allow_plus, out);
    return;
  }
  if (tree->is_group(Delimiter::Bracket)) {
    ParseInput inner = take_group(input, out);
    parse_type(inner);
    if (inner.peek_punct(';')) {
      inner.next();
      parse_expr(inner);
    }
    if (!inner.is_empty()) throw inner.error("expected `;` or `]`");
    return;
  }
  if (tree->is_punct('!') || tree->is_ident("_")) {
    take(input, out);
    return;
  }
  if (tree->is_punct('&')) {
    take(input, out);
    if (peek_lifetime(input)) parse_lifetime(input, out);
    if (input.peek_ident("mut")) take(input, out);
    parse_type_into(input, false, out);
    return;
  }
  if (tree->is_punct('*')) {
    take(input, out);
    if (!input.peek_ident("const") && !input.peek_ident("mut")) {
      throw input.error("expected `mut` or `const` keyword in raw pointer type");
    }
    take(input, out);
    parse_type_into(input, false, out);
    return;
  }
  if (tree->is_ident("impl") || tree->is_ident("dyn")) {
    take(input, out);
    if (allow_plus) {
      parse_bounds(input, out);
    } else {
      parse_bound(input, out);
    }
    return;
  }
  // After `for<…>` comes a fn pointer or a trait path, `for<'a> fn(&'a T)` or `for<'a> Fn(&'a T) +
  // Send`. The first takes no further bounds.
  if (tree->is_ident("for")) {
    parse_bound_lifetimes(input, out);
    if (input.peek_ident("fn") || input.peek_ident("unsafe") || input.peek_ident("extern")) {
      parse_fn_pointer(input, out);
      return;
    }
    out.append(parse_type_path(input).tokens);
    parse_more_bounds(input, allow_plus, out);
    return;
  }
  if (tree->is_ident("fn") || tree->is_ident("unsafe") || tree->is_ident("extern")) {
    parse_fn_pointer(input, out);
    return;
  }
  if (peek_lifetime(input)) {
    if (!allow_plus) throw input.error("expected type");
    parse_bounds(input, out);
    return;
  }
  if (peek_path_start(input)) {
    // Noted before the path is parsed, as a qualified path such as `<T>::m` can't be the name of a
    // macro call.
    bool qself = tree->is_punct('<');
    out.append(parse_path_style(input, false, true).tokens);
    if (!qself && peek_macro_call(input)) {
      take(input, out, 2);
      return;
    }
    parse_more_bounds(input, allow_plus, out);
    return;
  }
  throw input.error("expected type");
}

}  // namespace

// Has to agree with parse_bound: a start that is accepted there but not listed here would end a
// list after `+` as if that `+` were trailing.
bool peek_bound_start(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree == nullptr) return false;
  if (peek_lifetime(input) || tree->is_group(Delimiter::Parenthesis)) return true;
  if (tree->is_punct('?') || tree->is_punct('~') || tree->is_punct('!')) return true;
  if (tree->is_ident("for") || tree->is_ident("use") || tree->is_ident("const") ||
      tree->is_ident("async")) {
    return true;
  }
  return peek_path_start(input) && !tree->is_punct('<');
}

// The first bound is required, later ones are not: `A + B +` keeps its last `+` and stops.
void parse_bounds(ParseInput& input, TokenStream& out) {
  parse_bound(input, out);
  while (input.peek_punct('+')) {
    take(input, out);
    if (!peek_bound_start(input)) break;
    parse_bound(input, out);
  }
}

void parse_lifetime_bounds(ParseInput& input, TokenStream& out) {
  parse_lifetime(input, out);
  while (input.peek_punct('+')) {
    take(input, out);
    if (!peek_lifetime(input)) break;
    parse_lifetime(input, out);
  }
}

// The caller must have seen `for`, since the first token is taken without a check.
void parse_bound_lifetimes(ParseInput& input, TokenStream& out) {
  take(input, out);  // `for`
  parse_angle_list(input, out, parse_bound_lifetime);
}

// `()`, `(T)`, `(T,)`, `(A, B)` inside a tuple type's parentheses;
// `Fn(A, B)` arguments.
bool parse_type_list(ParseInput& inner) {
  size_t count = 0;
  bool comma = false;
  while (!inner.is_empty()) {
    parse_type(inner);
    ++count;
    comma = false;
    if (inner.is_empty()) break;
    if (!inner.peek_punct(',')) throw inner.error("expected `,`");
    inner.next();
    comma = true;
  }
  // True for a single type with no comma, `(T)`, and false for the tuples `()`, `(T,)` and `(A,
  // B)`. `comma` is reset by each type, so it tells whether the list ended in one.
  return count == 1 && !comma;
}

void parse_return_type(ParseInput& input, TokenStream& out) {
  if (!peek_punct_seq(input, "->")) return;
  take_punct_seq(input, "->", out);
  // No `+` here: in `Fn() -> A + B` the `+ B` belongs to the list that holds `Fn`.
  parse_type_into(input, false, out);
}

void parse_abi(ParseInput& input, TokenStream& out) {
  if (!input.peek_ident("extern")) return;
  take(input, out);
  const TokenTree* abi = input.peek();
  if (abi != nullptr && abi->is_literal()) take(input, out);
}

Type parse_type(ParseInput& input) {
  Type type;
  parse_type_into(input, true, type.tokens);
  return type;
}

// Reads `A` from `A + B` and leaves `+ B` in the input, where parse_type would take all of it.
Type parse_type_no_bounds(ParseInput& input) {
  Type type;
  parse_type_into(input, false, type.tokens);
  return type;
}

}  // namespace zm::syn
