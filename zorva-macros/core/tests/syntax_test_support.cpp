/*
 * Implements the shared checks of the parser tests on top of parse_tokens, which returns success
 * as a bool and fills either the printed stream or the error. The checks return an AssertionResult
 * instead of asserting themselves, so a failure is reported at the caller's line together with the
 * source that caused it.
 */
#include "syntax_test_support.h"

#include <string>

#include "lexer.h"

namespace zm::syn {

::testing::AssertionResult RoundTrips(PrintParser parser, const char* source) {
  TokenStream tokens = lex_for_test(source);
  TokenStream printed;
  CompileError error;
  if (!parse_tokens(tokens, parser, printed, error)) {
    return ::testing::AssertionFailure()
           << "`" << source << "` failed: " << error.message << " @" << error.first.id;
  }
  // Comparing the debug text covers token text, delimiters and span ids, and also the spacing of
  // puncts, because a joint punct is written without a blank after it.
  std::string expected = to_debug_string_with_spans(tokens);
  std::string actual = to_debug_string_with_spans(printed);
  if (expected != actual) {
    return ::testing::AssertionFailure()
           << "`" << source << "` printed as\n  " << actual << "\nnot\n  " << expected;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FailsWith(PrintParser parser, const char* source, const char* message,
                                     uint32_t first, uint32_t last) {
  // Resolves the default before comparing. An expected `first` of 0, the call site, leaves both
  // ends at 0.
  if (last == 0) last = first;
  TokenStream tokens = lex_for_test(source);
  TokenStream printed;
  CompileError error;
  if (parse_tokens(tokens, parser, printed, error)) {
    return ::testing::AssertionFailure()
           << "`" << source << "` parsed as " << to_debug_string(printed);
  }
  if (error.message != message || error.first.id != first || error.last.id != last) {
    return ::testing::AssertionFailure()
           << "`" << source << "` failed with \"" << error.message << "\" @" << error.first.id
           << ".." << error.last.id << ", not \"" << message << "\" @" << first << ".." << last;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NestsTooDeep(PrintParser parser, const std::string& source) {
  TokenStream printed;
  CompileError error;
  if (parse_tokens(lex_for_test(source), parser, printed, error)) {
    // Reports only the size, as these sources can be 100000 characters long. Spans are not
    // compared here, only the message.
    return ::testing::AssertionFailure() << "a source of " << source.size() << " bytes parsed";
  }
  if (error.message != "nesting too deep") {
    return ::testing::AssertionFailure() << "failed with \"" << error.message << "\"";
  }
  return ::testing::AssertionSuccess();
}

TokenTree invisible(TokenStream stream) {
  // Three different ids let a test tell which of the group's spans an error or a printed token
  // carries.
  return TokenTree::group(Delimiter::None, std::move(stream), Span{90}, Span{91}, Span{92});
}

}  // namespace zm::syn
