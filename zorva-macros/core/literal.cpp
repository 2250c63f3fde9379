/*
 * Finds the extent, kind, suffix and value of literals in source text. `scan_literal` chooses a
 * scanner from the first few bytes, and the scanner moves an index forward until the body ends or
 * an error text comes back; the suffix is then split off. It works at a position inside longer
 * text, while the readers further down accept a literal only when it fills the whole text. String
 * values are collected during the scan, whereas integers are converted afterwards from the digits
 * it has already checked.
 */
#include "literal.h"

#include <vector>

#include "literal_scan.h"
#include "unicode.h"

namespace zm {

namespace {

// What a quoted body may hold: `Str` for strings and characters, `Byte` for
// byte strings and bytes (ASCII, `\x` up to 0xFF, no `\u`), `CStr` for
// C strings (`\x` up to 0xFF, `\u`, no NUL).
enum class Mode : uint8_t { Str, Byte, CStr };

// Gives -1 for a character that is no hex digit; callers test the sign before using the result.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reading past the end gives NUL, so lookahead for a particular character needs no bounds check of
// its own.
char char_at(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }

// Trusts `cp` to be a valid scalar value, which `read_escape` has checked. U+00E9 takes the
// two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads the escape whose backslash is at `i - 1`, moving `i` past it. A line
// continuation (only `in_string`) sets `continuation` instead of `cp`.
const char* read_escape(std::string_view s, size_t& i, Mode mode, bool in_string, uint32_t& cp,
                        bool& continuation) {
  continuation = false;
  if (i >= s.size()) return "unterminated literal";
  const char c = s[i++];
  switch (c) {
    case 'n': cp = '\n'; return nullptr;
    case 'r': cp = '\r'; return nullptr;
    case 't': cp = '\t'; return nullptr;
    case '\\': cp = '\\'; return nullptr;
    case '0': cp = 0; return nullptr;
    case '\'': cp = '\''; return nullptr;
    case '"': cp = '"'; return nullptr;
    case 'x': {
      // `i` is at most the size here, so the subtraction cannot wrap.
      if (s.size() - i < 2) return "numeric character escape is too short";
      const int hi = hex_value(s[i]);
      const int lo = hex_value(s[i + 1]);
      if (hi < 0 || lo < 0) return "invalid character in numeric character escape";
      i += 2;
      cp = static_cast<uint32_t>(hi * 16 + lo);
      // In text, `\x7F` is the highest allowed; the byte and C string modes accept up to `\xFF`.
      if (mode == Mode::Str && cp > 0x7F) return "out of range hex escape";
      return nullptr;
    }
    case 'u': {
      if (mode == Mode::Byte) return "unicode escape in byte string";
      if (i >= s.size() || s[i] != '{') return "incorrect unicode escape sequence";
      ++i;
      if (i < s.size() && s[i] == '_') return "invalid start of unicode escape";
      uint32_t v = 0;
      int digits = 0;
      while (true) {
        if (i >= s.size()) return "unterminated unicode escape";
        const char d = s[i];
        if (d == '}') break;
        ++i;
        if (d == '_') continue;
        const int h = hex_value(d);
        if (h < 0) return "invalid character in unicode escape";
        // The limit of six digits also keeps `v` at or below 0xFFFFFF, so the 32-bit arithmetic
        // cannot overflow.
        if (++digits > 6) return "overlong unicode escape";
        v = v * 16 + static_cast<uint32_t>(h);
      }
      ++i;
      if (digits == 0) return "empty unicode escape";
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return "invalid unicode character escape";
      cp = v;
      return nullptr;
    }
    case '\n':
      // In a character literal a backslash before a newline is no continuation and ends as an
      // unknown escape.
      if (!in_string) break;
      continuation = true;
      return nullptr;
    default: break;
  }
  return "unknown character escape";
}

// A plain quoted string body from `i` (past the opening quote) through the
// closing quote; `out`, when given, receives the value of a `Str`.
const char* scan_quoted(std::string_view s, size_t& i, Mode mode, std::string* out) {
  while (true) {
    if (i >= s.size()) return "unterminated double quote string";
    const char c = s[i];
    if (c == '"') {
      ++i;
      return nullptr;
    }
    if (c == '\\') {
      ++i;
      uint32_t cp = 0;
      bool continuation = false;
      if (const char* e = read_escape(s, i, mode, true, cp, continuation)) return e;
      // The newline and the white space after it add nothing to the value: `a\`, a line break and
      // an indented `b` give `ab`.
      if (continuation) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
        continue;
      }
      // Catches a NUL written as an escape, such as `\0` or `\x00`; one standing directly in the
      // text is caught further down.
      if (mode == Mode::CStr && cp == 0) {
        return "null characters in C string literals are not supported";
      }
      // Appends a code point and not a raw byte, which suits `Str` only; `scan_literal` passes no
      // `out` for the other modes.
      if (out) append_utf8(*out, cp);
      continue;
    }
    if (c == '\r') return "bare CR not allowed in string, use `\\r` instead";
    const Utf8Char ch = decode_utf8(s, i);
    if (ch.len == 0) return "invalid UTF-8 in literal";
    if (mode == Mode::Byte && ch.cp >= 0x80) return "non-ASCII character in byte string literal";
    if (mode == Mode::CStr && ch.cp == 0) {
      return "null characters in C string literals are not supported";
    }
    if (out) out->append(s.substr(i, ch.len));
    i += ch.len;
  }
}

// A raw string from `i` (past the `r`): hashes, quote, content, quote, hashes.
const char* scan_raw(std::string_view s, size_t& i, Mode mode, std::string* out) {
  size_t hashes = 0;
  while (i < s.size() && s[i] == '#') ++hashes, ++i;
  if (hashes > 255) return "too many `#` symbols: raw strings may be delimited by up to 255";
  if (i >= s.size() || s[i] != '"') {
    return "found invalid character; only `#` is allowed in raw string delimitation";
  }
  ++i;
  const size_t start = i;
  while (true) {
    if (i >= s.size()) return "unterminated raw string";
    if (s[i] == '"') {
      // A quote ends the string only if at least as many hashes follow as opened it. In `r#"a"b"#`
      // the quote after `a` has none, so it falls through and is read as content.
      size_t k = 0;
      while (k < hashes && i + 1 + k < s.size() && s[i + 1 + k] == '#') ++k;
      if (k == hashes) {
        // The content is taken as written, since a raw string has no escapes.
        if (out) out->assign(s.substr(start, i - start));
        i += 1 + hashes;
        return nullptr;
      }
    }
    if (s[i] == '\r') return "bare CR not allowed in raw string";
    const Utf8Char ch = decode_utf8(s, i);
    if (ch.len == 0) return "invalid UTF-8 in literal";
    if (mode == Mode::Byte && ch.cp >= 0x80) return "non-ASCII character in raw byte string";
    if (mode == Mode::CStr && ch.cp == 0) {
      return "null characters in C string literals are not supported";
    }
    i += ch.len;
  }
}

// A character or byte body from `i` (past the opening quote) through the
// closing quote.
const char* scan_char(std::string_view s, size_t& i, Mode mode) {
  if (i >= s.size()) return "unterminated character literal";
  const char c = s[i];
  if (c == '\'') return "empty character literal";
  if (c == '\\') {
    ++i;
    uint32_t cp = 0;
    bool continuation = false;
    // The code point is dropped: this scan checks the form and finds the end, but reports no
    // value.
    if (const char* e = read_escape(s, i, mode, false, cp, continuation)) return e;
  } else {
    if (c == '\n' || c == '\r' || c == '\t') return "character constant must be escaped";
    const Utf8Char ch = decode_utf8(s, i);
    if (ch.len == 0) return "invalid UTF-8 in literal";
    if (mode == Mode::Byte && ch.cp >= 0x80) return "non-ASCII character in byte literal";
    i += ch.len;
  }
  // Exactly one character or escape may stand between the quotes, so anything but the closing
  // quote is an error here.
  if (i >= s.size() || s[i] != '\'') return "unterminated character literal";
  ++i;
  return nullptr;
}

// Tells whether a real digit was among the characters passed. Underscores are consumed but do not
// count, so `0b_` has no digits.
bool eat_decimal_digits(std::string_view s, size_t& i) {
  bool any = false;
  while (i < s.size() && (is_digit(s[i]) || s[i] == '_')) {
    if (s[i] != '_') any = true;
    ++i;
  }
  return any;
}

bool eat_hex_digits(std::string_view s, size_t& i) {
  bool any = false;
  while (i < s.size() && (hex_value(s[i]) >= 0 || s[i] == '_')) {
    if (s[i] != '_') any = true;
    ++i;
  }
  return any;
}

bool eat_exponent(std::string_view s, size_t& i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  return eat_decimal_digits(s, i);
}

// `suffix` and `end` are equal when there is no suffix; for `1u8` they are 1 and 3.
void eat_suffix(std::string_view s, size_t i, LitScan& r) {
  r.suffix = i;
  r.end = ident_starts(s, i) ? skip_ident_chars(s, i) : i;
  if (r.end == i + 1 && s[i] == '_') r.error = "underscore literal suffix is not allowed";
}

bool is_float_suffix(std::string_view suffix) {
  return suffix == "f32" || suffix == "f64" || suffix == "f16" || suffix == "f128";
}

// Expects a decimal digit at `pos`. The extent is found first, and faults in the digits are judged
// afterwards, so a bad number is still consumed as one piece.
LitScan scan_number(std::string_view s, size_t pos) {
  LitScan r;
  size_t i = pos + 1;
  int base = 10;
  size_t digits = pos;
  bool empty_int = false;
  bool is_float = false;
  bool empty_exponent = false;
  if (s[pos] == '0') {
    const char c = char_at(s, i);
    if (c == 'b' || c == 'o') {
      base = c == 'b' ? 2 : 8;
      digits = ++i;
      // Takes any decimal digit whatever the base, so that `0b12` is reported for its 2 and not
      // cut into `0b1` and `2`.
      empty_int = !eat_decimal_digits(s, i);
    } else if (c == 'x') {
      base = 16;
      digits = ++i;
      empty_int = !eat_hex_digits(s, i);
    } else {
      eat_decimal_digits(s, i);
    }
  } else {
    eat_decimal_digits(s, i);
  }
  if (!empty_int) {
    const char c = char_at(s, i);
    // The dot belongs to the number only if neither a second dot nor a name follows. `1..2` and
    // `1.max(2)` therefore keep the integer 1, while a bare `1.` is a float.
    if (c == '.' && char_at(s, i + 1) != '.' && !ident_starts(s, i + 1)) {
      ++i;
      is_float = true;
      if (is_digit(char_at(s, i))) {
        eat_decimal_digits(s, i);
        if (char_at(s, i) == 'e' || char_at(s, i) == 'E') {
          ++i;
          empty_exponent = !eat_exponent(s, i);
        }
      }
    } else if (c == 'e' || c == 'E') {
      // A hex literal does not come here for its `e`, which was already taken as a digit: `0x1e3`
      // is an integer.
      ++i;
      is_float = true;
      empty_exponent = !eat_exponent(s, i);
    }
  }
  // May set an error for the suffix, which the checks below replace when the digits themselves are
  // at fault.
  eat_suffix(s, i, r);
  if (empty_int) {
    r.error = "no valid digits found for number";
  } else if (is_float && base != 10) {
    r.error = base == 16  ? "hexadecimal float literal is not supported"
              : base == 8 ? "octal float literal is not supported"
                          : "binary float literal is not supported";
  } else if (empty_exponent) {
    r.error = "expected at least one digit in exponent";
  } else if (base < 10) {
    for (size_t k = digits; k < r.suffix; ++k) {
      if (s[k] != '_' && s[k] - '0' >= base) {
        r.error =
            base == 2 ? "invalid digit for a base 2 literal" : "invalid digit for a base 8 literal";
        break;
      }
    }
  }
  // In base 10 the suffix alone can make a float, as in `1f32`. In `0x1f32` the same letters are
  // hex digits, so the literal stays an integer.
  if (is_float || (base == 10 && is_float_suffix(s.substr(r.suffix, r.end - r.suffix)))) {
    r.kind = LitKind::Float;
  } else {
    r.kind = LitKind::Int;
  }
  return r;
}

// The literal that is the whole of `text`, a `-` allowed before a number.
bool scan_whole(std::string_view text, LitScan& r, bool& negative) {
  negative = !text.empty() && text[0] == '-';
  const size_t start = negative ? 1 : 0;
  if (start >= text.size()) return false;
  r = scan_literal(text, start);
  // Text left over after the literal means this is not a single literal, so `1 + 2` is refused.
  if (r.error || r.end != text.size()) return false;
  // A minus is accepted before numbers only; `-"a"` fails here.
  return !negative || r.kind == LitKind::Int || r.kind == LitKind::Float;
}

}  // namespace

