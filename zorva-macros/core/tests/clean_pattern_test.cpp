/*
 * Checks that clean_pattern_macro strips `ref` and `mut` from the bindings of a pattern and the
 * `mut` of `&mut`, and hands back unchanged what it can't read as one pattern. Results are
 * compared as text with spans, so a kept token must also keep its place in the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "select/select.h"
#include "syntax/pat.h"
#include "syntax_test_support.h"

namespace zm::select {
namespace {

using syn::invisible;

std::string clean(const TokenStream& input) {
  return to_debug_string_with_spans(clean_pattern_macro(input));
}

TEST(CleanPatternTest, RemovesBindingModesAndReferenceMut) {
  struct Case {
    const char* source;
    const char* cleaned;
  };
  // The number after `@` is a token's span in lexing order, and a group shows three: whole, open
  // and close. In `Some(ref mut x)` the dropped words had 4 and 5, so `x` is 6 and the closing
  // parenthesis 7.
  const Case cases[] = {
      {"Some(ref mut x)", "Some@1 ( x@6 )@2/3/7"},
      {"&mut v", "&@1 v@3"},
      {"ref x @ Some(mut y)", "x@2 @@3 Some@4 ( y@8 )@5/6/9"},
      {"(mut a, [ref b, ..])", "( a@4 ,@5 [ b@9 ,@10 .@11.@12 ]@6/7/13 )@1/2/14"},
      {"S { f: ref g, .. }", "S@1 { f@4 :@5 g@7 ,@8 .@9.@10 }@2/3/11"},
      {"S { ref mut f, mut g }", "S@1 { f@6 ,@7 g@9 }@2/3/10"},
      {"Some(ref a | ref b)", "Some@1 ( a@5 |@6 b@8 )@2/3/9"},
      {"&mut (ref x, y)", "&@1 ( x@6 ,@7 y@8 )@3/4/9"},
      {"mut x", "x@2"},
      {"ref x", "x@2"},
      {"[ref a, ref mut b @ ..]", "[ a@4 ,@5 b@8 @@9 .@10.@11 ]@1/2/12"},
      {"S { 0: ref x, f: &mut y }", "S@1 { 0@4 :@5 x@7 ,@8 f@9 :@10 &@11 y@13 }@2/3/14"},
      {"E::V(ref a, S { ref b })", "E@1 :@2:@3 V@4 ( a@8 ,@9 S@10 { b@14 }@11/12/15 )@5/6/16"},
      {"&&mut x", "&@1&@2 x@4"},
      // Parenthesized patterns are cleaned too.
      {"(ref x)", "( x@4 )@1/2/5"},
      {"Some((mut y))", "Some@1 ( ( y@7 )@4/5/8 )@2/3/9"},
      {"(ref a | ref b)", "( a@4 |@5 b@7 )@1/2/8"},
  };
  for (const Case& c : cases) EXPECT_EQ(clean(lex_for_test(c.source)), c.cleaned) << c.source;
}

TEST(CleanPatternTest, LeavesOtherKindsAsTheyAre) {
  // `ref` and `mut` stay where the pattern isn't looked into, as in macro arguments, a `const`
  // block or after `box`.
  const char* cases[] = {
      "x",
      "_",
      "E::A",
      "..",
      "1..=5",
      "-1",
      "&x",
      "\"a\"",
      "const { ref }",
      "box ref x",
      "m!(ref x)",
      "a::m![mut y]",
      "<T as Tr>::C",
      "(..)",
      "S { .. }",
      "Some(box mut x)",
  };
  for (const char* source : cases) {
    TokenStream input = lex_for_test(source);
    EXPECT_EQ(clean(input), to_debug_string_with_spans(input)) << source;
  }
}

TEST(CleanPatternTest, InputThatIsNotOnePatternComesBackUnchanged) {
  // `ref a | ref b` is refused at the top level, though the same text in parentheses is one
  // pattern and gets cleaned.
  const char* cases[] = {
      "",    "mut x: T", "ref a | ref b",   "| ref a",   "a + b", "Some(x) if x",
      "ref", "x,",       "S { ref a @ b }", "(ref x) y",
  };
  for (const char* source : cases) {
    TokenStream input = lex_for_test(source);
    EXPECT_EQ(clean(input), to_debug_string_with_spans(input)) << source;
  }
}

TEST(CleanPatternTest, InvisibleGroups) {
  // ⟦ Some ( ref x ) ⟧ is cleaned without its group.
  TokenStream wrapped;
  wrapped.push(invisible(lex_for_test("Some(ref x)")));
  EXPECT_EQ(clean(wrapped), "Some@1 ( x@5 )@2/3/6");

  // ⟦ mut x : T ⟧ fails the parse and comes back with its group.
  TokenStream failing;
  failing.push(invisible(lex_for_test("mut x: T")));
  EXPECT_EQ(clean(failing), to_debug_string_with_spans(failing));
  EXPECT_EQ(to_debug_string(clean_pattern_macro(failing)), "\u27e6 mut x : T \u27e7");

  // Some ( ⟦ ref x ⟧ ) ⟦ ⟧: the inner group is read through, the empty one
  // left over counts as nothing.
  TokenStream inner;
  inner.push(invisible(lex_for_test("ref x")));
  TokenStream input = lex_for_test("Some");
  // Spans 20 to 22 keep the group apart from `x`, which has 2 from its own run of the lexer.
  input.push(TokenTree::group(Delimiter::Parenthesis, inner, Span{20}, Span{21}, Span{22}));
  input.push(invisible(TokenStream()));
  EXPECT_EQ(clean(input), "Some@1 ( x@2 )@20/21/22");
}

TEST(CleanPatternTest, DeepInputNeverFails) {
  // The short form `&&mut x` loses its `mut`. At a depth of 1000 the input is expected back whole,
  // with no exception.
  const std::string deep = std::string(1000, '&') + "mut x";
  TokenStream input = lex_for_test(deep);
  EXPECT_EQ(clean(input), to_debug_string_with_spans(input));
}

}  // namespace
}  // namespace zm::select
