// Attributes and their meta items.
#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// Keywords that may stand in a path are let through beside plain identifiers. At the end of the
// input `tree` is null.
bool is_meta_segment(const TokenTree* tree) {
  return is_plain_ident(tree) ||
         (tree != nullptr && tree->is_ident() && is_path_keyword(tree->text()));
}

// After `a::` the error speaks of a missing path segment. With nothing read yet, or just a leading
// `::`, it asks for an identifier instead.
[[noreturn]] void meta_segment_error(const ParseInput& input, bool after_segment) {
  if (after_segment) throw input.error("expected path segment after `::`");
  throw_expected_ident(input);
}

// Records the token twice, in the flat token list and as a segment; the list gets its copy first
// because the segment is moved away.
void push_segment(ParseInput& input, Path& path) {
  PathSegment segment;
  segment.ident = input.next();
  path.tokens.push(segment.ident);
  path.segments.push_back(std::move(segment));
}

// A path of identifiers without generic arguments; `unsafe` alone stands for
// a one-segment path.
Path parse_meta_path(ParseInput& input) {
  Path path;
  if (input.peek_ident("unsafe")) {
    // Returning at once leaves the group of `unsafe(no_mangle)` unread, so parse_meta takes it as
    // the list of a path named `unsafe`.
    push_segment(input, path);
    return path;
  }
  if (input.peek_path_sep()) {
    path.leading_colon = true;
    take_punct_seq(input, "::", path.tokens);
  }
  bool after_segment = false;
  for (;;) {
    if (!is_meta_segment(input.peek())) meta_segment_error(input, after_segment);
    push_segment(input, path);
    if (!input.peek_path_sep()) return path;
    take_punct_seq(input, "::", path.tokens);
    after_segment = true;
  }
}

// The bracket test keeps `#![…]` out, which belongs to parse_inner_attributes.
bool peek_outer(const ParseInput& input) {
  return input.peek_punct('#') && peek_group(input, Delimiter::Bracket, 1);
}

// The meta item that fills an attribute's brackets.
Meta parse_bracket_meta(const ParseInput& input, const TokenTree& group) {
  ParseInput contents = input.nested(group);
  Meta meta = parse_meta(contents);
  // The brackets must hold exactly one meta item, so `#[a b]` fails at `b`.
  if (!contents.is_empty()) throw contents.error("unexpected token");
  return meta;
}

// The value after `=`: a literal when it is all that is left, else one
// expression.
Expr parse_meta_value(ParseInput& input) {
  // A literal is one token, or two for `-` and a number.
  if (peek_lit(input) && input.peek(input.peek_punct('-') ? 2 : 1) == nullptr) {
    // This branch is what makes `-1` a literal: parse_expr would mark only a single-token
    // expression as one. Both tokens are kept in `tokens`.
    Expr expr;
    expr.is_lit = true;
    expr.lit = parse_lit(input);
    expr.tokens = expr.lit.tokens;
    return expr;
  }
  // parse_expr accepts attributes before an operand, so `a = #[b] c` has to be refused before
  // calling it.
  if (peek_outer(input)) throw input.error("unexpected attribute inside of attribute");
  return parse_expr(input);
}

Attribute parse_attribute(ParseInput& input, bool inner) {
  Attribute attr;
  attr.inner = inner;
  // The callers have already peeked the `#`, and the `!` of an inner attribute, so both are taken
  // without a test.
  attr.pound_span = input.next().span();
  if (inner) attr.bang_span = input.next().span();
  TokenTree group = expect_group(input, Delimiter::Bracket, "expected `[`");
  attr.bracket_span = group.span();
  attr.meta = parse_bracket_meta(input, group);
  return attr;
}

}  // namespace

Meta parse_meta(ParseInput& input) {
  Meta meta;
  meta.path = parse_meta_path(input);
  // `tokens` starts as the path and grows with whatever follows, so that it ends up holding the
  // whole item, as print_attribute needs.
  meta.tokens = meta.path.tokens;
  const TokenTree* next = input.peek();
  if (next != nullptr && next->is_group()) {
    meta.kind = MetaKind::List;
    // The group is kept as one tree and its contents are not parsed here.
    meta.group = input.next();
    meta.tokens.push(*meta.group);
  } else if (next != nullptr && next->is_punct('=')) {
    meta.kind = MetaKind::NameValue;
    take(input, meta.tokens);
    meta.value = parse_meta_value(input);
    meta.tokens.append(meta.value.tokens);
  }
  return meta;
}

std::vector<Attribute> parse_outer_attributes(ParseInput& input) {
  std::vector<Attribute> attrs;
  while (peek_outer(input)) attrs.push_back(parse_attribute(input, false));
  return attrs;
}

std::vector<Attribute> parse_inner_attributes(ParseInput& input) {
  std::vector<Attribute> attrs;
  // `#!` alone commits to an attribute: without brackets after it parse_attribute reports an
  // error, while the outer loop just stops at a `#` without brackets.
  while (input.peek_punct('#') && input.peek_punct('!', 1)) {
    attrs.push_back(parse_attribute(input, true));
  }
  return attrs;
}

void take_outer_attributes(ParseInput& input, TokenStream& out) {
  while (peek_outer(input)) {
    take(input, out);  // `#`
    // Parsed for its errors alone, with the result dropped; the group is still at the read
    // position, and the next line copies it as written.
    parse_bracket_meta(input, *input.peek());
    take(input, out);
  }
}

void print_attribute(const Attribute& attr, TokenStream& out) {
  out.push(TokenTree::punct('#', Spacing::Alone, attr.pound_span));
  if (attr.inner) out.push(TokenTree::punct('!', Spacing::Alone, attr.bang_span));
  // The contents come from `meta.tokens`, so a change to the path or value alone does not show up
  // in the output.
  out.push(TokenTree::group(Delimiter::Bracket, attr.meta.tokens, attr.bracket_span));
}

TokenStream attribute_tokens(const Attribute& attr) {
  TokenStream out;
  print_attribute(attr, out);
  return out;
}

}  // namespace zm::syn
