// Shared helpers of the entry-point attribute tests.
#pragma once

#include <string>

#include "entry/final_config.h"
#include "host.h"
#include "syntax/syntax.h"
#include "tokens.h"

namespace zm::entry {

// The four entry-point attributes, by their feature set.
enum class Macro { Main, MainRt, Test, TestRt };

bool is_test(Macro macro);
bool allows_multi_thread(Macro macro);

// ASCII lower-casing plus two non-ASCII capitals, Ä and Ö.
class TestHost : public Host {
 public:
  std::string lowercase(std::string_view text) const override;
};

// The literal that `source` lexes to; a failed parse fails the test.
syn::Lit lit_of_stream(const TokenStream& tokens);
syn::Lit lit_of(const char* source);

// "multi_thread workers=4 paused=true panic=ignore crate=<tokens with spans>",
// each part only when set.
std::string describe(const FinalConfig& config);

}  // namespace zm::entry
