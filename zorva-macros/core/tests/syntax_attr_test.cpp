/*
 * Checks the parsers for outer and inner attributes and for visibility, together with the printing
 * of attributes. The parsers take as much of a ParseInput as fits their form and leave the rest,
 * so tests look at what was read and also at what is left. Token numbers from the lexer serve as
 * spans, which lets printed output and errors be traced to a source token.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "syntax/syntax.h"
#include "syntax_test_support.h"

namespace zm::syn {
namespace {

TokenStream outer_tokens(ParseInput& input) {
  TokenStream out;
  for (const Attribute& attr : parse_outer_attributes(input)) print_attribute(attr, out);
  return out;
}

TEST(SyntaxAttrTest, MetaForms) {
  struct Case {
    const char* source;
    MetaKind kind;
    bool leading_colon;
    // A leading `::` is not a segment: `::core::prelude::v1::test` has four.
    size_t segments;
    // A sign before a number still counts as a literal, but `-1 + 2` and a macro call such as
    // include_str! do not.
    bool literal;       // NameValue: the value is a literal expression
    const char* value;  // NameValue: its tokens; List: the group's tokens
  } cases[] = {
      {"#[test]", MetaKind::Path, false, 1, false, ""},
      {"#[::core::prelude::v1::test]", MetaKind::Path, true, 4, false, ""},
      {"#[crate::a]", MetaKind::Path, false, 2, false, ""},
      {"#[self]", MetaKind::Path, false, 1, false, ""},
      {"#[r#fn]", MetaKind::Path, false, 1, false, ""},
      {"#[test()]", MetaKind::List, false, 1, false, "( )"},
      {"#[cfg(all(a, b))]", MetaKind::List, false, 1, false, "( all ( a , b ) )"},
      {"#[a::b[x]]", MetaKind::List, false, 2, false, "[ x ]"},
      {"#[p{x}]", MetaKind::List, false, 1, false, "{ x }"},
      {"#[unsafe(no_mangle)]", MetaKind::List, false, 1, false, "( no_mangle )"},
      {"#[doc = \"text\"]", MetaKind::NameValue, false, 1, true, "\"text\""},
      {"#[test = \"x\"]", MetaKind::NameValue, false, 1, true, "\"x\""},
      {"#[a = -1]", MetaKind::NameValue, false, 1, true, "- 1"},
      {"#[a = true]", MetaKind::NameValue, false, 1, true, "true"},
      {"#[a = 1 + 2]", MetaKind::NameValue, false, 1, false, "1 + 2"},
      {"#[a = -1 + 2]", MetaKind::NameValue, false, 1, false, "- 1 + 2"},
      {"#[doc = include_str!(\"x\")]", MetaKind::NameValue, false, 1, false,
       "include_str ! ( \"x\" )"},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    ParseInput input(tokens, Span::call_site());
    std::vector<Attribute> attrs = parse_outer_attributes(input);
    EXPECT_TRUE(input.is_empty()) << c.source;
    ASSERT_EQ(attrs.size(), 1u) << c.source;
    const Meta& meta = attrs[0].meta;
    EXPECT_FALSE(attrs[0].inner);
    EXPECT_EQ(meta.kind, c.kind) << c.source;
    EXPECT_EQ(meta.path.leading_colon, c.leading_colon) << c.source;
    EXPECT_EQ(meta.path.segments.size(), c.segments) << c.source;
    if (c.kind == MetaKind::NameValue) {
      EXPECT_EQ(meta.value.is_lit, c.literal) << c.source;
      EXPECT_EQ(to_debug_string(meta.value.tokens), c.value) << c.source;
    } else if (c.kind == MetaKind::List) {
      ASSERT_TRUE(meta.group.has_value()) << c.source;
      // The group is wrapped in a stream so that its own delimiters are printed too.
      EXPECT_EQ(to_debug_string(TokenStream({*meta.group})), c.value) << c.source;
    }
  }
}

TEST(SyntaxAttrTest, PrintsTheBracketsAnewAtTheirWholeSpan) {
  TokenStream tokens = lex_for_test("#[cfg(x)] #![allow(unused)] fn");
  ParseInput input(tokens, Span::call_site());
  std::vector<Attribute> outer = parse_outer_attributes(input);
  // Outer parsing stops at `#!`, so this call picks up where the first ended.
  std::vector<Attribute> inner = parse_inner_attributes(input);
  ASSERT_EQ(outer.size(), 1u);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_TRUE(input.peek_ident("fn"));
  EXPECT_EQ(outer[0].pound_span, Span{1});
  EXPECT_EQ(outer[0].bracket_span, Span{2});
  // In the source the first attribute takes `#` 1, brackets 2, 3 and 9, `cfg` 4 and the
  // parentheses 5, 6 and 8 around `x` 7. The parentheses keep their three spans, but the brackets
  // are rebuilt with their whole span in all three places, so 3 and 9 do not appear.
  EXPECT_EQ(to_debug_string_with_spans(attribute_tokens(outer[0])),
            "#@1 [ cfg@4 ( x@7 )@5/6/8 ]@2/2/2");
  EXPECT_TRUE(inner[0].inner);
  EXPECT_EQ(inner[0].bang_span, Span{11});
  EXPECT_EQ(to_debug_string_with_spans(attribute_tokens(inner[0])),
            "#@10 !@11 [ allow@14 ( unused@17 )@15/16/18 ]@12/12/12");
  // An inner attribute turned outer prints without its `!`.
  inner[0].inner = false;
  EXPECT_EQ(to_debug_string(attribute_tokens(inner[0])), "# [ allow ( unused ) ]");
}

TEST(SyntaxAttrTest, OuterAndInnerStopWhereTheirFormEnds) {
  // The counts come from an outer parse followed by an inner parse on the same input. In `#[a]
  // #![b] #[c]` the outer one stops at `#!`, the inner one at the second `#[`, and `#[c]` stays
  // unread. A `#` without brackets, as in `# x`, is left alone without an error.
  struct Case {
    const char* source;
    size_t outer;
    size_t inner;
  } cases[] = {
      {"", 0, 0},    {"#[a] #[b] fn", 2, 0}, {"#![a] #![b] x", 0, 2}, {"#[a] #![b] #[c]", 1, 1},
      {"# x", 0, 0}, {"#[a] ! [b]", 1, 0},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    ParseInput input(tokens, Span::call_site());
    EXPECT_EQ(parse_outer_attributes(input).size(), c.outer) << c.source;
    EXPECT_EQ(parse_inner_attributes(input).size(), c.inner) << c.source;
  }
}

TEST(SyntaxAttrTest, Refusals) {
  // Inside the brackets the input ends at the closing one, so `#[]` fails at 4, after `#` 1 and
  // the bracket's whole and open spans 2 and 3. In `#[a == 1]` the first `=` is taken as the one
  // before the value, and the second, 6, cannot start an expression.
  const Refusal cases[] = {
      {"#[]", "unexpected end of input, expected identifier", 4},
      {"#[a b]", "unexpected token", 5},
      {"#[fn]", "expected identifier, found keyword `fn`", 4},
      {"#[_]", "expected identifier, found keyword `_`", 4},
      {"#[a::]", "unexpected end of input, expected path segment after `::`", 7},
      {"#[a::1]", "expected path segment after `::`", 7},
      {"#[a = ]", "unexpected end of input, expected an expression", 6},
      {"#[a = #[b]]", "unexpected attribute inside of attribute", 6},
      {"#[a(x) y]", "unexpected token", 9},
      {"#[a = 1, b]", "unexpected token", 7},
      {"#[a == 1]", "expected an expression", 6},
      {"#[a::fn]", "expected path segment after `::`", 7},
  };
  ExpectRefusals(outer_tokens, cases);
  // Once `#!` is read a bracket is required, unlike after a bare `#`. This case stands apart
  // because the table runs the outer parser.
  TokenStream tokens = lex_for_test("#!x");
  ParseInput input(tokens, Span::call_site());
  try {
    parse_inner_attributes(input);
    ADD_FAILURE() << "`#!x` parsed";
  } catch (const CompileError& error) {
    EXPECT_EQ(error.message, "expected `[`");
    EXPECT_EQ(error.first, Span{3});
  }
}

TEST(SyntaxAttrTest, InvisibleGroupsAreReadThrough) {
  // ⟦ # ⟧ ⟦ [ test ] ⟧ reads as `#[test]`.
  TokenStream tokens;
  // The `#` and its bracket sit in different groups, so the look at the token after `#` has to
  // cross both borders.
  tokens.push(TokenTree::group(Delimiter::None, lex_for_test("#"), Span{100}));
  tokens.push(TokenTree::group(Delimiter::None, lex_for_test("[test]"), Span{101}));
  tokens.append(lex_for_test("fn"));
  ParseInput input(tokens, Span::call_site());
  std::vector<Attribute> attrs = parse_outer_attributes(input);
  ASSERT_EQ(attrs.size(), 1u);
  EXPECT_EQ(to_debug_string(attribute_tokens(attrs[0])), "# [ test ]");
  EXPECT_TRUE(input.peek_ident("fn"));
}

// The `|` marks where parse_visibility stopped. The rest is copied by whole trees, so a
// parenthesised group that was not taken shows up after the bar.
TokenStream visibility_tokens(ParseInput& input) {
  TokenStream out = parse_visibility(input).tokens;
  out.push(TokenTree::ident("|", Span::call_site()));
  while (!input.is_empty()) out.push(input.next_tree());
  return out;
}

TEST(SyntaxVisibilityTest, FormsAndWhatIsLeft) {
  // Parentheses after `pub` are taken if they hold just `crate`, `self` or `super`, or `in` and a
  // path. Otherwise they belong to what follows, such as the tuple type in `pub (u8, u16)`;
  // `pub(crate::A)` starts with `crate` but goes on, so its group is left too.
  struct Case {
    const char* source;
    const char* printed;  // the visibility, `|`, then what is left
  } cases[] = {
      {"", "|"},
      {"fn", "| fn"},
      {"pub fn", "pub | fn"},
      {"pub(crate) fn", "pub ( crate ) | fn"},
      {"pub(self)", "pub ( self ) |"},
      {"pub(super)", "pub ( super ) |"},
      {"pub(in crate::a)", "pub ( in crate :: a ) |"},
      {"pub(in super::super)", "pub ( in super :: super ) |"},
      {"pub (u8, u16)", "pub | ( u8 , u16 )"},
      {"pub(crate::A)", "pub | ( crate :: A )"},
      {"pub(in 1)", "pub | ( in 1 )"},
      {"pub(crate, x)", "pub | ( crate , x )"},
      {"crate fn", "| crate fn"},
  };
  for (const Case& c : cases) {
    TokenStream printed;
    CompileError error;
    ASSERT_TRUE(parse_tokens(lex_for_test(c.source), visibility_tokens, printed, error))
        << c.source;
    EXPECT_EQ(to_debug_string(printed), c.printed) << c.source;
  }
  // Calls the parser directly, since the added `|` would not match the source.
  EXPECT_TRUE(
      RoundTrips([](ParseInput& input) { return parse_visibility(input).tokens; }, "pub(in a::b)"));
}

}  // namespace
}  // namespace zm::syn
