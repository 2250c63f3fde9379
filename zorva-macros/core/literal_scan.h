// The scanner of literal tokens shared by the lexer and the literal readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "literal.h"

namespace zm {

struct LitScan {
  LitKind kind = LitKind::Verbatim;
  size_t end = 0;     // past the literal, suffix included
  size_t suffix = 0;  // where the suffix begins; `end` when there is none
  // What is wrong when the text there is no well-formed literal, else null.
  const char* error = nullptr;
};

// Scans the literal that begins at `pos`: a digit, a quote, or one of the
// prefixes `b`, `br`, `c`, `cr`, `r` before a quote or `#`. When `value` is
// given it receives the content of a string literal (escapes resolved).
LitScan scan_literal(std::string_view src, size_t pos, std::string* value = nullptr);

// True when an identifier (XID_Start or `_`) can begin at `pos`.
bool ident_starts(std::string_view src, size_t pos);
// Past the identifier characters from `pos`.
size_t skip_ident_chars(std::string_view src, size_t pos);

}  // namespace zm
