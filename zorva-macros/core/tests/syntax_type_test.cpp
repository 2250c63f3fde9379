/*
 * Tests the type and trait bound parsers by round trips, by refusals with exact spans and by token
 * streams built by hand. The hand-built streams are needed for invisible groups, which the tests
 * assemble from separately lexed pieces. The adapters reduce each parser to the function shape of
 * the shared checks, which also refuse any token the parser leaves over.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "syntax/syntax.h"
#include "syntax_test_support.h"

namespace zm::syn {
namespace {

TokenStream type_tokens(ParseInput& input) { return parse_type(input).tokens; }
// The variant that does not take a `+` after the type, for places where the `+` belongs to
// something outside it.
TokenStream type_no_bounds_tokens(ParseInput& input) { return parse_type_no_bounds(input).tokens; }
// parse_bounds appends to a stream given by the caller, unlike the type parsers, which return a
// result holding its tokens.
TokenStream bounds_tokens(ParseInput& input) {
  TokenStream out;
  parse_bounds(input, out);
  return out;
}

TEST(SyntaxTypeTest, EveryTypeFormPrintsBackWithItsSpans) {
  // Several forms depend on puncts being single characters: in `Vec<Vec<u8>>` each `>` closes one
  // list, and in `&&T` each `&` is a reference of its own. The spacing between them must still be
  // kept, or the printed text would differ.
  const char* cases[] = {
      "u8",
      "Vec<u8>",
      "Vec<Vec<u8>>",
      "Vec<T::Item>",
      "std::collections::HashMap<K, V>",
      "::std::vec::Vec<T>",
      "crate::a::B",
      "self::B",
      "super::super::B",
      "Self",
      "Self::Item",
      "Vec::<u8>",
      "r#type::Foo",
      "&T",
      "&'a mut T",
      "&&T",
      "&'static str",
      "&mut dyn Fn() -> u8",
      "*const T",
      "*mut *const u8",
      "[T]",
      "[u8; 4]",
      "[[u8; 2]; N]",
      "()",
      "(u8,)",
      "(u8, String)",
      "(T)",
      "(&'a [u8], &mut Vec<String>,)",
      "!",
      "_",
      "fn()",
      "fn(u8) -> u8",
      "for<'a> fn(&'a u8) -> &'a u8",
      "unsafe extern \"C\" fn(*const u8, ...) -> i32",
      "extern \"C\" fn(fmt: *const u8, args: ...)",
      "extern fn(x: u8, _: u16,)",
      "fn(#[cfg(x)] u8)",
      "impl Iterator<Item = u8> + Send + 'static",
      "impl Future<Output = Result<(), E>>",
      "impl Fn(&str) -> Result<u8, E> + Clone",
      "impl Sized + use<'a, T>",
      "impl ?Sized + Send",
      "dyn Fn(u8, u16) -> bool + Send + Sync",
      "dyn Tr + 'a",
      "Box<dyn FnOnce() + Send + 'a>",
      "Box<dyn for<'a> Fn(&'a str)>",
      "for<'a> Tr<'a> + Send",
      "Tr + Send",
      "(dyn Tr) + Send",
      "<T as Iterator>::Item",
      "<Vec<T>>::IntoIter",
      "<<T as A>::B as C>::D",
      "<T as a::Tr<u8>>::A<'b>",
      "Foo<'a, 'static, T, 3, -1, { N + 1 }, true, 'x'>",
      "Iter<Item: Clone + 'a>",
      "Lending<Item<'a> = &'a u8>",
      "Tr<N = 3, M = { 2 }>",
      "Option<fn(&mut Self) -> Pin<Box<dyn Future<Output = ()> + '_>>>",
      "m!(a b c)",
      "a::m![x]",
      "m! {}",
      "Fn() -> ()",
      "FnMut(u8,) -> !",
  };
  for (const char* source : cases) EXPECT_TRUE(RoundTrips(type_tokens, source));
}

TEST(SyntaxTypeTest, RefusalsWithTheirSpans) {
  // Input that ends at the top level is reported at 0, but inside a group at the closing mark:
  // `[]` has the ids 1, 2 and 3 for whole, opening and closing, so the missing element type is at
  // 3. In `fn(u8) -> u8 + Send` the return type is parsed without bounds, which leaves the `+` at
  // 9 as an unexpected token.
  const Refusal cases[] = {
      {"", "unexpected end of input, expected type", 0},
      {"Vec<", "unexpected end of input, expected type", 0},
      {"Vec<u8", "unexpected end of input, expected `,` or `>`", 0},
      {"Vec<u8 u16>", "expected `,` or `>`", 4},
      {"Vec<Item = >", "expected type", 5},
      {"*u8", "expected `mut` or `const` keyword in raw pointer type", 2},
      {"[]", "unexpected end of input, expected type", 3},
      {"[u8 4]", "expected `;` or `]`", 4},
      {"(u8 u16)", "expected `,`", 4},
      {"match", "expected type", 1},
      {": u8", "expected type", 1},
      {"a::", "unexpected end of input, expected path segment after `::`", 0},
      {"a::fn", "expected identifier, found keyword `fn`", 4},
      {"a::1", "expected path segment after `::`", 4},
      {"u8 u16", "unexpected token", 2},
      {"&'a", "unexpected end of input, expected type", 0},
      {"impl", "unexpected end of input, expected trait bound", 0},
      {"fn(..., u8)", "`...` must be the last argument of a C-variadic function", 4, 6},
      {"fn(u8) -> u8 + Send", "unexpected token", 9},
      {"extern \"C\" u8", "expected `fn`", 3},
      {"<T as Tr>", "unexpected end of input, expected `::`", 0},
      {"<T as Tr>::", "unexpected end of input, expected path segment after `::`", 0},
      {"Fn(u8 u16)", "expected `,`", 5},
  };
  ExpectRefusals(type_tokens, cases);
}

TEST(SyntaxTypeTest, NoBoundsStopsBeforePlus) {
  // The type ends after `Tr`, so the `+` at span 2 is left over and refused by parse_tokens, not
  // by the type parser.
  EXPECT_TRUE(FailsWith(type_no_bounds_tokens, "Tr + Send", "unexpected token", 2));
  EXPECT_TRUE(FailsWith(type_no_bounds_tokens, "impl A + B", "unexpected token", 3));
  // Parentheses start a fresh context in which bounds are allowed again.
  EXPECT_TRUE(RoundTrips(type_no_bounds_tokens, "&'a (dyn A + B)"));
}

TEST(SyntaxTypeTest, Bounds) {
  const char* cases[] = {
      "Clone",
      "A + ?Sized + 'a + for<'b> Fn(&'b u8)",
      "Tr +",
      "(?Sized) + (Tr)",
      "~const Tr + const Tr2",
      "async Fn() -> u8",
      "Iterator<Item = (u8, u16)> + use<'a>",
      "::std::fmt::Debug + crate::Tr",
  };
  for (const char* source : cases) EXPECT_TRUE(RoundTrips(bounds_tokens, source));
  // At least one bound is required here, unlike after the colon of a where predicate.
  EXPECT_TRUE(FailsWith(bounds_tokens, "1", "expected trait bound", 1));
  // A trailing `+` is allowed, as in `Tr +` above. The first `+` therefore ends the list, and it
  // is the second one, at span 3, that is left over.
  EXPECT_TRUE(FailsWith(bounds_tokens, "A + + B", "unexpected token", 3));
}

// Overloads the support helper of the same name. The one span given here serves as whole, opening
// and closing span, so an error at the end of the group's contents also carries it.
TokenTree invisible(const char* source, uint32_t span) {
  return TokenTree::group(Delimiter::None, lex_for_test(source), Span{span});
}

TEST(SyntaxTypeTest, InvisibleGroupThatIsOneTypeStaysWhole) {
  // Trees built by hand and the debug text expected after parsing, in which ⟦ and ⟧ mark an
  // invisible group that was kept.
  struct Case {
    std::vector<TokenTree> trees;
    const char* printed;
  };
  std::vector<Case> cases;
  cases.push_back({{invisible("Vec<u8>", 100)}, "\u27e6 Vec < u8 > \u27e7"});
  cases.push_back({{TokenTree::punct('&', Spacing::Alone, Span{50}), invisible("T", 100)},
                   "& \u27e6 T \u27e7"});
  // An empty one is read through.
  cases.push_back({{invisible("", 100), TokenTree::ident("T", Span{51})}, "T"});
  // A path in a group may go on after it.
  cases.push_back(
      {{invisible("a::B", 100), TokenTree::punct(':', Spacing::Joint, Span{51}),
        TokenTree::punct(':', Spacing::Alone, Span{52}), TokenTree::ident("C", Span{53}),
        TokenTree::punct('<', Spacing::Alone, Span{54}), TokenTree::ident("T", Span{55}),
        TokenTree::punct('>', Spacing::Alone, Span{56})},
       "\u27e6 a :: B \u27e7 :: C < T >"});
  // The reference is not const because the trees are moved out of the case into the stream.
  for (Case& c : cases) {
    TokenStream tokens(std::move(c.trees));
    TokenStream printed;
    CompileError error;
    ASSERT_TRUE(parse_tokens(tokens, type_tokens, printed, error)) << error.message;
    EXPECT_EQ(to_debug_string(printed), c.printed);
  }
  // A group that is not exactly one type is refused inside it.
  for (const char* source : {"&", "u8 u16"}) {
    TokenStream tokens({invisible(source, 100), TokenTree::ident("T", Span{51})});
    TokenStream printed;
    CompileError error;
    EXPECT_FALSE(parse_tokens(tokens, type_tokens, printed, error));
    // With `&` the contents end before a type is found, so the error takes the group's closing
    // span, 100, and the `T` behind the group is not used to complete the reference. With `u8 u16`
    // the second token is left over inside the group, and its id is 2 because the contents were
    // lexed on their own.
    EXPECT_EQ(error.first, source[0] == '&' ? Span{100} : Span{2}) << error.message;
  }
  // Inside generic arguments the group is kept too, with its span.
  TokenStream tokens = lex_for_test("Vec<");
  tokens.push(invisible("u8", 100));
  tokens.push(TokenTree::punct('>', Spacing::Alone, Span{101}));
  TokenStream printed;
  CompileError error;
  ASSERT_TRUE(parse_tokens(tokens, type_tokens, printed, error)) << error.message;
  EXPECT_EQ(to_debug_string_with_spans(printed), to_debug_string_with_spans(tokens));
}

TEST(SyntaxTypeTest, DeepNestingIsRefusedCleanly) {
  // The brackets form groups nested 1000 deep in the token tree itself, whereas the references and
  // the generic arguments are flat streams that nest only while being parsed. The depth limit has
  // to catch both kinds.
  const std::string brackets = std::string(1000, '[') + "u8" + std::string(1000, ']');
  const std::string refs = std::string(100000, '&') + "u8";
  std::string generics;
  for (int i = 0; i < 5000; ++i) generics += "V<";
  generics += "u8" + std::string(5000, '>');
  for (const std::string& source : {brackets, refs, generics}) {
    EXPECT_TRUE(NestsTooDeep(type_tokens, source));
  }
  // Guards the other side of the limit: 50 levels must still parse and print back, so the limit
  // cannot be lowered past that.
  const std::string fine = std::string(50, '[') + "u8" + std::string(50, ']');
  EXPECT_TRUE(RoundTrips(type_tokens, fine.c_str()));
}

}  // namespace
}  // namespace zm::syn
