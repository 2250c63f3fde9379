// Patterns: the parse into a tree and the printing back.
#include "pat.h"

#include <string>

#include "parse_helpers.h"

namespace zm::syn {

namespace {

// A `|` between alternatives, not `||` or `|=`.
bool peek_or_bar(const ParseInput& input) { return peek_lone_punct(input, '|', "|="); }

bool peek_range_end(const ParseInput& input) { return peek_lit(input) || peek_path_start(input); }

// The end of a range: a literal or a path.
void parse_range_end(ParseInput& input, TokenStream& out) {
  if (peek_lit(input)) {
    out.append(parse_lit(input).tokens);
  } else if (peek_path_start(input)) {
    out.append(parse_expr_path(input).tokens);
  } else {
    throw input.error("expected a range end");
  }
}

// A range's separator and end, after its start in `pat.tokens` (if it has
// one). False when `..` has no end.
bool parse_range_rest(ParseInput& input, Pat& pat, size_t len) {
  // `len` is the number of tokens in the separator. A separator of three needs an end, so a
  // missing one makes `parse_range_end` throw; after `..` it may be absent. The kind is Range even
  // when this returns false, and a caller that wants another kind sets it afterwards.
  pat.kind = PatKind::Range;
  take(input, pat.tokens, len);
  if (len != 3 && !peek_range_end(input)) return false;
  parse_range_end(input, pat.tokens);
  return true;
}

// Elements separated by `,`, a trailing comma allowed.
void parse_elems(ParseInput& input, Pat& pat) {
  // Afterwards `separators` is as long as `elems` when a trailing comma was written, and one
  // shorter when not. `parse_pat` uses this to tell `(p,)` from `(p)`.
  while (!input.is_empty()) {
    pat.elems.push_back(parse_pat_multi(input));
    if (input.is_empty()) break;
    if (!input.peek_punct(',')) throw input.error("expected `,`");
    pat.separators.push_back(input.next());
  }
}

void parse_group_elems(ParseInput& input, Pat& pat) {
  // The group is stored before it is read, since the nested input points into it. The kind is left
  // to the caller.
  pat.group = input.next();
  ParseInput inner = input.nested(*pat.group);
  parse_elems(inner, pat);
}

// `ref mut x @ p`.
void parse_binding(ParseInput& input, Pat& pat, bool allow_at) {
  pat.kind = PatKind::Ident;
  if (input.peek_ident("ref")) pat.by_ref = input.next();
  if (input.peek_ident("mut")) pat.mutability = input.next();
  pat.ident = parse_ident(input);
  // Without `allow_at` an `@` stays unread, so a shorthand field such as `ref f @ p` ends in the
  // "expected `,`" error of `parse_field`.
  if (allow_at && input.peek_punct('@')) {
    pat.at = input.next();
    pat.elems.push_back(parse_pat_single(input));
  }
}

// `f: p`, `0: p`, `f`, `ref mut f`, `box f`, then the `,` after it.
void parse_field(ParseInput& input, FieldPat& field) {
  // The single slot is made first and filled through `pat` in each branch. Nothing more may be
  // added to `field.pat` while that reference is in use.
  field.pat.emplace_back();
  Pat& pat = field.pat.back();
  const TokenTree* tree = input.peek();
  if (tree != nullptr && tree->is_literal()) {
    field.member = input.next();
    if (!peek_lone_colon(input)) throw input.error("expected `:`");
    field.colon = input.next();
    pat = parse_pat_multi(input);
  } else if (input.peek_ident("box")) {
    pat.kind = PatKind::Verbatim;
    take(input, pat.tokens);
    if (input.peek_ident("ref")) take(input, pat.tokens);
    if (input.peek_ident("mut")) take(input, pat.tokens);
    field.member = parse_ident(input);
    // The name goes into the pattern's tokens as well as `member`, because without a colon
    // `print_pat` prints only the pattern.
    pat.tokens.push(field.member);
  } else if (input.peek_ident("ref") || input.peek_ident("mut")) {
    parse_binding(input, pat, false);
    field.member = *pat.ident;
  } else {
    field.member = parse_ident(input);
    if (peek_lone_colon(input)) {
      field.colon = input.next();
      pat = parse_pat_multi(input);
    } else {
      pat.kind = PatKind::Ident;
      pat.ident = field.member;
    }
  }
  if (input.is_empty()) return;
  if (!input.peek_punct(',')) throw input.error("expected `,`");
  field.trailing.push(input.next());
}

// `{ f: p, g, .. }` after a path.
void parse_fields(ParseInput& input, Pat& pat) {
  pat.kind = PatKind::Struct;
  pat.group = input.next();
  ParseInput inner = input.nested(*pat.group);
  while (!inner.is_empty()) {
    // Read before it is known what follows, as both a field and the closing `..` may carry
    // attributes.
    TokenStream attrs;
    take_outer_attributes(inner, attrs);
    size_t len = 0;
    if (peek_range_sep(inner, len) && len == 2) {
      pat.rest = std::move(attrs);
      take(inner, pat.rest, 2);
      // `..` must come last: even a comma after it is an error.
      if (!inner.is_empty()) throw inner.error("expected `}`");
      return;
    }
    FieldPat field;
    field.attrs = std::move(attrs);
    parse_field(inner, field);
    pat.fields.push_back(std::move(field));
  }
}

// A pattern that begins with a path: path, tuple struct, struct, macro, range.
void parse_path_pat(ParseInput& input, Pat& pat, bool allow_range) {
  pat.kind = PatKind::Path;
  // The path's tokens stay in front for each kind chosen below. For `a..=b` the separator and end
  // are appended to them, so the whole range ends up in `tokens`.
  pat.tokens = parse_expr_path(input).tokens;
  const TokenTree* next = input.peek();
  size_t len = 0;
  if (next == nullptr) return;
  if (peek_macro_call(input)) {
    pat.kind = PatKind::Macro;
    // The two trees are the `!` and the macro's group, whose contents are not parsed.
    take(input, pat.tokens, 2);
  } else if (next->is_group(Delimiter::Parenthesis)) {
    pat.kind = PatKind::TupleStruct;
    parse_group_elems(input, pat);
  } else if (next->is_group(Delimiter::Brace)) {
    parse_fields(input, pat);
  } else if (allow_range && peek_range_sep(input, len)) {
    // The result is not needed: `a..` without an end is still a Range here, unlike a bare `..`.
    parse_range_rest(input, pat, len);
  }
}

// One pattern without top-level alternatives; a range only where allowed
// (not right after `&` or `box`).
Pat parse_pat(ParseInput& input, bool allow_range) {
  // The order of the tests below matters. Literals come before identifiers so that `true` is a
  // Lit, and `const`, `box`, `ref` and `mut` are dealt with before the test that turns keywords
  // away.
  ParseInput::DepthGuard guard(input);
  const TokenTree* tree = input.peek();
  if (tree == nullptr) throw input.error("expected a pattern");
  Pat pat;
  size_t len = 0;
  if (tree->is_ident("_")) {
    pat.kind = PatKind::Wild;
    take(input, pat.tokens);
  } else if (tree->is_punct('&')) {
    pat.kind = PatKind::Reference;
    // Takes one `&` only, so `&&x` becomes a Reference whose element is another Reference.
    take(input, pat.tokens);
    if (input.peek_ident("mut")) pat.mutability = input.next();
    pat.elems.push_back(parse_pat(input, false));
  } else if (peek_range_sep(input, len)) {
    if (peek_punct_seq(input, "...")) throw input.error("expected a pattern");
    // A bare `..` is Rest, while `..b` and `..=b` stay Range.
    if (!parse_range_rest(input, pat, len)) pat.kind = PatKind::Rest;
  } else if (tree->is_group(Delimiter::Parenthesis)) {
    parse_group_elems(input, pat);
    // `(p)` is Paren. `()` has no element, `(p,)` has a separator and `(..)` holds a Rest, so
    // these three are Tuple.
    bool paren =
        pat.elems.size() == 1 && pat.separators.empty() && pat.elems[0].kind != PatKind::Rest;
    pat.kind = paren ? PatKind::Paren : PatKind::Tuple;
  } else if (tree->is_group(Delimiter::Bracket)) {
    pat.kind = PatKind::Slice;
    parse_group_elems(input, pat);
  } else if (peek_lit(input)) {
    pat.kind = PatKind::Lit;
    pat.tokens = parse_lit(input).tokens;
    if (allow_range && peek_range_sep(input, len)) parse_range_rest(input, pat, len);
  } else if (tree->is_ident("const") && peek_group(input, Delimiter::Brace, 1)) {
    pat.kind = PatKind::Const;
    take(input, pat.tokens, 2);
  } else if (tree->is_ident("box")) {
    pat.kind = PatKind::Verbatim;
    take(input, pat.tokens);
    // The inner pattern is flattened into tokens, so bindings inside it cannot be found through
    // `elems` or `ident`.
    print_pat(parse_pat(input, false), pat.tokens);
  } else if (tree->is_ident("ref") || tree->is_ident("mut")) {
    parse_binding(input, pat, true);
  } else if (tree->is_ident() && !is_keyword(tree->text())) {
    // `a::b`, `m!(…)`, `S { … }`, `S(…)` and the range `a..` begin with a path.
    const TokenTree* next = input.peek(1);
    // A lone name is ambiguous, and the token after it decides: `x` and `x @ p` are bindings,
    // `x::y`, `x!(…)`, `x(…)` and `x {…}` are paths. `x..` counts as a path only where a range is
    // allowed; after `&` the name is a binding and the `..` stays unread.
    bool path = peek_punct_seq(input, "::", 1) ||
                (next != nullptr && (next->is_punct('!') || next->is_group(Delimiter::Brace) ||
                                     next->is_group(Delimiter::Parenthesis))) ||
                (allow_range && peek_range_sep(input, len, 1));
    if (path) {
      parse_path_pat(input, pat, allow_range);
    } else {
      parse_binding(input, pat, true);
    }
  } else if (peek_path_start(input)) {
    parse_path_pat(input, pat, allow_range);
  } else {
    throw input.error("expected a pattern");
  }
  return pat;
}

// Puts new contents in the old delimiters, keeping all three spans so that the printed group still
// points at the source.
TokenTree regroup(const TokenTree& group, TokenStream inner) {
  return TokenTree::group(group.delimiter(), std::move(inner), group.span(), group.span_open(),
                          group.span_close());
}

void print_elems(const Pat& pat, TokenStream& out) {
  for (size_t i = 0; i < pat.elems.size(); ++i) {
    print_pat(pat.elems[i], out);
    if (i < pat.separators.size()) out.push(pat.separators[i]);
  }
}

}  // namespace

Pat parse_pat_single(ParseInput& input) { return parse_pat(input, true); }

Pat parse_pat_multi(ParseInput& input) {
  // Together with the guard in `parse_pat`, each level of parentheses around a pattern uses two
  // steps of the depth limit.
  ParseInput::DepthGuard guard(input);
  Pat pat;
  pat.kind = PatKind::Or;
  bool leading = peek_or_bar(input);
  if (leading) pat.tokens.push(input.next());
  pat.elems.push_back(parse_pat(input, true));
  while (peek_or_bar(input)) {
    pat.separators.push_back(input.next());
    pat.elems.push_back(parse_pat(input, true));
  }
  // One alternative without a leading bar is returned unwrapped, so callers see its own kind. `|
  // a` stays an Or with one element, otherwise the bar would be lost in printing.
  if (!leading && pat.elems.size() == 1) return std::move(pat.elems[0]);
  return pat;
}

// Prints from the parsed parts. For delimited kinds the contents come from `elems` or `fields`,
// and `group` lends only its delimiter and spans, so a change must be made in the parts to show
// up. A delimited pattern without a `group` prints no elements.
void print_pat(const Pat& pat, TokenStream& out) {
  switch (pat.kind) {
    case PatKind::Ident:
      if (pat.by_ref) out.push(*pat.by_ref);
      if (pat.mutability) out.push(*pat.mutability);
      if (pat.ident) out.push(*pat.ident);
      if (pat.at) {
        out.push(*pat.at);
        if (!pat.elems.empty()) print_pat(pat.elems[0], out);
      }
      return;
    case PatKind::Or:
      out.append(pat.tokens);
      print_elems(pat, out);
      return;
    case PatKind::Reference:
      out.append(pat.tokens);
      if (pat.mutability) out.push(*pat.mutability);
      print_elems(pat, out);
      return;
    case PatKind::Slice:
    case PatKind::Tuple:
    case PatKind::Paren:
    case PatKind::TupleStruct: {
      out.append(pat.tokens);
      TokenStream inner;
      print_elems(pat, inner);
      if (pat.group) out.push(regroup(*pat.group, std::move(inner)));
      return;
    }
    case PatKind::Struct: {
      out.append(pat.tokens);
      TokenStream inner;
      for (const FieldPat& field : pat.fields) {
        inner.append(field.attrs);
        // The member is printed only with its colon. In shorthand the pattern already holds the
        // name, and printing both would double it.
        if (field.colon) {
          inner.push(field.member);
          inner.push(*field.colon);
        }
        if (!field.pat.empty()) print_pat(field.pat[0], inner);
        inner.append(field.trailing);
      }
      inner.append(pat.rest);
      if (pat.group) out.push(regroup(*pat.group, std::move(inner)));
      return;
    }
    case PatKind::Const:
    case PatKind::Lit:
    case PatKind::Macro:
    case PatKind::Path:
    case PatKind::Range:
    case PatKind::Rest:
    case PatKind::Verbatim:
    case PatKind::Wild: out.append(pat.tokens); return;
  }
}

}  // namespace zm::syn
