// Kinds and values of literal tokens, from their text as the compiler prints it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zm {

enum class LitKind : uint8_t { Str, ByteStr, CStr, Byte, Char, Int, Float, Bool, Verbatim };

// The kind of a literal token's text; a leading `-` is allowed before an
// integer or float. `true` / `false` are Bool. Text of no known literal form
// (such as `(/*ERROR*/)`) is Verbatim.
LitKind literal_kind(std::string_view text);

// The value of a string literal (plain or raw), escapes resolved, suffix left
// out. False when the text is not a well-formed string literal.
bool string_value(std::string_view text, std::string& value);

// The suffix of a literal (`u8` of `4u8`, `x` of `"a"x`), or empty.
std::string_view literal_suffix(std::string_view text);

// The exact value of an integer literal (radix prefix, `_`, suffix, an
// optional leading `-`) in decimal digits, `-` first when negative (`-0`
// stays `-0`). False when the text is not an integer literal.
bool integer_decimal(std::string_view text, std::string& decimal);

// The standard reader of unsigned 64-bit integers applied to decimal text:
// true with the value, or false with its error text ("number too large to
// fit in target type", "invalid digit found in string", "cannot parse
// integer from empty string").
bool parse_u64(std::string_view decimal, uint64_t& value, std::string& error);

// The text of a string literal whose value is `value`, escaped as needed.
std::string string_literal_text(std::string_view value);

}  // namespace zm
