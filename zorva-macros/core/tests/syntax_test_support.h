// Shared checks of the syntax parser tests: a parser as a function from a
// ParseInput to the tokens it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "syntax/parse_input.h"
#include "tokens.h"

namespace zm::syn {

using PrintParser = TokenStream (*)(ParseInput&);

// Lexes `source`, runs `parser` over all of it and compares the printed tokens
// with the source tokens, spans included.
::testing::AssertionResult RoundTrips(PrintParser parser, const char* source);

// Lexes `source`, runs `parser` over all of it ("unexpected token" for a
// token left over) and expects an error with `message` from span `first` to
// span `last` (0: the same as `first`).
::testing::AssertionResult FailsWith(PrintParser parser, const char* source, const char* message,
                                     uint32_t first, uint32_t last = 0);

}  // namespace zm::syn
