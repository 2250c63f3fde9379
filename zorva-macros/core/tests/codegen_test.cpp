/*
 * Checks the tokens that parse_knobs builds from a parsed function and a FinalConfig, both as text
 * and as spans. Source passes through lex_for_test and ItemFn::parse, generate hands the item on,
 * and the output is rendered to a string and compared. Spans are small numbers: the lexer counts
 * from 1, 0 is the call site, and a group shows three of them, for the whole group, its opening
 * and its closing delimiter. A change in the generated spans therefore fails here even when the
 * code reads the same.
 */
#include "entry/codegen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "lexer.h"

namespace zm::entry {
namespace {

// The check is EXPECT_TRUE because gtest's fatal assertions need a void function. After a parse
// failure the item is still returned as it stands, so later failures in the same test may just
// follow from the first one.
ItemFn parse_ok(std::string_view source) {
  ItemFn item;
  CompileError error;
  EXPECT_TRUE(syn::parse_tokens(lex_for_test(source), &ItemFn::parse, item, error))
      << error.message;
  return item;
}

// The config is taken by value and moved on, so a test can pass a named config without having it
// changed.
TokenStream generate(std::string_view source, bool for_test, FinalConfig config) {
  return parse_knobs(parse_ok(source), for_test, std::move(config));
}

// A crate path with every token at `span`, as the `crate` option gives it.
syn::Path crate_path(std::string_view text, Span span) {
  TokenStream lexed = lex_for_test(text);
  TokenStream tokens;
  // The loop variable is a copy, which leaves the lexed stream untouched. The paths given here
  // hold no groups, so one set_span for each tree is enough.
  for (TokenTree tree : lexed) {
    tree.set_span(span);
    tokens.push(tree);
  }
  syn::Path path;
  syn::ParseInput input(tokens, Span::call_site());
  path = syn::parse_type_path(input);
  // Nothing may be left after the path; otherwise a mistyped text would be cut short unnoticed.
  EXPECT_TRUE(input.is_empty());
  return path;
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
void expect_prefix(const std::string& text, const std::string& prefix) {
  EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
}

// Changes the flavor alone: a plain FinalConfig{} gives new_current_thread in the tests below.
FinalConfig multi_thread() {
  FinalConfig config;
  config.flavor = RuntimeFlavor::MultiThread;
  return config;
}

// The inner block that ends the function, `{ return … ; }`.
const TokenTree& return_group(const TokenStream& out) {
  // The output must end in the function's body group, and that body in the return block. The
  // result is a reference, so callers keep the output in a named variable while they read it.
  const TokenStream& body = out.back().stream();
  return body.back();
}

// The body has one statement, from run@9 to ;@15. Its first span goes to the path from zorva to
// new_multi_thread and its parentheses, its last span to the allow attribute, `return` and the
// calls from enable_all on. The braces of the function and of the async block take the body
// group's own span, so 7/8/16 becomes 7/7/7.
TEST(ParseKnobs, MainExample) {
  // async@1 fn@2 main@3 (@4/5 )@6 {@7/8 run@9 (@10/11 )@12 .@13 await@14 ;@15 }@16
  TokenStream out = generate("async fn main() { run().await; }", false, multi_thread());
  // A main function hands the async block to block_on as it is, with no pin and no second, typed
  // `let body` in between, unlike TestExample.
  EXPECT_EQ(to_debug_string(out),
            "fn main ( ) { let body = async { run ( ) . await ; } ; # [ allow ( clippy :: "
            "expect_used , clippy :: diverging_sub_expression , clippy :: needless_return ) ] { "
            "return zorva :: runtime :: Builder :: new_multi_thread ( ) . enable_all ( ) . build "
            "( ) . expect ( \"Failed building the Runtime\" ) . block_on ( body ) ; } }");
  EXPECT_EQ(to_debug_string_with_spans(out),
            "fn@2 main@3 ( )@4/5/6 { let@0 body@0 =@0 async@0 { run@9 ( )@10/11/12 .@13 "
            "await@14 ;@15 }@7/7/7 ;@0 #@15 [ allow@15 ( clippy@15 :@15:@15 expect_used@15 ,@15 "
            "clippy@15 :@15:@15 diverging_sub_expression@15 ,@15 clippy@15 :@15:@15 "
            "needless_return@15 )@15/15/15 ]@15/15/15 { return@15 zorva@9 :@9:@9 runtime@9 "
            ":@9:@9 Builder@9 :@9:@9 new_multi_thread@9 ( )@9/9/9 .@15 enable_all@15 "
            "( )@15/15/15 .@15 build@15 ( )@15/15/15 .@15 expect@15 ( \"Failed building the "
            "Runtime\"@15 )@15/15/15 .@15 block_on@15 ( body@0 )@15/15/15 ;@15 }@15/15/15 "
            "}@7/7/7");
}

// The last statement is `Ok(())` without a semicolon. Its first span is Ok@27 and its last is 28,
// the span of the whole parenthesized group, not the 33 of the closing parenthesis. So the options
// up to unhandled_panic stand at 27, and enable_all and what follows at 28.
TEST(ParseKnobs, TestExample) {
  // async@1 fn@2 my_test@3 (@4/5 )@6 -@7 >@8 Result@9 <@10 (@11/12 )@13 ,@14
  // Error@15 >@16 {@17/18 run@19 (@20/21 )@22 .@23 await@24 ?@25;@26 Ok@27
  // (@28/29 (@30/31 )@32 )@33 }@34
  FinalConfig config;
  config.start_paused = true;
  config.unhandled_panic = UnhandledPanic::ShutdownRuntime;
  // Span 99 lies outside the source's 34, so the crate's token can be told apart in the output. It
  // keeps 99 in all three places, while the `::` and names after it take 0 in pin and in the
  // unhandled_panic argument, and 27 in the builder path.
  config.crate_name = crate_path("other_rt", Span{99});
  TokenStream out =
      generate("async fn my_test() -> Result<(), Error> { run().await?; Ok(()) }", true, config);
  EXPECT_EQ(to_debug_string(out),
            "# [ :: core :: prelude :: v1 :: test ] fn my_test ( ) -> Result < ( ) , Error > { "
            "let body = async { run ( ) . await ?; Ok ( ( ) ) } ; other_rt :: pin ! ( body ) ; "
            "let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: Future < Output = "
            "Result < ( ) , Error > >> = body ; # [ allow ( clippy :: expect_used , clippy :: "
            "diverging_sub_expression , clippy :: needless_return ) ] { return other_rt :: "
            "runtime :: Builder :: new_current_thread ( ) . start_paused ( true ) . "
            "unhandled_panic ( other_rt :: runtime :: UnhandledPanic :: ShutdownRuntime ) . "
            "enable_all ( ) . build ( ) . expect ( \"Failed building the Runtime\" ) . block_on "
            "( body ) ; } }");
  // The return type is repeated as the future's Output with its source spans, Result@9 to >@16,
  // among tokens at the call site. Punctuation that touches in the source is printed without a
  // blank, as in -@7>@8 and ?@25;@26.
  EXPECT_EQ(to_debug_string_with_spans(out),
            "#@0 [ :@0:@0 core@0 :@0:@0 prelude@0 :@0:@0 v1@0 :@0:@0 test@0 ]@0/0/0 fn@2 my_test@3 "
            "( )@4/5/6 -@7>@8 Result@9 <@10 ( )@11/12/13 ,@14 Error@15 >@16 { let@0 body@0 =@0 "
            "async@0 { run@19 ( )@20/21/22 .@23 await@24 ?@25;@26 Ok@27 ( ( )@30/31/32 )@28/29/33 "
            "}@17/17/17 ;@0 other_rt@99 :@0:@0 pin@0 !@0 ( body@0 )@0/0/0 ;@0 let@0 body@0 :@0 "
            ":@0:@0 core@0 :@0:@0 pin@0 :@0:@0 Pin@0 <@0 &@0 mut@0 dyn@0 :@0:@0 core@0 :@0:@0 "
            "future@0 :@0:@0 Future@0 <@0 Output@0 =@0 Result@9 <@10 ( )@11/12/13 ,@14 Error@15 "
            ">@16 >@0>@0 =@0 body@0 ;@0 #@28 [ allow@28 ( clippy@28 :@28:@28 expect_used@28 ,@28 "
            "clippy@28 :@28:@28 diverging_sub_expression@28 ,@28 clippy@28 :@28:@28 "
            "needless_return@28 )@28/28/28 ]@28/28/28 { return@28 other_rt@99 :@27:@27 runtime@27 "
            ":@27:@27 Builder@27 :@27:@27 new_current_thread@27 ( )@27/27/27 .@27 start_paused@27 "
            "( true@0 )@27/27/27 .@27 unhandled_panic@27 ( other_rt@99 :@0:@0 runtime@0 :@0:@0 "
            "UnhandledPanic@0 :@0:@0 ShutdownRuntime@0 )@27/27/27 .@28 enable_all@28 ( )@28/28/28 "
            ".@28 build@28 ( )@28/28/28 .@28 expect@28 ( \"Failed building the Runtime\"@28 "
            ")@28/28/28 .@28 block_on@28 ( body@0 )@28/28/28 ;@28 }@28/28/28 }@17/17/17");
}

// `expected` with `F` after `@` or `/` replaced by `first`, `L` by `last`.
std::string with_spans(const std::string& expected, uint32_t first, uint32_t last) {
  std::string out;
  for (size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    // A letter is a placeholder only right after `@` or `/`, which leaves the F of "Failed" alone.
    // With first 11 and last 12, `( )@F/F/F .@L` becomes `( )@11/11/11 .@12`.
    bool mark = i > 0 && (expected[i - 1] == '@' || expected[i - 1] == '/');
    if (mark && c == 'F') {
      out += std::to_string(first);
    } else if (mark && c == 'L') {
      out += std::to_string(last);
    } else {
      out += c;
    }
  }
  return out;
}

// body is the function's block with its braces. first and last are the spans expected from its
// last statement, or 0 and 0 when it has none.
struct TailCase {
  const char* body;
  uint32_t first;
  uint32_t last;
};

// In `{ a ; b ; }` the tokens are a@9 ;@10 b@11 ;@12, giving 11 and 12. In `{ a ; f ( ( ) ) }` the
// last tree is a group, and its own span, 12, counts. An outer attribute belongs to its statement,
// so the `let` case runs from the `#` at 9 to the semicolon at 22. An inner attribute is no
// statement, which leaves the call site.
TEST(ParseKnobs, TailSpans) {
  // async@1 fn@2 f@3 (@4/5 )@6 {@7/8, the body's contents from 9
  const TailCase cases[] = {
      {"{ }", 0, 0},
      {"{ #![allow(unused)] }", 0, 0},
      {"{ x }", 9, 9},
      {"{ ; }", 9, 9},
      {"{ a ; b ; }", 11, 12},
      {"{ a ; f ( ( ) ) }", 11, 12},
      {"{ #[allow(unused)] let x = 1 ; }", 9, 22},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.body);
    TokenStream out = generate(std::string("async fn f ( ) ") + c.body, false, FinalConfig{});
    const TokenStream& body = out.back().stream();
    // Keeps the unsigned size() - 3 below from wrapping round on a short body.
    ASSERT_GE(body.size(), 3u);
    // The body ends in three trees: `#`, the bracketed allow list and the return block.
    const TokenTree& pound = body[body.size() - 3];
    const TokenTree& block = body.back();
    EXPECT_TRUE(pound.is_punct('#'));
    EXPECT_EQ(pound.span(), Span{c.last});
    EXPECT_EQ(body[body.size() - 2].span(), Span{c.last});
    EXPECT_EQ(block.span(), Span{c.last});
    EXPECT_EQ(block.span_open(), Span{c.last});
    std::string expected =
        "return@L zorva@F :@F:@F runtime@F :@F:@F Builder@F :@F:@F new_current_thread@F "
        "( )@F/F/F .@L enable_all@L ( )@L/L/L .@L build@L ( )@L/L/L .@L expect@L ( \"Failed "
        "building the Runtime\"@L )@L/L/L .@L block_on@L ( body@0 )@L/L/L ;@L";
    EXPECT_EQ(to_debug_string_with_spans(block.stream()), with_spans(expected, c.first, c.last));
  }
}

// chain is the text between `return` and `. enable_all`, the part that depends on the config.
struct ChainCase {
  const char* name;
  FinalConfig config;
  const char* chain;
};

// Options are emitted as worker_threads, start_paused, unhandled_panic, whatever order the fields
// were set in. The `all` case joins multi_thread with options that Configuration::build refuses
// for that flavor: parse_knobs writes out what it is given and does not check it.
TEST(ParseKnobs, BuilderChainOptionsInFixedOrder) {
  FinalConfig threads = multi_thread();
  threads.worker_threads = 16;
  FinalConfig paused_ignore;
  paused_ignore.unhandled_panic = UnhandledPanic::Ignore;
  // A false is written out as start_paused(false), which differs from leaving the option unset,
  // where the call is absent.
  paused_ignore.start_paused = false;
  FinalConfig all = multi_thread();
  all.unhandled_panic = UnhandledPanic::ShutdownRuntime;
  all.start_paused = true;
  all.worker_threads = 2;
  const ChainCase cases[] = {
      {"fallback", fallback_config(), "zorva :: runtime :: Builder :: new_current_thread ( )"},
      {"multi", multi_thread(), "zorva :: runtime :: Builder :: new_multi_thread ( )"},
      {"threads", threads,
       "zorva :: runtime :: Builder :: new_multi_thread ( ) . worker_threads ( 16usize )"},
      {"paused_ignore", paused_ignore,
       "zorva :: runtime :: Builder :: new_current_thread ( ) . start_paused ( false ) . "
       "unhandled_panic ( zorva :: runtime :: UnhandledPanic :: Ignore )"},
      {"all", all,
       "zorva :: runtime :: Builder :: new_multi_thread ( ) . worker_threads ( 2usize ) . "
       "start_paused ( true ) . unhandled_panic ( zorva :: runtime :: UnhandledPanic :: "
       "ShutdownRuntime )"},
  };
  for (const ChainCase& c : cases) {
    // The chain must not depend on for_test: a test function differs in its attribute and in the
    // statements before the return block.
    for (bool for_test : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (for_test ? " test" : " main"));
      TokenStream out = generate("async fn f() { x }", for_test, c.config);
      std::string block = to_debug_string(return_group(out).stream());
      EXPECT_EQ(block, std::string("return ") + c.chain +
                           " . enable_all ( ) . build ( ) . expect ( \"Failed building the "
                           "Runtime\" ) . block_on ( body ) ;");
    }
  }
}

TEST(ParseKnobs, InterpolatedValuesAtTheCallSite) {
  // async@1 fn@2 f@3 (@4/5 )@6 {@7/8 x@9 }@10
  FinalConfig config = multi_thread();
  config.worker_threads = 16;
  TokenStream out = generate("async fn f() { x }", false, config);
  expect_prefix(to_debug_string_with_spans(return_group(out).stream()),
                "return@9 zorva@9 :@9:@9 runtime@9 :@9:@9 Builder@9 :@9:@9 new_multi_thread@9 "
                "( )@9/9/9 .@9 worker_threads@9 ( 16usize@0 )@9/9/9 .@9 enable_all@9");

  FinalConfig paused;
  paused.start_paused = false;
  paused.unhandled_panic = UnhandledPanic::Ignore;
  out = generate("async fn f() { x }", false, paused);
  std::string spans = to_debug_string_with_spans(return_group(out).stream());
  // Without a crate option, zorva takes the statement's first span, 9, even inside the argument,
  // while the rest of that path is at 0.
  EXPECT_NE(spans.find(".@9 start_paused@9 ( false@0 )@9/9/9 .@9 unhandled_panic@9 ( zorva@9 "
                       ":@0:@0 runtime@0 :@0:@0 UnhandledPanic@0 :@0:@0 Ignore@0 )@9/9/9"),
            std::string::npos)
      << spans;
}

TEST(ParseKnobs, LeadingColonCratePathInEveryPlace) {
  FinalConfig config;
  config.crate_name = crate_path("::other_rt", Span{99});
  config.unhandled_panic = UnhandledPanic::Ignore;
  TokenStream out = generate("async fn f() { x }", true, config);
  std::string text = to_debug_string(out);
  EXPECT_NE(text.find("; :: other_rt :: pin ! ( body ) ;"), std::string::npos) << text;
  EXPECT_NE(text.find("{ return :: other_rt :: runtime :: Builder :: new_current_thread ( )"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("unhandled_panic ( :: other_rt :: runtime :: UnhandledPanic :: Ignore )"),
            std::string::npos)
      << text;
  std::string spans = to_debug_string_with_spans(out);
  // The crate path's own leading `::` keeps 99 with its name; the `::` that joins it to runtime is
  // generated and stands at 9.
  EXPECT_NE(spans.find("{ return@9 :@99:@99 other_rt@99 :@9:@9 runtime@9"), std::string::npos)
      << spans;
}

TEST(ParseKnobs, TestBodyTokens) {
  // Without a return type the output is an empty group at the call site.
  TokenStream out = generate("async fn f() { x }", true, FinalConfig{});
  std::string spans = to_debug_string_with_spans(out);
  EXPECT_NE(spans.find("Output@0 =@0 ( )@0/0/0 >@0>@0 =@0 body@0 ;@0 #@9"), std::string::npos)
      << spans;
  const TokenStream& body = out.back().stream();
  // let body = async { x } ; zorva :: pin ! ( body ) ; let body : … = body ;
  size_t semicolons = 0;
  // Stops before the last three trees, the attribute and the return block. Semicolons inside
  // groups are not seen, as the loop looks at top-level trees.
  for (size_t i = 0; i + 3 < body.size(); ++i) semicolons += body[i].is_punct(';') ? 1 : 0;
  EXPECT_EQ(semicolons, 3u);
  // Trees 0 to 5 are `let`, `body`, `=`, `async`, the block and `;`, so the crate name is at 6 and
  // pin at 9.
  EXPECT_EQ(to_debug_string(TokenStream({body[6], body[7], body[8], body[9]})), "zorva :: pin");
  EXPECT_EQ(body[6].span(), Span{9});

  TokenStream main = generate("async fn f() { x }", false, FinalConfig{});
  expect_prefix(to_debug_string(main.back().stream()), "let body = async { x } ; # [");
}

// Visibility, `unsafe`, the ABI, generics and the where clause pass through in their order;
// `async` goes because the generated function drives the body itself through block_on.
TEST(ParseKnobs, SignatureKeepsAllButAsync) {
  TokenStream out =
      generate("pub(crate) async unsafe extern \"C\" fn g<T: Copy>(t: T) -> T where T: Send { t }",
               false, FinalConfig{});
  std::string text = to_debug_string(out);
  expect_prefix(
      text, "pub ( crate ) unsafe extern \"C\" fn g < T : Copy > ( t : T ) -> T where T : Send { ");
}

TEST(ParseKnobs, InnerAttributesBecomeOuterOnceBeforeTheTestAttribute) {
  TokenStream out = generate("#[inline] async fn f() { #![allow(unused)] x }", true, FinalConfig{});
  std::string text = to_debug_string(out);
  expect_prefix(
      text,
      "# [ inline ] # [ allow ( unused ) ] # [ :: core :: prelude :: v1 :: test ] fn f ( ) { "
      "let body = async { x } ;");
  // First and last occurrence are the same place, so the attribute occurs once. The prefix check
  // above is needed as well: with no occurrence, both searches would give npos and agree.
  EXPECT_EQ(text.find("allow ( unused )"), text.rfind("allow ( unused )"));
}

TEST(UnhandledPanicIntoTokens, NamesTheVariantAfterTheRuntimePath) {
  // The crate path's tokens keep span 5, and what is appended to them stands at the call site.
  TokenStream path = crate_path("rt", Span{5}).tokens;
  EXPECT_EQ(to_debug_string_with_spans(unhandled_panic_into_tokens(UnhandledPanic::Ignore, path)),
            "rt@5 :@0:@0 runtime@0 :@0:@0 UnhandledPanic@0 :@0:@0 Ignore@0");
  EXPECT_EQ(to_debug_string(unhandled_panic_into_tokens(UnhandledPanic::ShutdownRuntime, path)),
            "rt :: runtime :: UnhandledPanic :: ShutdownRuntime");
}

}  // namespace
}  // namespace zm::entry
