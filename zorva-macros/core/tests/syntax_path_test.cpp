/*
 * Checks the readers for identifiers, lifetimes, paths and generic arguments, and the keyword
 * test. Small adapters give the readers one shape, from ParseInput to TokenStream, whether they
 * return a path, return one token or append to a stream; the shared helpers then test round trips
 * and refusals. Type paths and expression paths have separate readers, which differ in how
 * arguments may be written.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "syntax/syntax.h"
#include "syntax_test_support.h"

namespace zm::syn {
namespace {

TokenStream type_path_tokens(ParseInput& input) { return parse_type_path(input).tokens; }
TokenStream expr_path_tokens(ParseInput& input) { return parse_expr_path(input).tokens; }
TokenStream ident_tokens(ParseInput& input) { return TokenStream({parse_ident(input)}); }
TokenStream lifetime_tokens(ParseInput& input) {
  TokenStream out;
  parse_lifetime(input, out);
  return out;
}
TokenStream generic_argument_tokens(ParseInput& input) {
  TokenStream out;
  parse_generic_arguments(input, out);
  return out;
}

TEST(SyntaxIdentTest, Keywords) {
  for (const char* word : {"as", "async", "await", "dyn", "fn", "self", "Self", "crate", "try",
                           "match", "yield", "abstract", "become", "typeof", "unsized"}) {
    EXPECT_TRUE(is_keyword(word)) << word;
  }
  // `_` is not a keyword here, although parse_ident refuses it with the keyword message. The `r#`
  // prefix makes `r#fn` an ordinary name, and case matters: `Self` is a keyword, `SELF` is not.
  for (const char* word : {"_", "union", "macro_rules", "raw", "safe", "auto", "default", "gen",
                           "r#fn", "main", "Fn", "SELF"}) {
    EXPECT_FALSE(is_keyword(word)) << word;
  }
}

TEST(SyntaxIdentTest, IdentifiersAndLifetimes) {
  for (const char* source : {"x", "r#try", "union", "_x", "größe"}) {
    EXPECT_TRUE(RoundTrips(ident_tokens, source));
  }
  EXPECT_TRUE(FailsWith(ident_tokens, "fn", "expected identifier, found keyword `fn`", 1));
  EXPECT_TRUE(FailsWith(ident_tokens, "_", "expected identifier, found keyword `_`", 1));
  EXPECT_TRUE(FailsWith(ident_tokens, "1", "expected identifier", 1));
  // A group is reported at its open span, 2, not at 1, its whole span.
  EXPECT_TRUE(FailsWith(ident_tokens, "(x)", "expected identifier", 2));
  EXPECT_TRUE(FailsWith(ident_tokens, "", "unexpected end of input, expected identifier", 0));
  for (const char* source : {"'a", "'static", "'_"}) {
    EXPECT_TRUE(RoundTrips(lifetime_tokens, source));
  }
  EXPECT_TRUE(FailsWith(lifetime_tokens, "a", "expected lifetime", 1));
}

TEST(SyntaxPathTest, TypePathsPrintBackWithTheirSpans) {
  // In a type, arguments may follow the name with or without `::`, and `Fn(A, B) -> C` carries its
  // arguments in parentheses. The keywords `crate`, `self`, `super`, `Self` and `try` may begin a
  // path, while `match` needs its `r#`.
  const char* cases[] = {
      "zorva",
      "::zorva",
      "crate::zorva",
      "self::a",
      "super::a",
      "Self::Item",
      "try::a",
      "r#match::a",
      "a::b<T>",
      "a::b::<T>",
      "a<'a, T, 3, -1, { 1 + 2 }, true>::b",
      "Fn(A, B) -> C",
      "FnOnce()",
      "a::Fn(&str,)",
      "Iterator<Item = u8>",
      "Iterator<Item: Clone, Item2<'a>: Send>",
      "Tr<Out<T> = Vec<T>, N = 3, M = { 4 }>",
      "Vec<<T as Tr>::A>",
      "a<>",
  };
  for (const char* source : cases) EXPECT_TRUE(RoundTrips(type_path_tokens, source));
}

TEST(SyntaxPathTest, TypePathRefusals) {
  // After a first segment a dangling `::` gets its own message; a bare `::` still lacks its first
  // identifier. In `a:b` one colon is no separator, so the path ends and token 2 is left over.
  // `<T>::a` is refused here but accepted as an expression path.
  const Refusal cases[] = {
      {"", "unexpected end of input, expected identifier", 0},
      {"a b", "unexpected token", 2},
      {"zorva::", "unexpected end of input, expected path segment after `::`", 0},
      {"zorva;", "unexpected token", 2},
      {"zorva!", "unexpected token", 2},
      {"::", "unexpected end of input, expected identifier", 0},
      {"::fn", "expected identifier, found keyword `fn`", 3},
      {"match::a", "expected identifier, found keyword `match`", 1},
      {"a::_", "expected identifier, found keyword `_`", 4},
      {"<T>::a", "expected identifier", 1},
      {"a::b::c::", "unexpected end of input, expected path segment after `::`", 0},
      {"a:b", "unexpected token", 2},
      {"a<T", "unexpected end of input, expected `,` or `>`", 0},
      {"Fn(A) ->", "unexpected end of input, expected type", 0},
  };
  ExpectRefusals(type_path_tokens, cases);
}

TEST(SyntaxPathTest, ExpressionPaths) {
  for (const char* source : {"a", "a::<T>::b", "<T as Tr>::f", "<T>::f::<u8>", "Vec::new"}) {
    EXPECT_TRUE(RoundTrips(expr_path_tokens, source));
  }
  // Without `::` the `<` could be a comparison, so it is not read as the start of arguments and
  // token 2 is left over.
  EXPECT_TRUE(FailsWith(expr_path_tokens, "a<T>", "unexpected token", 2));
  EXPECT_TRUE(FailsWith(expr_path_tokens, "a(b)", "unexpected token", 3));
}

TEST(SyntaxPathTest, SegmentsAndSingleIdent) {
  // `segments` leaves out the qualified part: `<T as Tr>::a::b` has two, `a` and `b`.
  struct Case {
    const char* source;
    bool expr;
    bool leading_colon;
    size_t segments;
    bool last_has_arguments;
    const char* single;  // nullptr when not a single identifier
  } cases[] = {
      {"zorva", false, false, 1, false, "zorva"},
      {"r#flavor", false, false, 1, false, "r#flavor"},
      {"::zorva", false, true, 1, false, nullptr},
      {"a::b", false, false, 2, false, nullptr},
      {"a<T>", false, false, 1, true, nullptr},
      {"a::<T>", true, false, 1, true, nullptr},
      {"Fn(u8)", false, false, 1, true, nullptr},
      {"<T>::a", true, false, 1, false, nullptr},
      {"<T as Tr>::a::b", true, false, 2, false, nullptr},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    ParseInput input(tokens, Span::call_site());
    Path path = c.expr ? parse_expr_path(input) : parse_type_path(input);
    EXPECT_TRUE(input.is_empty()) << c.source;
    EXPECT_EQ(path.leading_colon, c.leading_colon) << c.source;
    // Asserted because the back() call below needs a segment.
    ASSERT_EQ(path.segments.size(), c.segments) << c.source;
    EXPECT_EQ(path.segments.back().has_arguments, c.last_has_arguments) << c.source;
    // One segment is not enough for a single identifier: `::zorva`, `a<T>` and `<T>::a` have one
    // and still give nullptr.
    const TokenTree* ident = single_ident(path);
    if (c.single == nullptr) {
      EXPECT_EQ(ident, nullptr) << c.source;
    } else {
      ASSERT_NE(ident, nullptr) << c.source;
      EXPECT_EQ(ident->text(), c.single);
    }
  }
}

TEST(SyntaxPathTest, GenericArguments) {
  // In `<Vec<u8>>` the two closing `>` end one list each, so they must be taken one at a time.
  for (const char* source : {"<>", "<'a>", "<T,>", "<'a, T, 3, { N }, Item = u8, Tr: Send>",
                             "<F: Fn(u8) -> u8>", "<Vec<u8>>"}) {
    EXPECT_TRUE(RoundTrips(generic_argument_tokens, source));
  }
  EXPECT_TRUE(FailsWith(generic_argument_tokens, "T", "expected `<`", 1));
  // The list may be empty, but a comma needs an argument before it.
  EXPECT_TRUE(FailsWith(generic_argument_tokens, "<,>", "expected type", 2));
}

TEST(SyntaxPathTest, PathFromOneSpanKeepsThatSpan) {
  TokenStream tokens;
  CompileError error;
  // lex gives the tokens the one span it is handed, where lex_for_test numbers them.
  ASSERT_TRUE(lex(" crate::a::b<T> ", Span{42}, tokens, error));
  ParseInput input(tokens, Span::call_site());
  Path path = parse_type_path(input);
  EXPECT_TRUE(input.is_empty());
  // The 42 of the tokens has to survive; the call-site span given to ParseInput marks the end of
  // the input and must not show up here.
  EXPECT_EQ(to_debug_string_with_spans(path.tokens),
            "crate@42 :@42:@42 a@42 :@42:@42 b@42 <@42 T@42 >@42");
}

}  // namespace
}  // namespace zm::syn
