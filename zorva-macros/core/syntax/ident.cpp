// Identifiers, keywords, lifetimes and the small token reads of the parsers.
#include <string>

#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn {

namespace {

// Strict and reserved keywords, 2021 edition. `gen` (reserved only from the
// 2024 edition) and the weak keywords (`union`, `macro_rules`, `raw`, `safe`,
// `auto`, `default`) are identifiers.
constexpr std::string_view kKeywords[] = {
    "Self",     "abstract", "as",      "async",    "await", "become", "box",    "break",  "const",
    "continue", "crate",    "do",      "dyn",      "else",  "enum",   "extern", "false",  "final",
    "fn",       "for",      "if",      "impl",     "in",    "let",    "loop",   "macro",  "match",
    "mod",      "move",     "mut",     "override", "priv",  "pub",    "ref",    "return", "self",
    "static",   "struct",   "super",   "trait",    "true",  "try",    "type",   "typeof", "unsafe",
    "unsized",  "use",      "virtual", "where",    "while", "yield",
};

}  // namespace

bool is_number_literal(const TokenTree* tree) {
  if (tree == nullptr || !tree->is_literal()) return false;
  // The kind comes from the literal's text, so strings and characters, which are literal tokens
  // too, give false.
  LitKind kind = literal_kind(tree->text());
  return kind == LitKind::Int || kind == LitKind::Float;
}

bool is_keyword(std::string_view text) {
  for (std::string_view keyword : kKeywords) {
    if (keyword == text) return true;
  }
  return false;
}

bool is_plain_ident(const TokenTree* tree) {
  // `_` arrives as an identifier token but is not in the keyword table, so it is excluded
  // separately. A null token gives false, which lets callers pass `peek()` straight in.
  return tree != nullptr && tree->is_ident() && tree->text() != "_" && !is_keyword(tree->text());
}

bool is_path_keyword(std::string_view text) {
  return text == "crate" || text == "self" || text == "super" || text == "Self";
}

void throw_expected_ident(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree == nullptr || !tree->is_ident()) throw input.error("expected identifier");
  std::string message = "expected identifier, found keyword `";
  message += tree->text();
  message += '`';
  throw input.error(message);
}

TokenTree parse_ident(ParseInput& input) {
  // The test comes before the read, so the error is raised while the offending token is still
  // next.
  if (!is_plain_ident(input.peek())) throw_expected_ident(input);
  return input.next();
}

bool peek_lifetime(const ParseInput& input) {
  const TokenTree* quote = input.peek();
  // A lifetime is two tokens, a joint `'` and an identifier. A quote that is not joined to the
  // next token does not count.
  if (quote == nullptr || !quote->is_punct('\'') || quote->spacing() != Spacing::Joint) {
    return false;
  }
  const TokenTree* name = input.peek(1);
  // Keywords are accepted as the name, which `'static` needs.
  return name != nullptr && name->is_ident();
}

void parse_lifetime(ParseInput& input, TokenStream& out) {
  if (!peek_lifetime(input)) throw input.error("expected lifetime");
  // Two tokens: the quote and the name.
  take(input, out, 2);
}

void take(ParseInput& input, TokenStream& out, size_t n) {
  // Tokens are moved without looking at what they are, so callers peek first and pass the count
  // they have seen.
  for (size_t i = 0; i < n; ++i) out.push(input.next());
}

bool peek_punct_seq(const ParseInput& input, std::string_view seq, size_t n) {
  for (size_t i = 0; i < seq.size(); ++i) {
    const TokenTree* tree = input.peek(n + i);
    if (tree == nullptr || !tree->is_punct(seq[i])) return false;
    // The characters before the last must be joint, so `- >` is not `->`. The spacing of the last
    // is not checked: `..` also matches the start of `..=`, and a caller that cares has to rule
    // that out.
    if (i + 1 < seq.size() && tree->spacing() != Spacing::Joint) return false;
  }
  return true;
}

void take_punct_seq(ParseInput& input, std::string_view seq, TokenStream& out) {
  // Only the length of `seq` is used here. `peek_punct_seq` must have matched first.
  take(input, out, seq.size());
}

