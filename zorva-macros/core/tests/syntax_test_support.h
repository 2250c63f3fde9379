// Shared checks of the syntax parser tests: a parser as a function from a
// ParseInput to the tokens it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

// Lexes `source` and expects `parser` to refuse it with "nesting too deep".
::testing::AssertionResult NestsTooDeep(PrintParser parser, const std::string& source);

// An invisible group around `stream`, at spans 90 (whole), 91 (open) and 92
// (close).
TokenTree invisible(TokenStream stream);

// One input a parser refuses, with the error's message and span ids.
struct Refusal {
  const char* source;
  const char* message;
  uint32_t first;
  uint32_t last = 0;  // 0: the same as `first`
};

template <size_t N>
void ExpectRefusals(PrintParser parser, const Refusal (&cases)[N]) {
  for (const Refusal& c : cases)
    EXPECT_TRUE(FailsWith(parser, c.source, c.message, c.first, c.last));
}

}  // namespace zm::syn
