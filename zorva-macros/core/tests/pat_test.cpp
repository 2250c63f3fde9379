/*
 * Checks that patterns are parsed into the right Pat tree and printed back as the tokens they came
 * from. Two adapters chain a parse function with print_pat, giving the token-to-token form that
 * the shared helpers take, while parse_single hands back the tree itself for checks on kinds and
 * elements. The single form stops at a top-level `|`, which the multi form accepts.
 */
#include "syntax/pat.h"

#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "syntax_test_support.h"

namespace zm::syn {
namespace {

TokenStream single_tokens(ParseInput& input) {
  TokenStream out;
  print_pat(parse_pat_single(input), out);
  return out;
}

TokenStream multi_tokens(ParseInput& input) {
  TokenStream out;
  print_pat(parse_pat_multi(input), out);
  return out;
}

// A failed parse is recorded without ending the test and a Pat is still returned, so callers
// assert the size of `elems` before indexing it.
Pat parse_single(const char* source) {
  TokenStream tokens = lex_for_test(source);
  Pat pat;
  CompileError error;
  EXPECT_TRUE(parse_tokens(tokens, parse_pat_single, pat, error))
      << source << ": " << error.message;
  return pat;
}

TEST(PatTest, EveryKindParsesAndPrintsBackWithItsSpans) {
  struct Case {
    const char* source;
    PatKind kind;
  };
  // Close spellings separate the kinds: `(x)` is Paren, but a comma as in `(a,)` or a lone `..`
  // makes a Tuple. A single `x` binds as Ident, while `E::A` and `Self` are Path. The sign belongs
  // to the literal in `-1`, and `box x` is kept as Verbatim.
  const Case cases[] = {
      {"x", PatKind::Ident},
      {"r#type", PatKind::Ident},
      {"ref x", PatKind::Ident},
      {"mut x", PatKind::Ident},
      {"ref mut x", PatKind::Ident},
      {"x @ Some(_)", PatKind::Ident},
      {"ref x @ 1..=5", PatKind::Ident},
      {"rest @ ..", PatKind::Ident},
      {"&x", PatKind::Reference},
      {"&mut x", PatKind::Reference},
      {"&&x", PatKind::Reference},
      {"&(a, b)", PatKind::Reference},
      {"[]", PatKind::Slice},
      {"[a, b, ..]", PatKind::Slice},
      {"[first, rest @ ..]", PatKind::Slice},
      {"[a | b, c,]", PatKind::Slice},
      {"S {}", PatKind::Struct},
      {"S { a, b: 1, .. }", PatKind::Struct},
      {"S { ref a, mut b, ref mut c, box d }", PatKind::Struct},
      {"S { 0: x, 1: y }", PatKind::Struct},
      {"a::S { f: A | B }", PatKind::Struct},
      {"S { #[cfg(x)] a, #[cfg(y)] .. }", PatKind::Struct},
      {"Self { x }", PatKind::Struct},
      {"()", PatKind::Tuple},
      {"(a,)", PatKind::Tuple},
      {"(a, b)", PatKind::Tuple},
      {"(..)", PatKind::Tuple},
      {"(a, .., z)", PatKind::Tuple},
      {"Some(x)", PatKind::TupleStruct},
      {"E::V(a, ref b)", PatKind::TupleStruct},
      {"Ok(A | B)", PatKind::TupleStruct},
      {"Self(x)", PatKind::TupleStruct},
      {"(x)", PatKind::Paren},
      {"(a | b)", PatKind::Paren},
      {"((x))", PatKind::Paren},
      {"const { N + 1 }", PatKind::Const},
      {"1", PatKind::Lit},
      {"-1", PatKind::Lit},
      {"\"a\"", PatKind::Lit},
      {"b'x'", PatKind::Lit},
      {"true", PatKind::Lit},
      {"1.5", PatKind::Lit},
      {"m!(a b)", PatKind::Macro},
      {"a::m![x]", PatKind::Macro},
      {"m! { x }", PatKind::Macro},
      {"E::A", PatKind::Path},
      {"::std::E::A", PatKind::Path},
      {"Self", PatKind::Path},
      {"self::A", PatKind::Path},
      {"<T as Tr>::C", PatKind::Path},
      {"E::<u8>::A", PatKind::Path},
      {"1..=5", PatKind::Range},
      {"'a'..='z'", PatKind::Range},
      {"-5..=-1", PatKind::Range},
      {"0..", PatKind::Range},
      {"..=5", PatKind::Range},
      {"..5", PatKind::Range},
      {"0..5", PatKind::Range},
      {"1...5", PatKind::Range},
      {"MIN..=MAX", PatKind::Range},
      {"a::MIN..=b::MAX", PatKind::Range},
      {"<T as Tr>::A..", PatKind::Range},
      {"..", PatKind::Rest},
      {"box x", PatKind::Verbatim},
      {"box (ref x, _)", PatKind::Verbatim},
      {"_", PatKind::Wild},
  };
  for (const Case& c : cases) {
    // Printing back and kind are checked apart, since a tree of the wrong kind could still print
    // the right tokens.
    EXPECT_TRUE(RoundTrips(single_tokens, c.source));
    EXPECT_EQ(static_cast<int>(parse_single(c.source).kind), static_cast<int>(c.kind)) << c.source;
  }
}

TEST(PatTest, TopLevelAlternativesOnlyInTheMultiPattern) {
  const char* cases[] = {"A | B", "| A", "| A | B", "Some(x) | None", "1 | 2..=3 | _"};
  for (const char* source : cases) EXPECT_TRUE(RoundTrips(multi_tokens, source));

  TokenStream tokens = lex_for_test("| A");
  Pat pat;
  CompileError error;
  ASSERT_TRUE(parse_tokens(tokens, parse_pat_multi, pat, error));
  // A leading `|` makes an Or even around one alternative, because the bar must be kept for
  // printing. Without one, a lone pattern comes back as itself, as `E::A` does below.
  EXPECT_EQ(pat.kind, PatKind::Or);
  EXPECT_EQ(pat.elems.size(), 1u);

  tokens = lex_for_test("E::A");
  ASSERT_TRUE(parse_tokens(tokens, parse_pat_multi, pat, error));
  EXPECT_EQ(pat.kind, PatKind::Path);
}

TEST(PatTest, ShapesOfTheTree) {
  Pat paren = parse_single("(x)");
  ASSERT_EQ(paren.elems.size(), 1u);
  EXPECT_EQ(paren.elems[0].kind, PatKind::Ident);

  Pat one = parse_single("(x,)");
  EXPECT_EQ(one.kind, PatKind::Tuple);
  EXPECT_EQ(one.elems.size(), 1u);
  // The trailing comma is kept in `separators`, so one element can come with one separator.
  EXPECT_EQ(one.separators.size(), 1u);

  Pat rest = parse_single("(..)");
  ASSERT_EQ(rest.elems.size(), 1u);
  EXPECT_EQ(rest.elems[0].kind, PatKind::Rest);

  Pat binding = parse_single("ref mut x @ Some(y)");
  EXPECT_TRUE(binding.by_ref && binding.mutability && binding.at);
  EXPECT_EQ(binding.ident->text(), "x");
  // The pattern after `@` is stored as the only element.
  ASSERT_EQ(binding.elems.size(), 1u);
  EXPECT_EQ(binding.elems[0].kind, PatKind::TupleStruct);

  Pat fields = parse_single("S { ref mut f, box g, h: mut i, .. }");
  // Four entries give three fields, since `..` goes to `rest`.
  ASSERT_EQ(fields.fields.size(), 3u);
  // In the short form the field name comes from the binding: `ref mut f` has member `f`, no colon
  // and an Ident pattern that carries both modifiers.
  const FieldPat& f = fields.fields[0];
  EXPECT_FALSE(f.colon);
  EXPECT_EQ(f.member.text(), "f");
  EXPECT_EQ(f.pat[0].kind, PatKind::Ident);
  EXPECT_TRUE(f.pat[0].by_ref && f.pat[0].mutability);
  EXPECT_EQ(fields.fields[1].pat[0].kind, PatKind::Verbatim);
  EXPECT_EQ(fields.fields[1].member.text(), "g");
  EXPECT_TRUE(fields.fields[2].colon);
  EXPECT_EQ(fields.fields[2].pat[0].kind, PatKind::Ident);
  EXPECT_EQ(to_debug_string(fields.rest), "..");

  // Inside parentheses a single pattern may hold alternatives, and they form one Or element rather
  // than two elements.
  Pat alternatives = parse_single("Some(A | B)");
  ASSERT_EQ(alternatives.elems.size(), 1u);
  EXPECT_EQ(alternatives.elems[0].kind, PatKind::Or);
  EXPECT_EQ(alternatives.elems[0].elems.size(), 2u);
}

TEST(PatTest, RefusalsCarryTheirMessageAndSpan) {
  // The number is the span where the error points. Lexed tokens are numbered from 1, the two
  // characters of `::` or `..` apart, and a group takes one number for the whole, one for its open
  // and, after its contents, one for its close. So in `(a b)` the group starts with 1 and 2, `a`
  // is 3 and the error is at `b`, 4. The end of the whole input is 0, but the end inside a group
  // is its close: 5 in `S { 0 }`.
  const Refusal cases[] = {
      {"", "unexpected end of input, expected a pattern", 0},
      {"+", "expected a pattern", 1},
      {"A | B", "unexpected token", 2},
      {"| A", "expected a pattern", 1},
      {"A || B", "unexpected token", 2},
      {"x: u8", "unexpected token", 2},
      {"mut x: T", "unexpected token", 3},
      {"Some(x) if x", "unexpected token", 6},
      {"a + b", "unexpected token", 2},
      {"&0..=5", "unexpected token", 3},
      {"(a b)", "expected `,`", 4},
      {"[a b]", "expected `,`", 4},
      {"S { .., a }", "expected `}`", 6},
      {"S { a b }", "expected `,`", 5},
      {"S { 0 }", "unexpected end of input, expected `:`", 5},
      {"S { ref a @ b }", "expected `,`", 6},
      {"x @", "unexpected end of input, expected a pattern", 0},
      {"ref", "unexpected end of input, expected identifier", 0},
      {"ref fn", "expected identifier, found keyword `fn`", 2},
      {"1..=", "unexpected end of input, expected a range end", 0},
      {"...5", "expected a pattern", 1},
      {"E::", "unexpected end of input, expected path segment after `::`", 0},
      {"let", "expected a pattern", 1},
  };
  // `&0..=5` fails at 3 because `&` takes just the `0` and leaves the range operator over.
  ExpectRefusals(single_tokens, cases);
}

TEST(PatTest, InvisibleGroupsAreReadThroughAndNotPrinted) {
  // Some ( ⟦ ref x ⟧ ) ⟦ ⟧
  TokenStream inner;
  inner.push(invisible(lex_for_test("ref x")));
  TokenStream tokens = lex_for_test("Some");
  tokens.push(TokenTree::group(Delimiter::Parenthesis, inner, Span{20}, Span{21}, Span{22}));
  // An empty invisible group at the end must not count as an unread token.
  tokens.push(invisible(TokenStream()));
  Pat pat;
  CompileError error;
  ASSERT_TRUE(parse_tokens(tokens, parse_pat_single, pat, error)) << error.message;
  TokenStream printed;
  print_pat(pat, printed);
  // `ref` and `x` were lexed on their own, so their numbers start at 1 again.
  EXPECT_EQ(to_debug_string_with_spans(printed), "Some@1 ( ref@1 x@2 )@20/21/22");

  // ⟦ ⟦ a ⟧ :: ⟦ B ⟧ ⟧ is the path a::B.
  TokenStream path;
  TokenStream parts;
  parts.push(invisible(lex_for_test("a")));
  parts.append(lex_for_test("::"));
  parts.push(invisible(lex_for_test("B")));
  path.push(invisible(parts));
  ASSERT_TRUE(parse_tokens(path, parse_pat_single, pat, error)) << error.message;
  EXPECT_EQ(pat.kind, PatKind::Path);
  // print_pat appends, so a fresh stream keeps the tokens of the first pattern out.
  printed = TokenStream();
  print_pat(pat, printed);
  EXPECT_EQ(to_debug_string(printed), "a :: B");
}

TEST(PatTest, DeepNestingIsRefusedCleanly) {
  // Three roads into recursion: nested groups, prefix operators and patterns after `@`. The last
  // two are flat token streams, so depth has to be counted by the parser and not by the nesting of
  // groups.
  const std::string parens = std::string(400, '(') + "x" + std::string(400, ')');
  const std::string refs = std::string(100000, '&') + "x";
  std::string ats;
  for (int i = 0; i < 3000; ++i) ats += "a @ ";
  ats += "b";
  for (const std::string& source : {parens, refs, ats}) {
    EXPECT_TRUE(NestsTooDeep(single_tokens, source));
  }
}

}  // namespace
}  // namespace zm::syn
