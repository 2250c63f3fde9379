/*
 * Checks how Configuration turns option literals into a FinalConfig or an error. Options go one at
 * a time to the setter that matches their name, each with a span; the first setter that fails ends
 * the run, and if none fails, build compares the options with the flavor and with what the macro
 * allows. Either outcome is reduced to one string, so a table can hold options and result side by
 * side. Further tests cover a setter called again after a failure, a literal kept as written by
 * the parser, and build called twice.
 */
#include "entry/configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_test_support.h"
#include "syntax/parse_input.h"

namespace zm::entry {
namespace {

// The macro decides two things: whether it is a test, which sets the default flavor and the name
// shown in messages, and whether multi_thread may be used. MainRt and TestRt are the variants that
// may not use it.
Configuration make(Macro macro) {
  return Configuration(is_test(macro), allows_multi_thread(macro));
}

// literal is source text, so a string value carries its own quotes: "\"multi_thread\"" is a
// string, while "5" is a number.
struct Option {
  const char* name;
  const char* literal;
};

// The i-th option's literal is handed over at span 10 + i.
Span option_span(size_t i) { return Span{uint32_t(10 + i)}; }

// Picks the setter by the option's written name and passes on its result; error is filled when a
// setter returns false. Moving the literal in several places is fine because each branch returns.
bool set(Configuration& config, const Option& option, Span span, CompileError& error) {
  std::string name = option.name;
  syn::Lit lit = lit_of(option.literal);
  if (name == "flavor") return config.set_flavor(std::move(lit), span, error);
  if (name == "worker_threads") return config.set_worker_threads(std::move(lit), span, error);
  if (name == "start_paused") return config.set_start_paused(std::move(lit), span, error);
  if (name == "crate") return config.set_crate_name(std::move(lit), span, error);
  if (name == "unhandled_panic") return config.set_unhandled_panic(std::move(lit), span, error);
  // Reached by a misspelled name in a table. ADD_FAILURE does not stop the test, so false is
  // returned to end the run as well; error is left as it came in.
  ADD_FAILURE() << "no setter " << name;
  return false;
}

// The configuration's result, or the error as "message @span".
std::string run(Macro macro, const std::vector<Option>& options) {
  Configuration config = make(macro);
  CompileError error;
  // Setters run in the order written, so of two bad options the earlier is reported.
  // `worker_threads = 0` followed by `flavor = 5` gives the message about the zero, and the
  // reverse order gives the one about flavor, both at 10.
  for (size_t i = 0; i < options.size(); ++i) {
    if (!set(config, options[i], option_span(i), error)) {
      // The string has room for one span, so first and last must be equal before first is printed.
      EXPECT_EQ(error.first, error.last);
      return error.message + " @" + std::to_string(error.first.id);
    }
  }
  FinalConfig out;
  // build runs after the setters have accepted their values. That is why `worker_threads = 0` on
  // MainRt reports the zero and not the disabled feature.
  if (!config.build(out, error)) {
    EXPECT_EQ(error.first, error.last);
    return error.message + " @" + std::to_string(error.first.id);
  }
  return describe(out);
}

// options may be empty and may repeat a name. result has the form that run returns: @10 points at
// the first option's literal, @11 at the second.
struct Case {
  Macro macro;
  std::vector<Option> options;
  const char* result;
};

// Expected at 0, the call site, because no flavor was written that the message could point at.
// Other options that are present do not lend it their span.
const char* const kDefaultMulti =
    "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
    "disabled. @0";
// Stands at 0 too, although here the flavor's literal has a span of its own.
const char* const kMultiFeature =
    "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature. @0";

// build looks at the flavor's availability first, so MainRt with start_paused reports the feature
// and not the option. After that, an option that does not suit the flavor is refused at its own
// literal, and start_paused comes before unhandled_panic even when written after it.
// worker_threads needs multi_thread while the other two need current_thread, so it cannot clash
// together with them. Being set is enough to be refused, whatever the value: `start_paused =
// false` fails on multi_thread as well.
TEST(ConfigurationTest, Build) {
  // The rows also rest on rules of the setters. Flavor names are case-sensitive and compared after
  // escapes are decoded, so `multi\x5fthread` is multi_thread. worker_threads takes values up to
  // 18446744073709551615, the largest that 64 bits hold. A repeat is refused before its literal is
  // looked at, so a second flavor of 5 reports the repeat and not the wrong type.
  const Case cases[] = {
      // No options.
      {Macro::Main, {}, "multi_thread"},
      {Macro::Test, {}, "current_thread"},
      {Macro::MainRt, {}, kDefaultMulti},
      {Macro::TestRt, {}, "current_thread"},
      // The flavor and its availability.
      {Macro::Main, {{"flavor", "\"multi_thread\""}}, "multi_thread"},
      {Macro::Main, {{"flavor", "\"current_thread\""}}, "current_thread"},
      {Macro::Test, {{"flavor", "\"multi_thread\""}}, "multi_thread"},
      {Macro::MainRt, {{"flavor", "\"multi_thread\""}}, kMultiFeature},
      {Macro::TestRt, {{"flavor", "\"multi_thread\""}}, kMultiFeature},
      {Macro::MainRt, {{"flavor", "\"current_thread\""}}, "current_thread"},
      {Macro::TestRt, {{"flavor", "\"current_thread\""}}, "current_thread"},
      // Worker threads.
      {Macro::Test,
       {{"worker_threads", "2"}},
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[zorva::test(flavor = \"multi_thread\")]` @10"},
      {Macro::TestRt,
       {{"worker_threads", "2"}},
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[zorva::test(flavor = \"multi_thread\")]` @10"},
      {Macro::MainRt, {{"worker_threads", "2"}}, kDefaultMulti},
      {Macro::Main, {{"worker_threads", "4"}}, "multi_thread workers=4"},
      {Macro::Main,
       {{"worker_threads", "4"}, {"flavor", "\"multi_thread\""}},
       "multi_thread workers=4"},
      {Macro::Main,
       {{"flavor", "\"multi_thread\""}, {"worker_threads", "4"}},
       "multi_thread workers=4"},
      {Macro::Main,
       {{"worker_threads", "18446744073709551615"}},
       "multi_thread workers=18446744073709551615"},
      {Macro::Main,
       {{"worker_threads", "4"}, {"flavor", "\"current_thread\""}},
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"multi_thread\")]` @10"},
      {Macro::Main,
       {{"flavor", "\"current_thread\""}, {"worker_threads", "4"}},
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"multi_thread\")]` @11"},
      {Macro::MainRt, {{"flavor", "\"multi_thread\""}, {"worker_threads", "4"}}, kMultiFeature},
      // Start paused.
      {Macro::Main,
       {{"start_paused", "true"}},
       "The `start_paused` option requires the `current_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"current_thread\")]` @10"},
      {Macro::Test,
       {{"flavor", "\"multi_thread\""}, {"start_paused", "false"}},
       "The `start_paused` option requires the `current_thread` runtime flavor. Use "
       "`#[zorva::test(flavor = \"current_thread\")]` @11"},
      {Macro::Main,
       {{"start_paused", "true"}, {"flavor", "\"current_thread\""}},
       "current_thread paused=true"},
      {Macro::Main,
       {{"flavor", "\"current_thread\""}, {"start_paused", "true"}},
       "current_thread paused=true"},
      {Macro::Test, {{"start_paused", "false"}}, "current_thread paused=false"},
      {Macro::MainRt, {{"start_paused", "true"}}, kDefaultMulti},
      // Unhandled panic.
      {Macro::Main,
       {{"unhandled_panic", "\"ignore\""}},
       "The `unhandled_panic` option requires the `current_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"current_thread\")]` @10"},
      {Macro::Test, {{"unhandled_panic", "\"ignore\""}}, "current_thread panic=ignore"},
      {Macro::TestRt,
       {{"unhandled_panic", "\"shutdown_runtime\""}},
       "current_thread panic=shutdown_runtime"},
      // The fixed order of build's checks, whatever the order written.
      {Macro::Main,
       {{"unhandled_panic", "\"ignore\""}, {"start_paused", "true"}},
       "The `start_paused` option requires the `current_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"current_thread\")]` @11"},
      {Macro::Main,
       {{"flavor", "\"current_thread\""}, {"start_paused", "true"}, {"worker_threads", "2"}},
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[zorva::main(flavor = \"multi_thread\")]` @12"},
      {Macro::MainRt, {{"unhandled_panic", "\"ignore\""}, {"start_paused", "true"}}, kDefaultMulti},
      // Everything at once.
      {Macro::Test,
       {{"crate", "\"other_rt\""},
        {"unhandled_panic", "\"shutdown_runtime\""},
        {"start_paused", "true"}},
       "current_thread paused=true panic=shutdown_runtime crate=other_rt@10"},
      {Macro::Main,
       {{"worker_threads", "8"}, {"crate", "\"::a::b\""}},
       "multi_thread workers=8 crate=:@11:@11 a@11 :@11:@11 b@11"},
      // Setter errors win over build's, in the order written.
      {Macro::MainRt, {{"worker_threads", "0"}}, "`worker_threads` may not be 0. @10"},
      {Macro::Test, {{"worker_threads", "0"}}, "`worker_threads` may not be 0. @10"},
      {Macro::Main,
       {{"start_paused", "true"}, {"worker_threads", "0"}},
       "`worker_threads` may not be 0. @11"},
      {Macro::Main,
       {{"flavor", "5"}, {"worker_threads", "0"}},
       "Failed to parse value of `flavor` as string. @10"},
      {Macro::Main,
       {{"worker_threads", "0"}, {"flavor", "5"}},
       "`worker_threads` may not be 0. @10"},
      // Repeats fail at the second literal without reading it.
      {Macro::Main,
       {{"flavor", "\"current_thread\""}, {"flavor", "5"}},
       "`flavor` set multiple times. @11"},
      {Macro::Main,
       {{"flavor", "\"current_thread\""}, {"flavor", "\"multi_thread\""}},
       "`flavor` set multiple times. @11"},
      {Macro::Main,
       {{"worker_threads", "2"}, {"worker_threads", "-1"}},
       "`worker_threads` set multiple times. @11"},
      {Macro::Main,
       {{"start_paused", "true"}, {"start_paused", "\"x\""}},
       "`start_paused` set multiple times. @11"},
      {Macro::Main,
       {{"crate", "\"other_rt\""}, {"crate", "\"other_rt\""}},
       "`crate` set multiple times. @11"},
      {Macro::Main,
       {{"unhandled_panic", "\"ignore\""}, {"unhandled_panic", "1"}},
       "`unhandled_panic` set multiple times. @11"},
      // Messages of the readers and conversions, at the literal's span.
      {Macro::Main,
       {{"flavor", "\"Current_Thread\""}},
       "No such runtime flavor `Current_Thread`. The runtime flavors are `current_thread` and "
       "`multi_thread`. @10"},
      {Macro::Main,
       {{"flavor", "\"single_thread\""}},
       "The single threaded runtime flavor is called `current_thread`. @10"},
      {Macro::Main,
       {{"flavor", "\"basic_scheduler\""}},
       "The `basic_scheduler` runtime flavor has been renamed to `current_thread`. @10"},
      {Macro::Main,
       {{"flavor", "\"threaded_scheduler\""}},
       "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`. @10"},
      {Macro::Main, {{"flavor", "'x'"}}, "Failed to parse value of `flavor` as string. @10"},
      {Macro::Main, {{"flavor", "\"multi\\x5fthread\""}}, "multi_thread"},
      {Macro::Test,
       {{"unhandled_panic", "\"Ignore\""}},
       "No such unhandled panic behavior `Ignore`. The unhandled panic behaviors are `ignore` "
       "and `shutdown_runtime`. @10"},
      {Macro::Test,
       {{"unhandled_panic", "true"}},
       "Failed to parse value of `unhandled_panic` as string. @10"},
      {Macro::Main,
       {{"worker_threads", "-1"}},
       "Failed to parse value of `worker_threads` as integer: invalid digit found in string @10"},
      {Macro::Main,
       {{"worker_threads", "\"4\""}},
       "Failed to parse value of `worker_threads` as integer. @10"},
      {Macro::Test,
       {{"start_paused", "1"}},
       "Failed to parse value of `start_paused` as bool. @10"},
      {Macro::Main,
       {{"crate", "\"zorva\"x"}},
       "Failed to parse value of `crate` as path: \"zorva\" @10"},
      {Macro::Main, {{"crate", "5"}}, "Failed to parse value of `crate` as path. @10"},
  };
  for (const Case& c : cases) {
    // Rows have no name of their own, so a failing one is told by the macro's enum number and its
    // options.
    std::string trace = "macro " + std::to_string(int(c.macro)) + ":";
    for (const Option& option : c.options) {
      trace += std::string(" ") + option.name + " = " + option.literal;
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(run(c.macro, c.options), c.result);
  }
}

// Main and MainRt share a name, as do Test and TestRt, so a message does not tell which variant
// produced it.
TEST(ConfigurationTest, MacroName) {
  EXPECT_EQ(make(Macro::Main).macro_name(), "zorva::main");
  EXPECT_EQ(make(Macro::MainRt).macro_name(), "zorva::main");
  EXPECT_EQ(make(Macro::Test).macro_name(), "zorva::test");
  EXPECT_EQ(make(Macro::TestRt).macro_name(), "zorva::test");
}

// A refused value leaves the option unset: a good value after it is taken.
TEST(ConfigurationTest, FailedSetterLeavesOptionUnset) {
  // bad and good set the same option, and result is what describe gives when good is the only
  // setting that took effect.
  struct Pair {
    Macro macro;
    Option bad;
    Option good;
    const char* result;
  };
  // The bad values fail for different reasons: 5 is not a string, 0 and `single_thread` have the
  // right type but are refused, and `a b` is not a path. If one of them counted as a first
  // setting, the good value would be reported as a repeat.
  const Pair pairs[] = {
      {Macro::Test, {"flavor", "5"}, {"flavor", "\"current_thread\""}, "current_thread"},
      {Macro::Test,
       {"flavor", "\"single_thread\""},
       {"flavor", "\"current_thread\""},
       "current_thread"},
      {Macro::Main, {"worker_threads", "0"}, {"worker_threads", "3"}, "multi_thread workers=3"},
      {Macro::Main, {"worker_threads", "true"}, {"worker_threads", "3"}, "multi_thread workers=3"},
      {Macro::Test, {"start_paused", "1"}, {"start_paused", "true"}, "current_thread paused=true"},
      {Macro::Test, {"crate", "\"a b\""}, {"crate", "\"rt\""}, "current_thread crate=rt@2"},
      {Macro::Test,
       {"unhandled_panic", "\"x\""},
       {"unhandled_panic", "\"ignore\""},
       "current_thread panic=ignore"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.bad.name) + " = " + p.bad.literal);
    Configuration config = make(p.macro);
    CompileError error;
    // Spans 1 and 2 tell the two calls apart: the crate row expects rt@2, the span of the accepted
    // literal.
    EXPECT_FALSE(set(config, p.bad, Span{1}, error));
    // error still holds the message about the bad value here, so success has to be read from the
    // return value and not from error.
    ASSERT_TRUE(set(config, p.good, Span{2}, error)) << error.message;
    FinalConfig out;
    ASSERT_TRUE(config.build(out, error)) << error.message;
    EXPECT_EQ(describe(out), p.result);
  }
}

// A literal the parser keeps as written reaches the conversion as its text.
TEST(ConfigurationTest, UnrecognizedLiteralReachesConversion) {
  TokenStream tokens;
  // The token's own span, 3, differs from the 8 and 9 given to the setters below, so the checks
  // show that errors use the span passed in and not the literal's.
  tokens.push(TokenTree::literal("(/*ERROR*/)", Span{3}));
  syn::Lit lit;
  CompileError error;
  ASSERT_TRUE(syn::parse_tokens(tokens, syn::parse_lit, lit, error)) << error.message;
  Configuration config = make(Macro::Main);
  // lit is not moved, because set_unhandled_panic needs it again.
  ASSERT_FALSE(config.set_flavor(lit, Span{8}, error));
  EXPECT_EQ(error.message,
            "No such runtime flavor `(/*ERROR*/)`. The runtime flavors are `current_thread` and "
            "`multi_thread`.");
  EXPECT_EQ(error.first, Span{8});
  EXPECT_EQ(error.last, Span{8});
  // The same error object is used again, so the new message and span must replace those left by
  // set_flavor.
  ASSERT_FALSE(config.set_unhandled_panic(lit, Span{9}, error));
  EXPECT_EQ(error.message,
            "No such unhandled panic behavior `(/*ERROR*/)`. The unhandled panic behaviors are "
            "`ignore` and `shutdown_runtime`.");
  EXPECT_EQ(error.first, Span{9});
}

// build only reads: it can run twice, and the result owns its path.
TEST(ConfigurationTest, BuildLeavesConfigurationAsItWas) {
  Configuration config = make(Macro::Main);
  CompileError error;
  ASSERT_TRUE(config.set_crate_name(lit_of("\"a::b\""), Span{5}, error));
  FinalConfig first;
  ASSERT_TRUE(config.build(first, error));
  FinalConfig second;
  // Had the first call moved the crate path out of the configuration, this result would lack it
  // and the descriptions would differ.
  ASSERT_TRUE(config.build(second, error));
  // The tokens of the path, `::` included, take the span given with the literal, 5.
  EXPECT_EQ(describe(first), "multi_thread crate=a@5 :@5:@5 b@5");
  EXPECT_EQ(describe(second), describe(first));
}

}  // namespace
}  // namespace zm::entry
