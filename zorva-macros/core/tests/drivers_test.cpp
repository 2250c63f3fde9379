/*
 * Runs the four macro variants from argument text and item tokens to their output, and checks
 * which fault is reported, at which span, and what code comes out beside the error. run lexes the
 * arguments, shifts their spans and calls main or test; split then separates the trailing compile
 * error from the function. An item that parses is expected to yield a function even after a fault,
 * built from the fallback configuration, while one that does not parse is expected back unchanged.
 * The attribute forms that count as a test attribute are checked apart.
 */
#include "entry/drivers.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/entry.h"
#include "entry/item_fn.h"
#include "entry_test_support.h"
#include "lexer.h"

namespace zm::entry {
namespace {

TokenStream run(Macro macro, std::string_view args, const TokenStream& item) {
  TestHost host;
  TokenStream arg_tokens = lex_for_test(args);
  // Argument spans count from 1000, apart from the item's.
  TokenStream shifted;
  for (TokenTree tree : arg_tokens) {
    // Groups keep their spans. The tables look at single argument tokens, such as the 0 of
    // `worker_threads = 0`, which moves from 3 to 1003.
    if (!tree.is_group()) tree.set_span(Span{tree.span().id + 1000});
    shifted.push(tree);
  }
  // The Rt variants pass false where the plain ones pass true; with false, main without a flavor
  // is expected to fail.
  switch (macro) {
    case Macro::Main: return main(shifted, item, true, host);
    case Macro::MainRt: return main(shifted, item, false, host);
    case Macro::Test: return test(shifted, item, true, host);
    case Macro::TestRt: return test(shifted, item, false, host);
  }
  // Not reached for the four macros above; it gives the function a value on the path after the
  // switch.
  return TokenStream();
}

// The output split into the function and its trailing compile error, if any.
struct Output {
  TokenStream function;
  bool has_error = false;
  std::string message;  // the literal's text, quotes included
  Span first, last;
};

Output split(const TokenStream& out) {
  Output result;
  size_t n = out.size();
  // The error is taken to be the last eight trees: five, then `compile_error`, one more, and the
  // brace group that holds the message. The size is tested first so that the indices cannot wrap
  // round on a short output.
  if (n >= 8 && out[n - 3].is_ident("compile_error") && out[n - 1].is_group(Delimiter::Brace)) {
    result.has_error = true;
    result.message = out[n - 1].stream()[0].text();
    result.first = out[n - 8].span();
    result.last = out[n - 1].span();
    // From here n is the length of the function part, which is 0 when an empty item yields nothing
    // but the error.
    n -= 8;
  }
  for (size_t i = 0; i < n; ++i) result.function.push(out[i]);
  return result;
}

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// message is compared with the literal's text, so it is written with its quotes. Spans from 1
// belong to the item, spans from 1001 to the arguments, and 0 is the call site.
struct DriverCase {
  const char* name;
  Macro macro;
  const char* args;
  const char* item;
  const char* message;  // empty: no error
  uint32_t first;
  uint32_t last;
  const char* chain;  // the start of the builder chain in the output
};

// The flavor call followed directly by enable_all shows that no option reached the chain.
constexpr const char* kFallback = "new_current_thread ( ) . enable_all";

// Rows with two faults fix the order: `fn main(count: usize)` reports the arguments and not the
// missing `async`, and a second test attribute or an argument syntax error also goes before it. In
// `crate = "other_rt", worker_threads = 0` the tokens run from 1001 to 1007, so the zero is
// reported at 1007. That row expects zorva in the chain, as the fallback drops the valid crate
// too.
TEST(EntryDrivers, OrderOfChecks) {
  const DriverCase cases[] = {
      {"main ok", Macro::Main, "", "async fn main() { x }", "", 0, 0,
       "zorva :: runtime :: Builder :: new_multi_thread ( ) . enable_all"},
      // async@1 fn@2 main@3 (@4/5 count@6 …
      {"main with arguments", Macro::Main, "worker_threads = 0", "async fn main(count: usize) { }",
       "\"the main function cannot accept arguments\"", 3, 3, kFallback},
      {"main arguments before async", Macro::Main, "", "fn main(count: usize) { }",
       "\"the main function cannot accept arguments\"", 2, 2, kFallback},
      // fn@1
      {"missing async", Macro::Main, "", "fn main() { }",
       "\"the `async` keyword is missing from the function declaration\"", 1, 1, kFallback},
      {"other name may take parameters", Macro::Main, "", "async fn serve(port: u16) { }", "", 0, 0,
       "new_multi_thread ( ) . enable_all"},
      {"test has no parameter check", Macro::Test, "", "async fn main(count: usize) { }", "", 0, 0,
       "new_current_thread ( ) . enable_all"},
      // #@1 [@2/3 test@4 ]@5
      {"second test attribute before async", Macro::Test, "", "#[test] fn f() { }",
       "\"second test attribute is supplied, consider removing or changing the order of your "
       "test attributes\"",
       1, 2, kFallback},
      {"outer test attribute first", Macro::TestRt, "", "#[test] async fn f() { #![test] }",
       "\"second test attribute is supplied, consider removing or changing the order of your "
       "test attributes\"",
       1, 2, kFallback},
      // async@1 fn@2 f@3 (@4/5 )@6 {@7/8 #@9 !@10 [@11/12
      {"inner test attribute", Macro::Test, "", "async fn f() { #![test] }",
       "\"second test attribute is supplied, consider removing or changing the order of your "
       "test attributes\"",
       9, 11, kFallback},
      {"the emitted test attribute", Macro::Test, "",
       "#[::core::prelude::v1::test] async fn f() {}",
       "\"second test attribute is supplied, consider removing or changing the order of your "
       "test attributes\"",
       1, 2, kFallback},
      // flavor@1001 "multi_thread"@1002
      {"argument syntax before async", Macro::Main, "flavor \"multi_thread\"", "fn main() { }",
       "\"expected `,`\"", 1002, 1002, kFallback},
      // worker_threads@1001 =@1002 0@1003
      {"zero workers fall back to current thread", Macro::Main, "worker_threads = 0",
       "async fn main() { }", "\"`worker_threads` may not be 0.\"", 1003, 1003, kFallback},
      {"fallback ignores a valid crate", Macro::Main, "crate = \"other_rt\", worker_threads = 0",
       "async fn main() { x }", "\"`worker_threads` may not be 0.\"", 1007, 1007,
       "{ return zorva :: runtime :: Builder :: new_current_thread ( ) . enable_all"},
      {"main_rt default flavor", Macro::MainRt, "", "async fn main() { }",
       "\"The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
       "disabled.\"",
       0, 0, kFallback},
      {"main_rt current thread", Macro::MainRt, "flavor = \"current_thread\"",
       "async fn main() { }", "", 0, 0, "new_current_thread ( ) . enable_all"},
      {"test_rt", Macro::TestRt, "", "async fn f() { }", "", 0, 0,
       "new_current_thread ( ) . enable_all"},
      {"count in any literal form", Macro::Main, "worker_threads = 0x10", "async fn main() { }", "",
       0, 0, "new_multi_thread ( ) . worker_threads ( 16usize ) . enable_all"},
      {"count with a suffix", Macro::Main, "worker_threads = 16u8", "async fn main() { }", "", 0, 0,
       "new_multi_thread ( ) . worker_threads ( 16usize ) . enable_all"},
      {"options reach the chain", Macro::Test, "START_PAUSED = true, crate = \"rt\"",
       "async fn f() { x }", "", 0, 0,
       "rt :: runtime :: Builder :: new_current_thread ( ) . start_paused ( true ) . enable_all"},
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.name);
    Output out = split(run(c.macro, c.args, lex_for_test(c.item)));
    std::string text = to_debug_string(out.function);
    EXPECT_EQ(count(text, "compile_error"), 0u) << text;
    EXPECT_NE(text.find(c.chain), std::string::npos) << text;
    // Exactly one builder: a fault must neither suppress the function nor add a second one.
    EXPECT_EQ(count(text, "runtime :: Builder"), 1u) << text;
    bool for_test = is_test(c.macro);
    // Ending the pattern in `fn` counts the attribute directly before the function, so a test
    // attribute that the item brought along earlier does not add to the count.
    EXPECT_EQ(count(text, "# [ :: core :: prelude :: v1 :: test ] fn "), for_test ? 1u : 0u)
        << text;
    if (c.message[0] == '\0') {
      EXPECT_FALSE(out.has_error) << out.message;
      continue;
    }
    ASSERT_TRUE(out.has_error) << text;
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.first, Span{c.first});
    EXPECT_EQ(out.last, Span{c.last});
  }
}

