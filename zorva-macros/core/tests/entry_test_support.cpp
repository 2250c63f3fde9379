/*
 * Supplies what the entry-attribute tests share: a host whose lower-casing covers a small known
 * set of letters, a route from source text through the lexer and the literal parser to a Lit, and
 * a one-line text form of a FinalConfig, so that one string comparison covers the whole config.
 * lit_of only lexes; the parsing and its check sit in lit_of_stream.
 */
#include "entry_test_support.h"

#include <gtest/gtest.h>

#include "lexer.h"
#include "syntax/parse_input.h"

namespace zm::entry {

bool is_test(Macro macro) { return macro == Macro::Test || macro == Macro::TestRt; }

bool allows_multi_thread(Macro macro) { return macro == Macro::Main || macro == Macro::Test; }

std::string TestHost::lowercase(std::string_view text) const {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      out += char(c - 'A' + 'a');
    } else if (text.substr(i, 2) == "\xC3\x84") {  // Ä
      out += "\xC3\xA4";
      ++i;
    } else if (text.substr(i, 2) == "\xC3\x96") {  // Ö
      out += "\xC3\xB6";
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

syn::Lit lit_of_stream(const TokenStream& tokens) {
  syn::Lit lit;
  CompileError error;
  EXPECT_TRUE(syn::parse_tokens(tokens, syn::parse_lit, lit, error))
      << to_debug_string(tokens) << ": " << error.message;
  return lit;
}

syn::Lit lit_of(const char* source) { return lit_of_stream(lex_for_test(source)); }

std::string describe(const FinalConfig& config) {
  std::string out = config.flavor == RuntimeFlavor::MultiThread ? "multi_thread" : "current_thread";
  if (config.worker_threads) out += " workers=" + std::to_string(*config.worker_threads);
  // Presence is tested before the value, so an explicit false prints " paused=false" while an
  // unset option prints nothing.
  if (config.start_paused) out += *config.start_paused ? " paused=true" : " paused=false";
  if (config.unhandled_panic) {
    out += config.unhandled_panic == UnhandledPanic::Ignore ? " panic=ignore"
                                                            : " panic=shutdown_runtime";
  }
  if (config.crate_name) out += " crate=" + to_debug_string_with_spans(config.crate_name->tokens);
  return out;
}

}  // namespace zm::entry
