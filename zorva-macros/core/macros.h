// The macro table of the core: one entry per macro the compiler calls.
#pragma once

#include <cstdint>
#include <string>

#include "host.h"
#include "tokens.h"

namespace zm {

// In the order of the compiler's macro table.
enum class MacroId : uint32_t {
  Main,
  MainRt,
  Test,
  TestRt,
  MainFail,
  TestFail,
  SelectPrivDeclareOutputEnum,
  SelectPrivCleanPattern,
};

// A panic of a macro: the compiler reports the macro use as failed with
// exactly this message.
struct MacroPanic {
  std::string message;
};

// Expands one macro use. Function-like macros take only `input`; attribute
// macros take the arguments and the item. Throws MacroPanic.
TokenStream expand(MacroId id, TokenStream args, TokenStream input, const Host& host);

}  // namespace zm