bool ident_starts(std::string_view src, size_t pos) {
  if (pos >= src.size()) return false;
  const Utf8Char ch = decode_utf8(src, pos);
  return ch.len != 0 && is_ident_start(ch.cp);
}

// Returns `pos` unchanged when no name character stands there, and stops at bytes that do not
// decode.
size_t skip_ident_chars(std::string_view src, size_t pos) {
  while (pos < src.size()) {
    const Utf8Char ch = decode_utf8(src, pos);
    if (ch.len == 0 || !is_xid_continue(ch.cp)) break;
    pos += ch.len;
  }
  return pos;
}

// `value` is filled for plain and raw strings only. It may hold a partial result when the scan
// fails, so check `error` before using it.
LitScan scan_literal(std::string_view s, size_t pos, std::string* value) {
  LitScan r;
  r.end = r.suffix = pos;
  if (pos >= s.size()) {
    r.error = "expected a literal";
    return r;
  }
  const char c = s[pos];
  // `scan_number` handles its own suffix and errors, so nothing below applies to numbers.
  if (is_digit(c)) return scan_number(s, pos);
  size_t i = pos;
  const char* error = nullptr;
  const char c1 = char_at(s, pos + 1);
  const char c2 = char_at(s, pos + 2);
  if (c == '"') {
    r.kind = LitKind::Str;
    ++i;
    error = scan_quoted(s, i, Mode::Str, value);
  } else if (c == '\'') {
    r.kind = LitKind::Char;
    ++i;
    error = scan_char(s, i, Mode::Str);
  } else if (c == 'b' && c1 == '\'') {
    r.kind = LitKind::Byte;
    i += 2;
    error = scan_char(s, i, Mode::Byte);
  } else if (c == 'b' && c1 == '"') {
    r.kind = LitKind::ByteStr;
    i += 2;
    error = scan_quoted(s, i, Mode::Byte, nullptr);
  } else if (c == 'b' && c1 == 'r' && (c2 == '"' || c2 == '#')) {
    r.kind = LitKind::ByteStr;
    i += 2;
    error = scan_raw(s, i, Mode::Byte, nullptr);
  } else if (c == 'c' && c1 == '"') {
    r.kind = LitKind::CStr;
    i += 2;
    error = scan_quoted(s, i, Mode::CStr, nullptr);
  } else if (c == 'c' && c1 == 'r' && (c2 == '"' || c2 == '#')) {
    r.kind = LitKind::CStr;
    i += 2;
    error = scan_raw(s, i, Mode::CStr, nullptr);
  } else if (c == 'r' && (c1 == '"' || c1 == '#')) {
    r.kind = LitKind::Str;
    ++i;
    error = scan_raw(s, i, Mode::Str, value);
  } else {
    r.error = "expected a literal";
    return r;
  }
  if (error) {
    r.error = error;
    // With an error, both ends mark where the scan stopped and the suffix is empty.
    r.end = r.suffix = i;
    return r;
  }
  eat_suffix(s, i, r);
  return r;
}

