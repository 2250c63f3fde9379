// The plain records by which token streams cross between the Rust bridge and
// the core. The Rust side mirrors these definitions in src/bridge.rs.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum ZmTokenKind : uint8_t {
  ZM_GROUP = 0,
  ZM_IDENT = 1,
  ZM_PUNCT = 2,
  ZM_LITERAL = 3,
  // A tree of the input, sent back unchanged: `a` is its record index.
  ZM_INPUT_TREE = 4,
};

// One token tree in depth-first order. Group: `flag` is the delimiter
// (parenthesis, brace, bracket, none) and `a` counts the records inside it.
// Punct: `ch` is the character, `flag` 1 for joint spacing. Ident and literal:
// `a` and `b` are the offset and length of the text in the text buffer.
struct ZmToken {
  uint8_t kind;
  uint8_t flag;
  uint8_t ch;
  uint8_t reserved;
  uint32_t span;
  uint32_t span_open;
  uint32_t span_close;
  uint32_t a;
  uint32_t b;
};

// Writes the lower-cased `src` to `dst` (at most `cap` bytes) and returns its
// full length.
typedef size_t (*ZmLowercase)(const uint8_t* src, size_t len, uint8_t* dst, size_t cap);

// The arguments' records come first, then the input's (the item of an
// attribute, the input of a function-like macro).
struct ZmInput {
  const ZmToken* tokens;
  size_t args_len;
  size_t input_len;
  const uint8_t* text;
  size_t text_len;
  ZmLowercase lowercase;
};

enum ZmStatus : int32_t {
  ZM_OK = 0,
  ZM_PANIC = 1,     // a specified panic: `message` is its text
  ZM_INTERNAL = 2,  // an unexpected failure inside the core
};

// Owned by the core until zm_free.
struct ZmOutput {
  int32_t status;
  const ZmToken* tokens;
  size_t len;
  const uint8_t* text;
  size_t text_len;
  const uint8_t* message;
  size_t message_len;
  void* owner;
};

int32_t zm_expand(uint32_t macro_id, const ZmInput* input, ZmOutput* output);
void zm_free(ZmOutput* output);
}