TEST(EntryDrivers, ItemThatDoesNotParseComesBackAsReceived) {
  const char* items[] = {"struct S ;", "use a :: b ;", "async fn f ( ) ;", "async fn f ( ) { } x",
                         ""};
  for (const char* source : items) {
    for (Macro macro : {Macro::Main, Macro::Test}) {
      SCOPED_TRACE(source);
      TokenStream item = lex_for_test(source);
      // Equal text and spans could also come from rebuilt tokens; the origin numbers show that the
      // top-level trees are the received ones.
      for (size_t i = 0; i < item.size(); ++i) item[i].set_origin(static_cast<int32_t>(i));
      // Faulty arguments are not read.
      TokenStream out = run(macro, "worker_threads = 0, 1", item);
      Output parts = split(out);
      ASSERT_TRUE(parts.has_error);
      EXPECT_NE(parts.message, "\"`worker_threads` may not be 0.\"");
      // Has to be fatal, because the loop below indexes the function by the item's size.
      ASSERT_EQ(parts.function.size(), item.size());
      EXPECT_EQ(to_debug_string_with_spans(parts.function), to_debug_string_with_spans(item));
      for (size_t i = 0; i < item.size(); ++i) {
        EXPECT_EQ(parts.function[i].origin(), static_cast<int32_t>(i));
      }
    }
  }
  // async@1 fn@2 f@3 (@4/5 )@6 {@7/8 }@9 x@10
  Output leftover = split(run(Macro::Main, "", lex_for_test("async fn f ( ) { } x")));
  EXPECT_EQ(leftover.message, "\"unexpected token\"");
  EXPECT_EQ(leftover.first, Span{10});
}

