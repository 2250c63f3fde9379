/*
 * Tests how ItemFn takes a function apart and puts it back together. Parsing separates attributes,
 * visibility, signature and body braces, and cuts the body into runs of tokens at its top-level
 * semicolons without parsing the statements. The tests compare those parts as text, often with
 * spans, then check what attrs, body and into_tokens make of them. Bodies with invisible groups
 * are written with ordinary parentheses and converted by the helpers before parsing.
 */
#include "entry/item_fn.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "lexer.h"
#include "quote.h"

namespace zm::entry {
namespace {

bool parse_item(const TokenStream& tokens, ItemFn& item, CompileError& error) {
  return syn::parse_tokens(tokens, &ItemFn::parse, item, error);
}

// The failed expectation does not stop the caller, which then goes on with whatever the item
// holds.
ItemFn parse_ok(const TokenStream& tokens) {
  ItemFn item;
  CompileError error;
  EXPECT_TRUE(parse_item(tokens, item, error)) << error.message;
  return item;
}

ItemFn parse_ok(std::string_view source) { return parse_ok(lex_for_test(source)); }

// The runs joined by " | ".
std::string runs_text(const ItemFn& item, bool spans = false) {
  std::string out;
  for (const TokenStream& run : item.statement_runs) {
    if (!out.empty()) out += " | ";
    out += spans ? to_debug_string_with_spans(run) : to_debug_string(run);
  }
  return out;
}

// Every parenthesis group, at any depth, becomes an invisible group with the
// same spans.
TokenStream parens_to_invisible(const TokenStream& stream) {
  TokenStream out;
  for (const TokenTree& tree : stream) {
    if (!tree.is_group()) {
      out.push(tree);
      continue;
    }
    // Groups with other delimiters are rebuilt too, since parentheses may sit deeper inside them.
    // Keeping the three spans lets expected span numbers be counted from the source as written.
    Delimiter delimiter =
        tree.delimiter() == Delimiter::Parenthesis ? Delimiter::None : tree.delimiter();
    out.push(TokenTree::group(delimiter, parens_to_invisible(tree.stream()), tree.span(),
                              tree.span_open(), tree.span_close()));
  }
  return out;
}

// `source` ends with the body; the parentheses inside the body become
// invisible groups.
TokenStream with_invisible_body(std::string_view source) {
  TokenStream tokens = lex_for_test(source);
  const TokenTree body = tokens.back();
  // Only the last tree is replaced, so the `( )` of the parameter list stays a real parenthesis
  // group.
  tokens[tokens.size() - 1] = TokenTree::group(Delimiter::Brace, parens_to_invisible(body.stream()),
                                               body.span(), body.span_open(), body.span_close());
  return tokens;
}

struct RunsCase {
  const char* body;
  // Compared only in CutsBodyIntoStatementRuns; the invisible-group cases leave it at 0.
  size_t inner_attributes;
  const char* runs;
};

// A semicolon closes its run and belongs to it, so `a ; b` gives `a ;` and `b`, and `; ;` gives
// two runs. Semicolons inside nested groups do not cut. `1 +` passes because runs are not checked
// as expressions. Inner attributes are taken off only at the start of the body; after `x ;` the
// same tokens remain part of a run.
TEST(ItemFnParse, CutsBodyIntoStatementRuns) {
  const RunsCase cases[] = {
      {"{ }", 0, ""},
      {"{ x }", 0, "x"},
      {"{ a ; b }", 0, "a ; | b"},
      {"{ a ; }", 0, "a ;"},
      {"{ ; }", 0, ";"},
      {"{ ; ; }", 0, "; | ;"},
      {"{ let v = { f ( ) ; g ( ) } ; v }", 0, "let v = { f ( ) ; g ( ) } ; | v"},
      {"{ ( a ; b ) [ c ; d ] }", 0, "( a ; b ) [ c ; d ]"},
      {"{ a ;; b }", 0, "a ; | ; | b"},
      {"{ 1 + }", 0, "1 +"},
      {"{ #![allow(warnings)] x }", 1, "x"},
      {"{ #![allow(warnings)] }", 1, ""},
      {"{ #![a] #![b] ; }", 2, ";"},
      {"{ x ; #![allow(warnings)] y }", 0, "x ; | #! [ allow ( warnings ) ] y"},
  };
  for (const RunsCase& c : cases) {
    SCOPED_TRACE(c.body);
    ItemFn item = parse_ok(std::string("async fn f ( ) ") + c.body);
    EXPECT_EQ(item.inner_attributes.size(), c.inner_attributes);
    EXPECT_EQ(runs_text(item), c.runs);
    // Checked apart from the text, where a lone empty run could look like no run at all.
    for (const TokenStream& run : item.statement_runs) EXPECT_FALSE(run.empty());
  }
}

TEST(ItemFnParse, RemakesEachClosingSemicolonAloneAtItsSpan) {
  // async@1 fn@2 f@3 (@4/5 )@6 {@7/8 a@9 ;@10 ;@11 b@12 }@13
  ItemFn item = parse_ok("async fn f ( ) { a ;; b }");
  EXPECT_EQ(runs_text(item, true), "a@9 ;@10 | ;@11 | b@12");
  // In `;;` the first semicolon directly touches another punctuation character, yet the run must
  // hold it with Alone spacing, keeping its span 10 but with origin -1.
  EXPECT_EQ(item.statement_runs[0][1].spacing(), Spacing::Alone);
  EXPECT_EQ(item.statement_runs[0][1].origin(), -1);
}

TEST(ItemFnParse, KeepsBodyBraceSpansAndTheFunctionParts) {
  // #@1 [@2/3 inline@4 ]@5 pub@6 async@7 fn@8 run@9 (@10/11 )@12 -@13 >@14
  // bool@15 {@16/17 #@18 !@19 [@20/21 allow@22 (@23/24 warnings@25 )@26 ]@27
  // let@28 x@29 =@30 true@31 ;@32 x@33 }@34
  ItemFn item =
      parse_ok("#[inline] pub async fn run() -> bool { #![allow(warnings)] let x = true; x }");
  // The closing brace has span 34 because numbers are handed out in source order, after everything
  // inside the body.
  EXPECT_EQ(item.body_braces.span, Span{16});
  EXPECT_EQ(item.body_braces.open, Span{17});
  EXPECT_EQ(item.body_braces.close, Span{34});
  ASSERT_EQ(item.outer_attributes.size(), 1u);
  ASSERT_EQ(item.inner_attributes.size(), 1u);
  EXPECT_TRUE(item.inner_attributes[0].inner);
  EXPECT_EQ(to_debug_string(item.visibility.tokens), "pub");
  EXPECT_TRUE(item.signature.asyncness.has_value());
  EXPECT_EQ(runs_text(item, true), "let@28 x@29 =@30 true@31 ;@32 | x@33");
}

TEST(ItemFnParse, CopiesNestedGroupsAsTrees) {
  TokenStream contents = lex_for_test("g ( a ) ;");
  contents[1].set_origin(7);
  // The address is noted before contents is moved. tokens keeps the group alive to the end of the
  // test, so an equal address later proves that the run shares the nested stream instead of a
  // rebuilt copy.
  const TokenStream* shared = contents[1].shared_stream().get();
  TokenStream tokens = lex_for_test("async fn f ( )");
  tokens.push(
      TokenTree::group(Delimiter::Brace, std::move(contents), Span{50}, Span{51}, Span{52}));
  ItemFn item = parse_ok(tokens);
  ASSERT_EQ(item.statement_runs.size(), 1u);
  const TokenTree& group = item.statement_runs[0][1];
  EXPECT_EQ(group.origin(), 7);
  EXPECT_EQ(group.shared_stream().get(), shared);
}

// A group that begins with `;` is opened up: the semicolon ends the current run and the other
// contents join what follows, so `a ⟦; b c⟧ d ; e` gives `a ;` and `b c d ;`. This also works
// through nested groups. An empty group before a semicolon disappears, but one at the end of the
// body stays. With other contents first, as in `⟦b ; c⟧`, the group stays whole and its semicolon
// does not cut.
TEST(ItemFnParse, SemicolonAtTheStartOfAnInvisibleGroupDissolvesIt) {
  // Parentheses in the body stand for invisible groups.
  const RunsCase cases[] = {
      {"{ a ( b ; c ) ; d }", 0, "a \u27e6 b ; c \u27e7 ; | d"},
      {"{ a ( ; b c ) d ; e }", 0, "a ; | b c d ; | e"},
      {"{ a ( ( ; b ) c ) d }", 0, "a ; | b c d"},
      {"{ a ( ) ; b }", 0, "a ; | b"},
      {"{ ( ( ) ; x ) }", 0, "; | x"},
      {"{ ( ; ) }", 0, ";"},
      {"{ a ( ) }", 0, "a \u27e6 \u27e7"},
      {"{ ( x ) }", 0, "\u27e6 x \u27e7"},
  };
  for (const RunsCase& c : cases) {
    SCOPED_TRACE(c.body);
    ItemFn item = parse_ok(with_invisible_body(std::string("async fn f ( ) ") + c.body));
    EXPECT_EQ(runs_text(item), c.runs);
  }
  // async@1 fn@2 f@3 (@4/5 )@6 {@7/8 a@9 (@10/11 ;@12 b@13 c@14 )@15 d@16 }@17
  ItemFn item = parse_ok(with_invisible_body("async fn f ( ) { a ( ; b c ) d }"));
  // Spans 10, 11 and 15 of the dissolved group are gone, while its contents keep their own.
  EXPECT_EQ(runs_text(item, true), "a@9 ;@12 | b@13 c@14 d@16");
}

TEST(ItemFnParse, ReadsTheBodyThroughInvisibleGroups) {
  // async@1 fn@2 f@3 (@4/5 )@6 (@7/8 {@9/10 x@11 }@12 )@13
  TokenStream tokens = lex_for_test("async fn f ( ) ( { x } )");
  // The helper works on streams, so the last tree is wrapped into a stream of one and taken out
  // again. with_invisible_body does not fit here, as it makes the outermost group a brace group.
  tokens[tokens.size() - 1] = parens_to_invisible(TokenStream({tokens.back()}))[0];
  ItemFn item = parse_ok(tokens);
  EXPECT_EQ(item.body_braces.span, Span{9});
  EXPECT_EQ(item.body_braces.open, Span{10});
  EXPECT_EQ(item.body_braces.close, Span{12});
  EXPECT_EQ(runs_text(item), "x");
}

struct ErrorCase {
  const char* source;
  const char* message;
  uint32_t span;
};

// A parenthesis group in place of the body is reported at its opening delimiter, 8, not at its
// whole span, 7. Tokens after the body are refused as well.
TEST(ItemFnParse, MissingBodyAndLeftoverTokens) {
  const ErrorCase cases[] = {
      // async@1 fn@2 f@3 (@4/5 )@6 then the rest from 7
      {"async fn f ( ) ;", "expected curly braces", 7},
      {"async fn f ( )", "unexpected end of input, expected curly braces", 0},
      {"async fn f ( ) ( )", "expected curly braces", 8},
      {"async fn f ( ) { } struct S ;", "unexpected token", 10},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    ItemFn item;
    CompileError error;
    ASSERT_FALSE(parse_item(lex_for_test(c.source), item, error));
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.first, Span{c.span});
    EXPECT_EQ(error.last, Span{c.span});
  }
}

TEST(ItemFnAttrs, OuterThenInnerInSourceOrder) {
  ItemFn item = parse_ok("#[a] #[b] async fn f() { #![c] }");
  std::string names;
  std::string styles;
  for (const syn::Attribute& attr : item.attrs()) {
    names += syn::single_ident(attr.meta.path)->text();
    styles += attr.inner ? 'i' : 'o';
  }
  EXPECT_EQ(names, "abc");
  EXPECT_EQ(styles, "ooi");
  // Comparing addresses shows that the range walks the stored attributes and does not hand out
  // copies.
  EXPECT_EQ(&*item.attrs().begin(), &item.outer_attributes[0]);

  ItemFn bare = parse_ok("fn f() { x }");
  EXPECT_FALSE(bare.attrs().begin() != bare.attrs().end());
}

TEST(ItemFnBody, PrintsOneBraceGroupAtTheWholeSpan) {
  // fn@1 f@2 (@3/4 )@5 {@6/7 let@8 x@9 =@10 1@11 ;@12 x@13 }@14
  ItemFn item = parse_ok("fn f() { let x = 1; x }");
  TokenStream out;
  item.body().to_tokens(out);
  EXPECT_EQ(to_debug_string_with_spans(out), "{ let@8 x@9 =@10 1@11 ;@12 x@13 }@6/6/6");

  ItemFn empty = parse_ok("fn f() { #![a] }");
  TokenStream empty_out;
  empty.body().to_tokens(empty_out);
  EXPECT_EQ(to_debug_string_with_spans(empty_out), "{ }@6/6/6");
}

TEST(ItemFnIntoTokens, EmitsAttributesHeaderSignatureAndNewBody) {
  // #@1 [@2/3 inline@4 ]@5 pub@6 async@7 fn@8 run@9 (@10/11 )@12 -@13 >@14
  // bool@15 {@16/17 #@18 !@19 [@20/21 allow@22 (@23/24 warnings@25 )@26 ]@27 …
  ItemFn item =
      parse_ok("#[inline] pub async fn run() -> bool { #![allow(warnings)] let x = true; x }");
  // Clearing this field is enough to drop `async` from the emitted signature.
  item.signature.asyncness.reset();
  // into_tokens is called on an rvalue, so item counts as used up afterwards. Spans 90, 91 and 92
  // mark which argument each emitted token came from.
  TokenStream out =
      std::move(item).into_tokens(quote(Span{90}, "H"), quote(Span{91}, "B"), quote(Span{92}, "R"));
  EXPECT_EQ(to_debug_string(out),
            "# [ inline ] # [ allow ( warnings ) ] H pub fn run ( ) -> bool { B R }");
  // The inner attribute loses its `!`, span 19, and comes out as an outer one ahead of the header.
  // Attribute brackets and the new body repeat their whole span, while the nested `( warnings )`
  // and the parameter list keep three separate spans. The old statements are absent: the body
  // holds only the two streams passed in.
  EXPECT_EQ(to_debug_string_with_spans(out),
            "#@1 [ inline@4 ]@2/2/2 #@18 [ allow@22 ( warnings@25 )@23/24/26 ]@20/20/20 H@90 "
            "pub@6 fn@8 run@9 ( )@10/11/12 -@13>@14 bool@15 { B@91 R@92 }@16/16/16");
}

TEST(ItemFnIntoTokens, EmptyHeaderAddsNothing) {
  ItemFn item = parse_ok("#[a] #[b] async fn f() { #![c] x }");
  TokenStream out =
      std::move(item).into_tokens(TokenStream(), quote(Span{91}, "B"), quote(Span{92}, "R"));
  // Here asyncness was left set, so `async` is printed again.
  EXPECT_EQ(to_debug_string(out), "# [ a ] # [ b ] # [ c ] async fn f ( ) { B R }");
}

}  // namespace
}  // namespace zm::entry
