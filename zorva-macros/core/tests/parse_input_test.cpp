/*
 * Exercises ParseInput, a cursor over a token stream that reads through groups without delimiters
 * as if their contents stood in the surrounding stream. The trees are built by hand with numbered
 * spans, so the span in an error tells which token it points at. The span given to the constructor
 * marks the end of the input and is what an error there reports.
 */
#include "syntax/parse_input.h"

#include <gtest/gtest.h>

#include <string>

namespace zm::syn {
namespace {

TokenTree id(const char *text, uint32_t span) { return TokenTree::ident(text, Span{span}); }

TokenTree invisible(std::vector<TokenTree> trees, uint32_t span) {
  return TokenTree::group(Delimiter::None, TokenStream(std::move(trees)), Span{span});
}

// Relies on is_empty and next agreeing: if is_empty overlooked that just empty invisible groups
// are left, next would throw here. A space follows each token, hence the one at the end of the
// expected text.
std::string drain(ParseInput &input) {
  std::string out;
  while (!input.is_empty()) {
    TokenTree tree = input.next();
    out += tree.is_group() ? "<group>" : tree.text();
    out += ' ';
  }
  return out;
}

TEST(ParseInputTest, NextLooksThroughInvisibleGroups) {
  // a ⟦ b ⟦ ⟧ ⟦ c ⟧ ⟧ ⟦ ⟧ d ⟦ ⟦ ⟧ ⟧
  TokenStream tokens({id("a", 1),
                      invisible({id("b", 3), invisible({}, 4), invisible({id("c", 6)}, 5)}, 2),
                      invisible({}, 7), id("d", 8), invisible({invisible({}, 10)}, 9)});
  ParseInput input(tokens, Span{99});
  EXPECT_EQ(drain(input), "a b c d ");
  EXPECT_TRUE(input.is_empty());
  EXPECT_EQ(input.peek(), nullptr);
}

TEST(ParseInputTest, PeekAheadAcrossGroupBoundaries) {
  TokenStream tokens({invisible({id("a", 2)}, 1), invisible({}, 3), id("b", 4),
                      invisible({invisible({id("c", 7)}, 6)}, 5)});
  ParseInput input(tokens, Span{99});
  // The offset counts visible tokens, not trees: `c` is two groups deep in the fourth tree, yet it
  // is token 2. Asserting this one first guards the dereferences below.
  ASSERT_NE(input.peek(2), nullptr);
  EXPECT_EQ(input.peek(0)->text(), "a");
  EXPECT_EQ(input.peek(1)->text(), "b");
  EXPECT_EQ(input.peek(2)->text(), "c");
  EXPECT_EQ(input.peek(3), nullptr);
  EXPECT_TRUE(input.peek_ident("b", 1));
  input.next();
  EXPECT_EQ(input.peek(1)->text(), "c");
}

TEST(ParseInputTest, EmptyInvisibleGroupsOnlyIsEmpty) {
  TokenStream tokens({invisible({}, 1), invisible({invisible({}, 3)}, 2)});
  ParseInput input(tokens, Span{99});
  EXPECT_TRUE(input.is_empty());
  // The tree view differs from the token view: the empty group can still be peeked at, although no
  // token is left.
  ASSERT_NE(input.peek_tree(), nullptr);
  EXPECT_TRUE(input.peek_tree()->is_group(Delimiter::None));
  CompileError error = input.error("expected identifier");
  EXPECT_EQ(error.message, "unexpected end of input, expected identifier");
  EXPECT_EQ(error.first, Span{99});
  EXPECT_EQ(error.last, Span{99});
}

TEST(ParseInputTest, NextTreeKeepsInvisibleGroupWhole) {
  TokenStream tokens({invisible({id("a", 2), id("b", 3)}, 1), id("c", 4)});
  ParseInput input(tokens, Span{99});
  // Takes `a` and `b` in one step, so the next token is `c`.
  TokenTree group = input.next_tree();
  EXPECT_TRUE(group.is_group(Delimiter::None));
  EXPECT_EQ(group.stream().size(), 2u);
  EXPECT_EQ(input.next().text(), "c");
  EXPECT_TRUE(input.is_empty());
}

TEST(ParseInputTest, TreeReadsInsideAnEnteredGroup) {
  // After `next` has entered ⟦ a b ⟧, the tree reads continue inside it.
  TokenStream tokens({invisible({id("a", 2), id("b", 3)}, 1), id("c", 4)});
  ParseInput input(tokens, Span{99});
  EXPECT_EQ(input.next().text(), "a");
  ASSERT_NE(input.peek_tree(), nullptr);
  EXPECT_EQ(input.next_tree().text(), "b");
  // The entered group is used up, so this read leaves it and goes on in the outer stream.
  EXPECT_EQ(input.next_tree().text(), "c");
  EXPECT_EQ(input.peek_tree(), nullptr);
}

TEST(ParseInputTest, ErrorPointsAtNextTokenOrGroupOpen) {
  TokenStream inner({id("x", 14)});
  TokenStream tokens({invisible(
      {TokenTree::group(Delimiter::Parenthesis, inner, Span{11}, Span{12}, Span{13})}, 10)});
  ParseInput input(tokens, Span{99});
  CompileError error = input.error("expected `,`");
  EXPECT_EQ(error.message, "expected `,`");
  // The visible group has three spans: whole 11, open 12 and close 13. The error takes the open
  // one, and the invisible group's 10 is passed over.
  EXPECT_EQ(error.first, Span{12});
  EXPECT_EQ(error.last, Span{12});
}

TEST(ParseInputTest, NestedEndsAtCloseSpan) {
  TokenStream tokens(
      {TokenTree::group(Delimiter::Bracket, TokenStream({id("x", 4)}), Span{1}, Span{2}, Span{3}),
       id("y", 5)});
  ParseInput input(tokens, Span{99});
  TokenTree group = input.next();
  // The group was already taken from `input`, so reading the nested input leaves the outer one
  // standing at `y`.
  ParseInput inner = input.nested(group);
  EXPECT_EQ(inner.end_span(), Span{3});
  EXPECT_EQ(inner.next().text(), "x");
  EXPECT_TRUE(inner.is_empty());
  CompileError error = inner.error("expected type");
  EXPECT_EQ(error.message, "unexpected end of input, expected type");
  EXPECT_EQ(error.first, Span{3});
  EXPECT_EQ(input.next().text(), "y");
}

TEST(ParseInputTest, PathSeparatorNeedsJointColon) {
  struct Case {
    Spacing first;
    bool expected;
  } cases[] = {{Spacing::Joint, true}, {Spacing::Alone, false}};
  for (const Case &c : cases) {
    // The second colon is inside an invisible group and Alone in both cases, so the spacing of the
    // first one decides.
    TokenStream tokens({TokenTree::punct(':', c.first, Span{1}),
                        invisible({TokenTree::punct(':', Spacing::Alone, Span{3})}, 2)});
    ParseInput input(tokens, Span{99});
    EXPECT_EQ(input.peek_path_sep(), c.expected);
  }
}

TEST(ParseInputTest, ForkAndAdvance) {
  TokenStream tokens({invisible({id("a", 2), id("b", 3)}, 1), id("c", 4)});
  ParseInput input(tokens, Span{99});
  ParseInput ahead = input.fork();
  ahead.next();
  ahead.next();
  EXPECT_EQ(input.peek()->text(), "a");
  // The fork has read `a` and `b` inside the group; taking over its position skips both.
  input.advance_to(ahead);
  EXPECT_EQ(input.next().text(), "c");
}

TEST(ParseInputTest, NextAtEndThrows) {
  TokenStream tokens({invisible({}, 1)});
  ParseInput input(tokens, Span{7});
  try {
    input.next();
    FAIL() << "no error";
  } catch (const CompileError &error) {
    EXPECT_EQ(error.first, Span{7});
  }
}

// A guard stays alive until the inner call returns, so recurse(input, n) holds n + 1 guards at its
// deepest point, 101 for n = 100.
int recurse(ParseInput &input, int n) {
  ParseInput::DepthGuard guard(input);
  return n == 0 ? 0 : 1 + recurse(input, n - 1);
}

TEST(ParseInputTest, DepthGuardRefusesDeepNestingAndRecovers) {
  TokenStream tokens({id("a", 5)});
  ParseInput input(tokens, Span{99});
  EXPECT_EQ(recurse(input, 100), 100);
  try {
    // The refusal has to come before the call stack runs out.
    recurse(input, 100000);
    FAIL() << "no error";
  } catch (const CompileError &error) {
    EXPECT_EQ(error.message, "nesting too deep");
    EXPECT_EQ(error.first, Span{5});
  }
  // The depth is shared with nested inputs and unwinds with the guards.
  ParseInput copy = input.fork();
  // The exception released the guards taken so far. A count left at the limit would make these 201
  // guards fail.
  EXPECT_EQ(recurse(copy, 200), 200);
}

}  // namespace
}  // namespace zm::syn
