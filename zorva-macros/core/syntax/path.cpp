// Paths in type and expression position, with their generic arguments.
#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// After a `::` that follows a segment, a token that is no segment means the
// path ends with `::`; a keyword is named as such.
[[noreturn]] void segment_error(const ParseInput& input, bool after_segment) {
  const TokenTree* tree = input.peek();
  // Once a `::` has been read, a non-identifier or the end of the input gets the message about the
  // segment. An identifier refused as a segment goes to the identifier error instead.
  if (after_segment && (tree == nullptr || !tree->is_ident())) {
    throw input.error("expected path segment after `::`");
  }
  throw_expected_ident(input);
}

// `Fn(A, B) -> C`: the group as read, its contents parsed as types.
void parse_parenthesized_arguments(ParseInput& input, TokenStream& out) {
  ParseInput inner = take_group(input, out);
  parse_type_list(inner);
  parse_return_type(input, out);
}

// Moves `ahead` past the `< … >` at its position, counting angle brackets
// (a `>` of `->` does not close); false when they do not close.
bool skip_angle_brackets(ParseInput& ahead) {
  // The caller has checked that `<` is next, so `depth` is at least 1 whenever a `>` lowers it. In
  // `<B<C>>` it runs 1, 2, 1, 0.
  size_t depth = 0;
  bool after_minus = false;
  while (!ahead.is_empty()) {
    TokenTree tree = ahead.next();
    if (tree.is_punct('<')) {
      ++depth;
    } else if (tree.is_punct('>') && !after_minus && --depth == 0) {
      return true;
    }
    // Only a `-` joined to the `>` makes an arrow, as in `<F() -> T>`, where just the last `>`
    // closes.
    after_minus = tree.is_punct('-') && tree.spacing() == Spacing::Joint;
  }
  return false;
}

// `Item = T`, `Item<'a> = T` or `Item: Bound`, when one is next.
bool parse_binding(ParseInput& input, TokenStream& out) {
  // Only generic arguments after the name need a look past them.
  if (!input.peek_punct('<', 1) && !input.peek_punct('=', 1) && !peek_lone_colon(input, 1)) {
    return false;
  }
  // `Vec<u8>` and `Item<'a> = T` look alike until the brackets have been passed, so a fork looks
  // ahead. Each `return false` leaves `input` where it was, and the caller can read the same
  // tokens as a type.
  ParseInput ahead = input.fork();
  ahead.next();
  if (ahead.peek_punct('<') && !skip_angle_brackets(ahead)) return false;
  bool binding = ahead.peek_punct('=');
  if (!binding && !peek_lone_colon(ahead)) return false;
  // The form is now settled, so the tokens are read again from `input`, this time parsed and
  // appended.
  out.push(input.next());
  if (input.peek_punct('<')) parse_generic_arguments(input, out);
  take(input, out);
  if (!binding) {
    parse_bounds(input, out);
  } else if (!parse_const_arg(input, out)) {
    out.append(parse_type(input).tokens);
  }
  return true;
}

void parse_generic_argument(ParseInput& input, TokenStream& out) {
  if (peek_lifetime(input)) {
    parse_lifetime(input, out);
    return;
  }
  if (parse_const_arg(input, out)) return;
  // Tried before the type, which would otherwise take the name and leave the `=` or `:` behind.
  if (is_plain_ident(input.peek()) && parse_binding(input, out)) return;
  out.append(parse_type(input).tokens);
}

}  // namespace

bool is_segment(const TokenTree* tree) {
  if (is_plain_ident(tree)) return true;
  return tree != nullptr && tree->is_ident() &&
         (is_path_keyword(tree->text()) || tree->text() == "try");
}

bool peek_path_start(const ParseInput& input) {
  // `<` counts as a start because `parse_expr_path` reads `<T as Tr>::C`. `parse_type_path` does
  // not accept that form.
  if (input.peek_path_sep()) return true;
  const TokenTree* tree = input.peek();
  return tree != nullptr && (tree->is_punct('<') || is_segment(tree));
}

const TokenTree* single_ident(const Path& path) {
  // The token count rules out `<T>::C`, which also has one segment, no leading colon and no
  // arguments. The pointer returned is into `path` and lives no longer than it.
  if (path.leading_colon || path.segments.size() != 1 || path.segments[0].has_arguments ||
      path.tokens.size() != 1) {
    return nullptr;
  }
  return &path.segments[0].ident;
}

void parse_angle_list(ParseInput& input, TokenStream& out,
                      void (*item)(ParseInput& input, TokenStream& out)) {
  expect_punct(input, '<', out, "expected `<`");
  // Testing for `>` at the top of each round allows both `<>` and a trailing comma, as in `<A,
  // B,>`.
  while (!input.peek_punct('>')) {
    item(input, out);
    if (!input.peek_punct(',')) break;
    take(input, out);
  }
  expect_punct(input, '>', out, "expected `,` or `>`");
}

void parse_generic_arguments(ParseInput& input, TokenStream& out) {
  // Arguments hold types, which hold paths with arguments of their own, so this recursion has to
  // be counted.
  ParseInput::DepthGuard guard(input);
  parse_angle_list(input, out, parse_generic_argument);
}

Path parse_path_style(ParseInput& input, bool expr_style, bool allow_qself) {
  ParseInput::DepthGuard guard(input);
  Path path;
  TokenStream& out = path.tokens;
  bool after_segment = false;
  if (allow_qself && input.peek_punct('<')) {
    take(input, out);
    // The type and trait go only into `tokens`. For `<T as Tr>::C`, `segments` holds just `C`.
    out.append(parse_type(input).tokens);
    if (input.peek_ident("as")) {
      take(input, out);
      out.append(parse_type_path(input).tokens);
    }
    expect_punct(input, '>', out, "expected `>`");
    if (!input.peek_path_sep()) throw input.error("expected `::`");
    take_punct_seq(input, "::", out);
    after_segment = true;
  } else if (input.peek_path_sep()) {
    path.leading_colon = true;
    take_punct_seq(input, "::", out);
  }
  for (;;) {
    if (!is_segment(input.peek())) segment_error(input, after_segment);
    PathSegment segment;
    segment.ident = input.next();
    out.push(segment.ident);
    // In expression style a `<` straight after a name is left unread, since it may be a
    // comparison.
    if (!expr_style && input.peek_punct('<')) {
      parse_generic_arguments(input, out);
      segment.has_arguments = true;
    } else if (input.peek_path_sep() && input.peek_punct('<', 2)) {
      take_punct_seq(input, "::", out);
      parse_generic_arguments(input, out);
      segment.has_arguments = true;
    } else if (!expr_style && peek_group(input, Delimiter::Parenthesis)) {
      parse_parenthesized_arguments(input, out);
      segment.has_arguments = true;
    }
    path.segments.push_back(std::move(segment));
    if (!input.peek_path_sep()) break;
    take_punct_seq(input, "::", out);
    after_segment = true;
  }
  return path;
}

Path parse_type_path(ParseInput& input) { return parse_path_style(input, false, false); }

Path parse_expr_path(ParseInput& input) { return parse_path_style(input, true, true); }

}  // namespace zm::syn
