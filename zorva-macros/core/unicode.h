// UTF-8 decoding and the identifier character classes of the lexer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zm {

// Decodes the UTF-8 character at `pos` (which must be < text.size()): its
// code point and byte length. Ill-formed UTF-8 gives length 0.
struct Utf8Char {
  uint32_t cp;
  size_t len;
};
Utf8Char decode_utf8(std::string_view text, size_t pos);

bool is_xid_start(uint32_t cp);
bool is_xid_continue(uint32_t cp);
// XID_Start or `_`, as an identifier may begin.
inline bool is_ident_start(uint32_t cp) { return cp == '_' || is_xid_start(cp); }

}  // namespace zm