struct AttrCase {
  const char* attribute;
  bool counted;
};

// Two forms count: the bare name test, and a path of four segments, core or std, prelude, one of
// any name, and test, where a leading `::` is allowed. `::test` is not the bare name, an argument
// list or a value rules the attribute out, and the length must be exact, so `core::prelude::test`
// fails.
TEST(IsTestAttribute, Forms) {
  const AttrCase cases[] = {
      {"#[test]", true},
      {"#[core::prelude::v1::test]", true},
      {"#[::core::prelude::v1::test]", true},
      {"#[std::prelude::v1::test]", true},
      {"#[core::prelude::anything::test]", true},
      {"#[::test]", false},
      {"#[test()]", false},
      {"#[test = \"x\"]", false},
      {"#[my::test]", false},
      {"#[core::prelude::test]", false},
      {"#[alloc::prelude::v1::test]", false},
      {"#[zorva::test]", false},
      {"#[core::prelude::v1::test::x]", false},
      {"#[tests]", false},
  };
  for (const AttrCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    ItemFn item;
    CompileError error;
    std::string source = std::string(c.attribute) + " fn f() {}";
    // The function has no `async`, and ItemFn::parse accepts that; the missing keyword is reported
    // by the drivers.
    ASSERT_TRUE(syn::parse_tokens(lex_for_test(source), &ItemFn::parse, item, error))
        << error.message;
    EXPECT_EQ(is_test_attribute(item.outer_attributes[0]), c.counted);
  }
  // An inner attribute counts as well, though it is kept in a list of its own.
  ItemFn inner;
  CompileError error;
  ASSERT_TRUE(syn::parse_tokens(lex_for_test("fn f() { #![test] }"), &ItemFn::parse, inner, error));
  EXPECT_TRUE(is_test_attribute(inner.inner_attributes[0]));
}

}  // namespace
}  // namespace zm::entry