bool is_joint(const TokenTree* tree) {
  return tree != nullptr && tree->is_punct() && tree->spacing() == Spacing::Joint;
}

bool peek_lone_punct(const ParseInput& input, char ch, std::string_view not_before, size_t n) {
  const TokenTree* tree = input.peek(n);
  if (tree == nullptr || !tree->is_punct(ch)) return false;
  // A token that stands apart is alone whatever follows it. When joint, the next character
  // decides: for `=` with `=>` as `not_before`, `==` fails, while the `=` of `=-1` passes.
  if (!is_joint(tree)) return true;
  const TokenTree* next = input.peek(n + 1);
  return next == nullptr || !next->is_punct() ||
         not_before.find(next->punct_char()) == std::string_view::npos;
}

bool peek_lone_colon(const ParseInput& input, size_t n) {
  return peek_lone_punct(input, ':', ":", n);
}

bool peek_range_sep(const ParseInput& input, size_t& len, size_t n) {
  const TokenTree* t0 = input.peek(n);
  if (t0 == nullptr || !t0->is_punct('.') || !is_joint(t0)) return false;
  const TokenTree* t1 = input.peek(n + 1);
  if (t1 == nullptr || !t1->is_punct('.')) return false;
  // A third character counts only if the second dot is joint, so `..=` gives 3 but `.. =` gives 2.
  // `len` is left untouched when the result is false.
  const TokenTree* t2 = is_joint(t1) ? input.peek(n + 2) : nullptr;
  len = t2 != nullptr && (t2->is_punct('=') || t2->is_punct('.')) ? 3 : 2;
  return true;
}

void expect_punct(ParseInput& input, char ch, TokenStream& out, std::string_view message) {
  // On a mismatch nothing is taken or written to `out`.
  if (!input.peek_punct(ch)) throw input.error(message);
  out.push(input.next());
}

bool peek_group(const ParseInput& input, Delimiter delimiter, size_t n) {
  const TokenTree* tree = input.peek(n);
  return tree != nullptr && tree->is_group(delimiter);
}

bool peek_macro_call(const ParseInput& input) {
  // The group after `!` is what tells `m!(…)` from `a != b`, where a `=` follows.
  if (!input.peek_punct('!')) return false;
  // `peek` sees into invisible groups, so any group it gives is delimited.
  const TokenTree* group = input.peek(1);
  return group != nullptr && group->is_group();
}

TokenTree expect_group(ParseInput& input, Delimiter delimiter, std::string_view message) {
  // The delimiter is checked before the read, so a wrong token stays in place for the error.
  if (!peek_group(input, delimiter)) throw input.error(message);
  return input.next();
}

ParseInput take_group(ParseInput& input, TokenStream& out) {
  // There is no check here: the caller must already know that a group is next.
  TokenTree group = input.next();
  // The contents are shared: `inner` reads them on after `group` has moved.
  ParseInput inner = input.nested(group);
  out.push(std::move(group));
  return inner;
}

bool parse_const_arg(ParseInput& input, TokenStream& out) {
  const TokenTree* tree = input.peek();
  if (tree == nullptr) return false;
  // A brace block is one group token, so a single `take` covers it like a literal or a boolean.
  if (tree->is_group(Delimiter::Brace) || tree->is_literal() || tree->is_ident("true") ||
      tree->is_ident("false")) {
    take(input, out);
    return true;
  }
  // `-` is accepted only with a number literal after it: `-1` takes two tokens, while `-N` gives
  // false and leaves both unread.
  if (!tree->is_punct('-') || !is_number_literal(input.peek(1))) return false;
  take(input, out, 2);
  return true;
}

void parse_variadic(ParseInput& inner) {
  TokenStream dots;
  // Three tokens are taken unseen, so the caller must have peeked `...`. They are kept in `dots`
  // only so that the error below can point at them.
  take_punct_seq(inner, "...", dots);
  // One comma may follow the dots; any token after that is refused.
  if (inner.peek_punct(',')) inner.next();
  if (!inner.is_empty()) {
    throw CompileError::over(dots, "`...` must be the last argument of a C-variadic function");
  }
}

}  // namespace zm::syn
