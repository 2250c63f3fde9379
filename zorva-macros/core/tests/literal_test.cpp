/*
 * Tests the functions that work on the text of a single literal: finding its kind, value and
 * suffix, and writing a string as a literal. Integers are read in two steps that are tested apart
 * and then together: `integer_decimal` turns any base into decimal text of any length, and
 * `parse_u64` applies the range and sign rules to that text. Where a reader refuses its input,
 * several tests also check that the output argument keeps its old value.
 */
#include "literal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zm {
namespace {

// `Verbatim` is the answer for text that is not exactly one valid literal, including the empty
// string, a trailing blank or two strings in a row. One minus directly before a number is
// accepted, but not a second minus, a blank after it, or a minus before a string. `0x1f32` is an
// integer because `f32` reads as hex digits, while `1f32` is a float.
TEST(LiteralTest, Kinds) {
  const struct {
    const char* text;
    LitKind kind;
  } cases[] = {
      {"\"a\"", LitKind::Str},
      {"r\"a\"", LitKind::Str},
      {"r#\"a\"b\"#", LitKind::Str},
      {"\"multi_thread\"x", LitKind::Str},
      {"b\"a\"", LitKind::ByteStr},
      {"br#\"a\"#", LitKind::ByteStr},
      {"c\"a\"", LitKind::CStr},
      {"cr\"a\"", LitKind::CStr},
      {"b'x'", LitKind::Byte},
      {"'x'", LitKind::Char},
      {"'\\u{1F600}'", LitKind::Char},
      {"4", LitKind::Int},
      {"4u8", LitKind::Int},
      {"0x10", LitKind::Int},
      {"0o17", LitKind::Int},
      {"0b101", LitKind::Int},
      {"1_000", LitKind::Int},
      {"0x1f32", LitKind::Int},
      {"-4", LitKind::Int},
      {"-0", LitKind::Int},
      {"1.5", LitKind::Float},
      {"1e3", LitKind::Float},
      {"4.0", LitKind::Float},
      {"1.", LitKind::Float},
      {"1f32", LitKind::Float},
      {"1f64", LitKind::Float},
      {"1.0f32", LitKind::Float},
      {"-1.5", LitKind::Float},
      {"true", LitKind::Bool},
      {"false", LitKind::Bool},
      {"(/*ERROR*/)", LitKind::Verbatim},
      {"", LitKind::Verbatim},
      {"-", LitKind::Verbatim},
      {"--4", LitKind::Verbatim},
      {"-\"a\"", LitKind::Verbatim},
      {"- 4", LitKind::Verbatim},
      {"4 ", LitKind::Verbatim},
      {"\"a\" \"b\"", LitKind::Verbatim},
      {"x", LitKind::Verbatim},
      {"True", LitKind::Verbatim},
      {"\"a", LitKind::Verbatim},
      {"0x", LitKind::Verbatim},
      {"0b2", LitKind::Verbatim},
      {"1e", LitKind::Verbatim},
      {"'ab'", LitKind::Verbatim},
      {"\"\\q\"", LitKind::Verbatim},
      {"1.foo", LitKind::Verbatim},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(literal_kind(c.text), c.kind) << c.text;
  }
}

// The value is the content after escapes are resolved, with quotes, prefix and suffix dropped. Raw
// strings keep their backslashes, so `r"\n"` gives two characters. A backslash at the end of a
// line removes the line break and the blanks that follow, which turns that row into `ab`.
TEST(LiteralTest, StringValues) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"\"multi_thread\"", "multi_thread"},
      {"r\"multi_thread\"", "multi_thread"},
      {"\"multi\\x5fthread\"", "multi_thread"},
      {"\"multi_thread\"x", "multi_thread"},
      {"\"\"", ""},
      {"\"a\\\"b\"", "a\"b"},
      {"\"\\n\\r\\t\\\\\\'\\\"\"", "\n\r\t\\'\""},
      {"\"\\x41\\x7f\"", "A\x7f"},
      {"\"\\u{e9}\\u{1F600}\\u{10_FFFF}\"", "\u00e9\U0001F600\U0010FFFF"},
      {"\"a\\\n   \t b\"", "ab"},
      {"\"a\nb\"", "a\nb"},
      {"\"caf\u00e9\"", "caf\u00e9"},
      {"r\"\\n\"", "\\n"},
      {"r#\"a\"b\"#", "a\"b"},
      {"r##\"a\"#b\"##", "a\"#b"},
      {"r#\"x\"#suffix", "x"},
  };
  for (const auto& c : cases) {
    std::string value;
    ASSERT_TRUE(string_value(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // The NUL of `\0` is part of the value.
  std::string value;
  ASSERT_TRUE(string_value("\"a\\0b\"", value));
  // The length is given explicitly because building from a plain C string would stop at the NUL
  // and compare against `a`. For the same reason this case cannot be a row of the table above.
  EXPECT_EQ(value, std::string("a\0b", 3));
}

TEST(LiteralTest, StringValueRefusesOtherText) {
  const char* cases[] = {
      "b\"a\"",    "c\"a\"",        "'a'",    "4",       "true",        "\"a",
      "\"\\x80\"", "\"\\u{D800}\"", "\"a\" ", "r#\"a\"", "(/*ERROR*/)", "",
  };
  for (const char* text : cases) {
    // The preset text shows whether a refusal touched the output, which must stay as the caller
    // left it.
    std::string value = "unchanged";
    EXPECT_FALSE(string_value(text, value)) << text;
    EXPECT_EQ(value, "unchanged") << text;
  }
}

// What counts as a suffix depends on the digits before it. In `0xffu8` the `u` is no hex digit and
// starts the suffix, but `0x1f32` is digits to the end. An underscore after digits belongs to the
// number, so `1_000_u32` yields `u32`, whereas a string's suffix `_s` keeps it. Text without a
// suffix, and text that is no literal, give an empty one.
TEST(LiteralTest, Suffixes) {
  const struct {
    const char* text;
    const char* suffix;
  } cases[] = {
      {"4u8", "u8"},    {"4usize", "usize"},  {"4", ""},           {"0x1f32", ""},
      {"0xffu8", "u8"}, {"1f32", "f32"},      {"1.5e3f64", "f64"}, {"1.", ""},
      {"\"a\"x", "x"},  {"r#\"a\"#_s", "_s"}, {"b'a'u", "u"},      {"'c'suf", "suf"},
      {"-4i32", "i32"}, {"1_000_u32", "u32"}, {"true", ""},        {"(/*ERROR*/)", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(literal_suffix(c.text), c.suffix) << c.text;
  }
}

// The result is text, so it can pass the range of any integer type, and the suffix is dropped
// without a range check: `300u8` gives `300`. `0x1f32` is 4096 + 3840 + 48 + 2 = 7986. Leading
// zeros go but the sign stays even on zero, so `-00` becomes `-0`.
TEST(LiteralTest, IntegerDecimal) {
  const struct {
    const char* text;
    const char* decimal;
  } cases[] = {
      {"4", "4"},
      {"4u8", "4"},
      {"4usize", "4"},
      {"300u8", "300"},
      {"0x10", "16"},
      {"0o17", "15"},
      {"0b101", "5"},
      {"1_000", "1000"},
      {"0", "0"},
      {"007", "7"},
      {"0x_ff_u8", "255"},
      {"0b1f32", "1"},
      {"0x1f32", "7986"},
      {"18446744073709551615", "18446744073709551615"},
      {"0xFFFF_FFFF_FFFF_FFFF", "18446744073709551615"},
      {"18446744073709551616", "18446744073709551616"},
      {"0x1_0000_0000_0000_0000", "18446744073709551616"},
      {"0o2000000000000000000000", "18446744073709551616"},
      {"340282366920938463463374607431768211455u128", "340282366920938463463374607431768211455"},
      {"0xffffffffffffffffffffffffffffffffffff", "22300745198530623141535718272648361505980415"},
      {"-1", "-1"},
      {"-0", "-0"},
      {"-00", "-0"},
      {"-0x10", "-16"},
  };
  for (const auto& c : cases) {
    std::string decimal;
    ASSERT_TRUE(integer_decimal(c.text, decimal)) << c.text;
    EXPECT_EQ(decimal, c.decimal) << c.text;
  }
  // Floats are refused by their form and not by their value, so `4.0` and `1e3` fail although they
  // are whole numbers.
  const char* refused[] = {"1.5",  "1e3", "1f32", "4.0", "\"4\"", "'4'",
                           "true", "-",   "0x",   "",    "4 "};
  for (const char* text : refused) {
    std::string decimal = "unchanged";
    EXPECT_FALSE(integer_decimal(text, decimal)) << text;
    EXPECT_EQ(decimal, "unchanged") << text;
  }
}

// A reading of decimal text as u64: the value, or the reader's error text.
struct U64Case {
  const char* text;
  bool ok;
  uint64_t value;
  const char* error;
};

// `c.text` serves only as the label in failures; the text that is parsed comes in `decimal`,
// because one caller converts the literal first.
void expect_u64(const U64Case& c, std::string_view decimal) {
  // No row expects 77, so a reader that reports success without storing a value is caught.
  uint64_t value = 77;
  std::string error;
  EXPECT_EQ(parse_u64(decimal, value, error), c.ok) << c.text;
  if (c.ok) {
    EXPECT_EQ(value, c.value) << c.text;
  } else {
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// One leading plus is allowed, but a minus is an invalid digit even in `-0`. The digits are judged
// from left to right: in the row of twenty nines followed by `x`, the number overflows before the
// `x` is reached, so the message is about size.
TEST(LiteralTest, ParseU64) {
  const U64Case cases[] = {
      {"0", true, 0, ""},
      {"4", true, 4, ""},
      {"+5", true, 5, ""},
      {"0018", true, 18, ""},
      {"18446744073709551615", true, UINT64_MAX, ""},
      {"18446744073709551616", false, 0, "number too large to fit in target type"},
      {"99999999999999999999", false, 0, "number too large to fit in target type"},
      {"99999999999999999999x", false, 0, "number too large to fit in target type"},
      {"-1", false, 0, "invalid digit found in string"},
      {"-0", false, 0, "invalid digit found in string"},
      {"+", false, 0, "invalid digit found in string"},
      {"-", false, 0, "invalid digit found in string"},
      {"++1", false, 0, "invalid digit found in string"},
      {"1a", false, 0, "invalid digit found in string"},
      {" 1", false, 0, "invalid digit found in string"},
      {"", false, 0, "cannot parse integer from empty string"},
  };
  for (const U64Case& c : cases) expect_u64(c, c.text);
}

// Runs both steps as one chain. `-0` shows why the first step keeps the sign: it arrives as `-0`
// and is refused, where a bare `0` would pass.
TEST(LiteralTest, IntegerLiteralsReadAsU64) {
  const U64Case cases[] = {
      {"4", true, 4, ""},
      {"4u8", true, 4, ""},
      {"4usize", true, 4, ""},
      {"0x10", true, 16, ""},
      {"0o17", true, 15, ""},
      {"0b101", true, 5, ""},
      {"1_000", true, 1000, ""},
      {"300u8", true, 300, ""},
      {"0", true, 0, ""},
      {"18446744073709551615", true, UINT64_MAX, ""},
      {"0xFFFF_FFFF_FFFF_FFFF", true, UINT64_MAX, ""},
      {"18446744073709551616", false, 0, "number too large to fit in target type"},
      {"0x1_0000_0000_0000_0000", false, 0, "number too large to fit in target type"},
      {"-1", false, 0, "invalid digit found in string"},
      {"-0", false, 0, "invalid digit found in string"},
  };
  for (const U64Case& c : cases) {
    std::string decimal;
    // The conversion has to succeed for the failing rows too, since range and sign are refused
    // only by the second step.
    ASSERT_TRUE(integer_decimal(c.text, decimal)) << c.text;
    expect_u64(c, decimal);
  }
}

// Writing a value as a literal and reading it back must return the same value, with quotes,
// backslashes, control characters and non-ASCII text among the samples.
TEST(LiteralTest, StringLiteralTextReadsBack) {
  const char* values[] = {"", "plain", "a\"b", "back\\slash", "tab\tnew\nret\r", "caf\u00e9"};
  for (const char* v : values) {
    const std::string text = string_literal_text(v);
    EXPECT_EQ(literal_kind(text), LitKind::Str) << text;
    std::string value;
    ASSERT_TRUE(string_value(text, value)) << text;
    EXPECT_EQ(value, v);
  }
}

}  // namespace
}  // namespace zm