LitKind literal_kind(std::string_view text) {
  // The two words are tested here because `scan_literal` does not recognise names.
  if (text == "true" || text == "false") return LitKind::Bool;
  LitScan r;
  bool negative = false;
  if (!scan_whole(text, r, negative)) return LitKind::Verbatim;
  return r.kind;
}

bool string_value(std::string_view text, std::string& value) {
  if (text.empty() || (text[0] != '"' && text[0] != 'r')) return false;
  // Collected in a local first, so the caller's `value` is untouched on failure.
  std::string out;
  const LitScan r = scan_literal(text, 0, &out);
  if (r.error || r.end != text.size() || r.kind != LitKind::Str) return false;
  value = std::move(out);
  return true;
}

std::string_view literal_suffix(std::string_view text) {
  LitScan r;
  bool negative = false;
  if (!scan_whole(text, r, negative)) return {};
  // The result views `text` and must not outlive it. Text that is no literal gives the same empty
  // result as a literal without suffix.
  return text.substr(r.suffix, r.end - r.suffix);
}

// Converts an integer of any size and base to decimal text, keeping the minus and dropping the
// suffix: `0xFFu8` gives `255`. `decimal` is left alone on failure.
bool integer_decimal(std::string_view text, std::string& decimal) {
  LitScan r;
  bool negative = false;
  if (!scan_whole(text, r, negative) || r.kind != LitKind::Int) return false;
  size_t i = negative ? 1 : 0;
  uint32_t base = 10;
  if (text[i] == '0' && i + 1 < r.suffix) {
    const char c = text[i + 1];
    if (c == 'x' || c == 'o' || c == 'b') {
      base = c == 'x' ? 16 : c == 'o' ? 8 : 2;
      i += 2;
    }
  }
  // Little-endian limbs of nine decimal digits.
  const uint32_t kLimb = 1000000000;
  std::vector<uint32_t> limbs(1, 0);
  for (; i < r.suffix; ++i) {
    if (text[i] == '_') continue;
    // The scan has already vouched for the digits, so `hex_value` cannot give -1 here; the loop
    // stops where the suffix starts.
    uint64_t carry = static_cast<uint64_t>(hex_value(text[i]));
    for (uint32_t& limb : limbs) {
      // Multiplies the whole number by the base and adds the new digit: for `0xFF` the limb goes
      // 0, 15, then 15 * 16 + 15 = 255. What overflows nine digits moves to the next limb, and the
      // carry stays below the base, so one extra limb is enough.
      const uint64_t v = static_cast<uint64_t>(limb) * base + carry;
      limb = static_cast<uint32_t>(v % kLimb);
      carry = v / kLimb;
    }
    if (carry) limbs.push_back(static_cast<uint32_t>(carry));
  }
  std::string out = negative ? "-" : "";
  out += std::to_string(limbs.back());
  for (size_t k = limbs.size() - 1; k-- > 0;) {
    const std::string part = std::to_string(limbs[k]);
    // Each limb below the top needs its leading zeros: limbs 5 and 1, lowest first, stand for
    // 1000000005, not 15.
    out.append(9 - part.size(), '0');
    out += part;
  }
  decimal = std::move(out);
  return true;
}

