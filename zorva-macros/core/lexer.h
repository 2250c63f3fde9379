// The language's lexical grammar: source text into token trees.
#pragma once

#include <string_view>

#include "compile_error.h"
#include "tokens.h"

namespace zm {

// Lexes `source` into `out`, every token (groups and their delimiters
// included) at `span`. Bad text (an unbalanced delimiter, an unterminated
// literal or comment, a character that starts no token) fails with an error
// at `span` and leaves `out` unspecified.
bool lex(std::string_view source, Span span, TokenStream& out, CompileError& error);

// For tests: lexes `source` giving every token a new span id in source order,
// counting from 1; a group takes three ids, its whole span, then its open
// span, then (after its contents) its close span. Aborts on bad text.
TokenStream lex_for_test(std::string_view source);

}  // namespace zm
