// libFuzzer target: runs every macro of the table over lexed input. The first
// line is the attribute arguments, the rest the item (or the input of a
// function-like macro). Only the two specified panics may leave a macro.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lexer.h"
#include "macros.h"

namespace {

class AsciiHost : public zm::Host {
 public:
  std::string lowercase(std::string_view text) const override {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t newline = text.find('\n');
  std::string_view args_text = newline == std::string_view::npos ? "" : text.substr(0, newline);
  std::string_view item_text = newline == std::string_view::npos ? text : text.substr(newline + 1);
  zm::TokenStream args;
  zm::TokenStream item;
  zm::CompileError error;
  if (!zm::lex(args_text, zm::Span{1}, args, error)) return 0;
  if (!zm::lex(item_text, zm::Span{2}, item, error)) return 0;
  AsciiHost host;
  for (uint32_t id = 0; id <= static_cast<uint32_t>(zm::MacroId::SelectPrivCleanPattern); ++id) {
    try {
      zm::expand(static_cast<zm::MacroId>(id), args, item, host);
    } catch (const zm::MacroPanic& panic) {
      if (panic.message != "unexpected macro input" &&
          panic.message != "up to 64 branches supported") {
        __builtin_trap();
      }
    }
  }
  return 0;
}
