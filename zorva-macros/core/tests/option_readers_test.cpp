/*
 * Tests the readers that turn an option's literal into a number, string, path, bool or named
 * setting. `lit_of` builds the literal from source text, and the reader also gets a span and the
 * name of the option. On refusal the message must name that option, and the error must sit at the
 * span passed in, not at the literal's own. The two `from_str` readers work on plain text instead
 * and return a bare message without a span.
 */
#include "entry/option_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "entry_test_support.h"

namespace zm::entry {
namespace {

// The span the readers are handed; the literal's own tokens carry ids from 1.
constexpr Span kSpan{42};

// A literal token the parser keeps as written.
syn::Lit unrecognized_lit() {
  TokenStream tokens;
  tokens.push(TokenTree::literal("(/*ERROR*/)", Span{7}));
  return lit_of_stream(tokens);
}

void expect_error_at_span(const CompileError& error, const std::string& message) {
  EXPECT_EQ(error.message, message);
  EXPECT_EQ(error.first, kSpan);
  EXPECT_EQ(error.last, kSpan);
}

// Every token, also inside groups, carries `span`.
bool all_at(const TokenStream& tokens, Span span) {
  for (const TokenTree& tree : tokens) {
    if (tree.span() != span) return false;
    // A group carries separate spans for its opening and closing delimiter, and its contents are
    // reached only by the recursive call.
    if (tree.is_group()) {
      if (tree.span_open() != span || tree.span_close() != span) return false;
      if (!all_at(tree.stream(), span)) return false;
    }
  }
  return true;
}

// The value is an `int` so that one table type serves both enums. `value` counts only when `ok` is
// true, and `message` only when it is false.
struct FromStrCase {
  const char* text;
  bool ok;
  int value;
  const char* message;
};

// Runs `from_str` on the case's text: the value when it is taken, else the
// refusal's message.
template <class T>
void expect_from_str(bool (*from_str)(std::string_view, T&, std::string&), const FromStrCase& c) {
  // Failures inside this helper would otherwise point here without saying which row caused them.
  // The enum type `T` is deduced from the reader passed in.
  SCOPED_TRACE(c.text);
  T value{};
  std::string message;
  // A mismatch leaves only this helper, so the remaining rows of the table still run.
  ASSERT_EQ(from_str(c.text, value, message), c.ok);
  if (c.ok) {
    EXPECT_EQ(int(value), c.value);
  } else {
    EXPECT_EQ(message, c.message);
  }
}

// Names are matched exactly, including case and blanks. Three other names have messages of their
// own that point to the right one; everything else gets the general message with the input quoted
// as given. `single_threaded` falls in the second group, because only `single_thread` is known.
TEST(OptionReadersTest, RuntimeFlavorFromStr) {
  const FromStrCase cases[] = {
      {"current_thread", true, int(RuntimeFlavor::CurrentThread), ""},
      {"multi_thread", true, int(RuntimeFlavor::MultiThread), ""},
      {"single_thread", false, 0, "The single threaded runtime flavor is called `current_thread`."},
      {"basic_scheduler", false, 0,
       "The `basic_scheduler` runtime flavor has been renamed to `current_thread`."},
      {"threaded_scheduler", false, 0,
       "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`."},
      {"single_threaded", false, 0,
       "No such runtime flavor `single_threaded`. The runtime flavors are `current_thread` and "
       "`multi_thread`."},
      {"Current_Thread", false, 0,
       "No such runtime flavor `Current_Thread`. The runtime flavors are `current_thread` and "
       "`multi_thread`."},
      {" current_thread", false, 0,
       "No such runtime flavor ` current_thread`. The runtime flavors are `current_thread` and "
       "`multi_thread`."},
      {"multi_thread ", false, 0,
       "No such runtime flavor `multi_thread `. The runtime flavors are `current_thread` and "
       "`multi_thread`."},
      {"", false, 0,
       "No such runtime flavor ``. The runtime flavors are `current_thread` and `multi_thread`."},
      {"(/*ERROR*/)", false, 0,
       "No such runtime flavor `(/*ERROR*/)`. The runtime flavors are `current_thread` and "
       "`multi_thread`."},
  };
  for (const FromStrCase& c : cases) expect_from_str(runtime_flavor_from_str, c);
}

// No other spelling has a message of its own here, so a shortened name such as `shutdown` gets the
// same general message as an empty string.
TEST(OptionReadersTest, UnhandledPanicFromStr) {
  const FromStrCase cases[] = {
      {"ignore", true, int(UnhandledPanic::Ignore), ""},
      {"shutdown_runtime", true, int(UnhandledPanic::ShutdownRuntime), ""},
      {"Ignore", false, 0,
       "No such unhandled panic behavior `Ignore`. The unhandled panic behaviors are `ignore` and "
       "`shutdown_runtime`."},
      {"shutdown", false, 0,
       "No such unhandled panic behavior `shutdown`. The unhandled panic behaviors are `ignore` "
       "and `shutdown_runtime`."},
      {"", false, 0,
       "No such unhandled panic behavior ``. The unhandled panic behaviors are `ignore` and "
       "`shutdown_runtime`."},
  };
  for (const FromStrCase& c : cases) expect_from_str(unhandled_panic_from_str, c);
}

// The suffix limits nothing: `300u8` reads as 300 and `0xffff_ffff_ffff_ffffu8` as the largest
// u64. The range that matters is that of the 64-bit result, which the binary row reaches with
// sixty-four ones.
TEST(OptionReadersTest, ParseIntValues) {
  struct Case {
    const char* source;
    uint64_t value;
  };
  const Case cases[] = {
      {"4", 4},
      {"4u8", 4},
      {"4usize", 4},
      {"4i32", 4},
      {"0x10", 16},
      {"0o17", 15},
      {"0b101", 5},
      {"1_000", 1000},
      {"300u8", 300},
      {"0", 0},
      {"0x_ff_", 255},
      {"18446744073709551615", 18446744073709551615ull},
      {"0xFFFF_FFFF_FFFF_FFFF", 18446744073709551615ull},
      {"0xffff_ffff_ffff_ffffu8", 18446744073709551615ull},
      {"0b1111111111111111111111111111111111111111111111111111111111111111",
       18446744073709551615ull},
      {"0o1777777777777777777777", 18446744073709551615ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // None of the rows expects 7, so a value that was never stored shows up.
    uint64_t value = 7;
    CompileError error;
    ASSERT_TRUE(parse_int(lit_of(c.source), kSpan, "worker_threads", value, error))
        << error.message;
    EXPECT_EQ(value, c.value);
  }
}

// There are three refusals. An integer above the range and one with a minus each add a reason to
// the message, while a literal of another kind gets none. The minus is met before the size, so
// `-18446744073709551616` is an invalid digit and not too large. `-1.5` is a float and so fails by
// its kind.
TEST(OptionReadersTest, ParseIntRefusals) {
  const char* too_large =
      "Failed to parse value of `worker_threads` as integer: number too large to fit in target "
      "type";
  const char* negative =
      "Failed to parse value of `worker_threads` as integer: invalid digit found in string";
  const char* kind = "Failed to parse value of `worker_threads` as integer.";
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"18446744073709551616", too_large},
      {"18446744073709551616u8", too_large},
      {"0x1_0000_0000_0000_0000", too_large},
      {"0b10000000000000000000000000000000000000000000000000000000000000000", too_large},
      {"99999999999999999999999999999999999999", too_large},
      {"-1", negative},
      {"-0", negative},
      {"-18446744073709551616", negative},
      {"\"4\"", kind},
      {"4.0", kind},
      {"1e3", kind},
      {"-1.5", kind},
      {"'4'", kind},
      {"b'4'", kind},
      {"true", kind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    uint64_t value = 7;
    CompileError error;
    ASSERT_FALSE(parse_int(lit_of(c.source), kSpan, "worker_threads", value, error));
    expect_error_at_span(error, c.message);
  }
}

// The name is put into the message as passed, and this one contains a blank to show that it need
// not be an identifier.
TEST(OptionReadersTest, ParseIntNamesTheField) {
  uint64_t value = 0;
  CompileError error;
  ASSERT_FALSE(parse_int(lit_of("-1"), kSpan, "other name", value, error));
  expect_error_at_span(error,
                       "Failed to parse value of `other name` as integer: invalid digit found in "
                       "string");
}

// Escapes are resolved, so `"multi\x5fthread"` equals the plain spelling, but a raw string keeps
// `\x5f` as four characters. Blanks are not trimmed: `" current_thread"` passes here with its
// leading blank, and it is `runtime_flavor_from_str` that turns such text down.
TEST(OptionReadersTest, ParseStringValues) {
  struct Case {
    const char* source;
    const char* value;
  };
  const Case cases[] = {
      {"\"multi_thread\"", "multi_thread"},       {"r\"multi_thread\"", "multi_thread"},
      {"r#\"multi_thread\"#", "multi_thread"},    {"r#\"a\"b\"#", "a\"b"},
      {"\"multi\\x5fthread\"", "multi_thread"},   {"\"multi_\\u{74}hread\"", "multi_thread"},
      {"\"multi_thread\"x", "multi_thread"},      {"\"\"", ""},
      {"\" current_thread\"", " current_thread"}, {"r\"a\\x5fb\"", "a\\x5fb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string value;
    CompileError error;
    ASSERT_TRUE(parse_string(lit_of(c.source), kSpan, "flavor", value, error)) << error.message;
    EXPECT_EQ(value, c.value);
  }

  std::string value;
  CompileError error;
  // A literal the parser could not classify is returned as its own text instead of being refused.
  // The flavor reader then quotes it in its message, as the matching row in its table shows.
  ASSERT_TRUE(parse_string(unrecognized_lit(), kSpan, "flavor", value, error));
  EXPECT_EQ(value, "(/*ERROR*/)");
}

// Byte and C strings are refused although their content reads the same, since the kind of the
// literal decides.
TEST(OptionReadersTest, ParseStringRefusals) {
  const char* sources[] = {
      "5",   "-5",   "b\"multi_thread\"", "br\"multi_thread\"", "c\"multi_thread\"", "'m'", "b'm'",
      "1.5", "false"};
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    std::string value;
    CompileError error;
    ASSERT_FALSE(parse_string(lit_of(source), kSpan, "flavor", value, error));
    expect_error_at_span(error, "Failed to parse value of `flavor` as string.");
  }
}

// The path is read from the string's value, not from its source text, so `"zorva\x3a\x3art"` has
// become `zorva::rt` before it is split into tokens. Blanks between tokens do not matter. In the
// expected text `>::` has no gap because the `>` is directly followed by another punct and is
// Joint.
TEST(OptionReadersTest, ParsePathValues) {
  struct Case {
    const char* source;
    const char* tokens;
  };
  const Case cases[] = {
      {"\"zorva\"", "zorva"},
      {"\"::zorva\"", ":: zorva"},
      {"\"crate::zorva\"", "crate :: zorva"},
      {"\"self::rt\"", "self :: rt"},
      {"\"super::super::rt\"", "super :: super :: rt"},
      {"\"Self\"", "Self"},
      {"\" zorva \"", "zorva"},
      {"\"  ::  a  ::  b  \"", ":: a :: b"},
      {"\"a::b<T>\"", "a :: b < T >"},
      {"\"a::b::<T>\"", "a :: b ::< T >"},
      {"\"a::b<Vec<u8>>\"", "a :: b < Vec < u8 >>"},
      {"\"r#zorva\"", "r#zorva"},
      {"\"a<Fn(A) -> B>\"", "a < Fn ( A ) -> B >"},
      {"\"a::b<(T, U)>::c\"", "a :: b < ( T , U ) >:: c"},
      {"r\"zorva::rt\"", "zorva :: rt"},
      {"\"zorva\\x3a\\x3art\"", "zorva :: rt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syn::Path path;
    CompileError error;
    ASSERT_TRUE(parse_path(lit_of(c.source), kSpan, "crate", path, error)) << error.message;
    EXPECT_EQ(to_debug_string(path.tokens), c.tokens);
    // The tokens come from text inside the literal, so each must be given the caller's span, also
    // those within groups such as `(T, U)`.
    EXPECT_TRUE(all_at(path.tokens, kSpan)) << to_debug_string_with_spans(path.tokens);
  }
}

// The message quotes the string's value without escaping it, so the value `a"b` appears as
// `"a"b"`. A suffix spoils a string whose content is a good path, and the message leaves the
// suffix out. Parenthesised arguments are refused on the path itself, as in `Fn(A) -> B`, though
// they are accepted inside angle brackets. Literals that are not strings get the short message
// with no value.
TEST(OptionReadersTest, ParsePathRefusals) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"\"\"", "Failed to parse value of `crate` as path: \"\""},
      {"\"  \"", "Failed to parse value of `crate` as path: \"  \""},
      {"\"a b\"", "Failed to parse value of `crate` as path: \"a b\""},
      {"\"zorva::\"", "Failed to parse value of `crate` as path: \"zorva::\""},
      {"\"zorva;\"", "Failed to parse value of `crate` as path: \"zorva;\""},
      {"\"zorva!\"", "Failed to parse value of `crate` as path: \"zorva!\""},
      {"\"zorva\"x", "Failed to parse value of `crate` as path: \"zorva\""},
      {"r\"zorva\"x", "Failed to parse value of `crate` as path: \"zorva\""},
      {"\"a\\\"b\"", "Failed to parse value of `crate` as path: \"a\"b\""},
      {"\"match\"", "Failed to parse value of `crate` as path: \"match\""},
      {"\"zorva::fn\"", "Failed to parse value of `crate` as path: \"zorva::fn\""},
      {"\"1\"", "Failed to parse value of `crate` as path: \"1\""},
      {"\"a)\"", "Failed to parse value of `crate` as path: \"a)\""},
      {"\"\\\"\"", "Failed to parse value of `crate` as path: \"\"\""},
      {"\"a<T\"", "Failed to parse value of `crate` as path: \"a<T\""},
      {"\"::\"", "Failed to parse value of `crate` as path: \"::\""},
      {"\"zorva()\"", "Failed to parse value of `crate` as path: \"zorva()\""},
      {"\"Fn(A) -> B\"", "Failed to parse value of `crate` as path: \"Fn(A) -> B\""},
      {"\"a::b(c)\"", "Failed to parse value of `crate` as path: \"a::b(c)\""},
      {"\"<T as a>::b\"", "Failed to parse value of `crate` as path: \"<T as a>::b\""},
      {"5", "Failed to parse value of `crate` as path."},
      {"true", "Failed to parse value of `crate` as path."},
      {"b\"zorva\"", "Failed to parse value of `crate` as path."},
      {"'z'", "Failed to parse value of `crate` as path."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syn::Path path;
    CompileError error;
    ASSERT_FALSE(parse_path(lit_of(c.source), kSpan, "crate", path, error));
    expect_error_at_span(error, c.message);
  }

  syn::Path path;
  CompileError error;
  // Unlike `parse_string`, which hands this literal's text back, the path reader treats it as not
  // being a string and uses the short message.
  ASSERT_FALSE(parse_path(unrecognized_lit(), kSpan, "crate", path, error));
  expect_error_at_span(error, "Failed to parse value of `crate` as path.");
}

// Only the bare words count: the string `"true"` and the numbers 1 and 0 are refused, not
// converted.
TEST(OptionReadersTest, ParseBool) {
  struct Case {
    const char* source;
    bool ok;
    bool value;
  };
  const Case cases[] = {
      {"true", true, true}, {"false", true, false}, {"\"true\"", false, false},
      {"1", false, false},  {"-1", false, false},   {"0", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Starting from the opposite of the expected value means that a reader which returns true
    // without storing anything fails for both `true` and `false`.
    bool value = !c.value;
    CompileError error;
    ASSERT_EQ(parse_bool(lit_of(c.source), kSpan, "start_paused", value, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    } else {
      expect_error_at_span(error, "Failed to parse value of `start_paused` as bool.");
    }
  }
}

}  // namespace
}  // namespace zm::entry