// Takes plain decimal digits with an optional `+`, so a negative text from `integer_decimal` is
// refused as an invalid digit. `value` is written on success only.
bool parse_u64(std::string_view decimal, uint64_t& value, std::string& error) {
  if (decimal.empty()) {
    error = "cannot parse integer from empty string";
    return false;
  }
  std::string_view digits = decimal;
  // A lone `+` is kept and then fails as an invalid digit.
  if (digits[0] == '+' && digits.size() > 1) digits.remove_prefix(1);
  uint64_t v = 0;
  for (char c : digits) {
    if (!is_digit(c)) {
      error = "invalid digit found in string";
      return false;
    }
    const uint64_t d = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so `v` never wraps. With `v` at 1844674407370955161 a last digit
    // of 5 still fits and gives the 64-bit maximum, while 6 is refused.
    if (v > (UINT64_MAX - d) / 10) {
      error = "number too large to fit in target type";
      return false;
    }
    v = v * 10 + d;
  }
  value = v;
  return true;
}

// Escapes just the characters listed. Other bytes pass unchanged, which keeps multi-byte UTF-8
// whole even though the loop goes byte by byte.
std::string string_literal_text(std::string_view value) {
  std::string text = "\"";
  for (char c : value) {
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      case '\0': text += "\\0"; break;
      default: text += c;
    }
  }
  text += '"';
  return text;
}

}  // namespace zm
