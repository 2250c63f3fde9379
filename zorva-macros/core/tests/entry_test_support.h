// Shared helpers of the entry-point attribute tests.
#pragma once

#include <string>

#include "entry/final_config.h"
#include "syntax/syntax.h"
#include "tokens.h"

namespace zm::entry {

// The four entry-point attributes, by their feature set.
enum class Macro { Main, MainRt, Test, TestRt };

bool is_test(Macro macro);
bool allows_multi_thread(Macro macro);

// The literal that `source` lexes to; a failed parse fails the test.
syn::Lit lit_of_stream(const TokenStream& tokens);
syn::Lit lit_of(const char* source);

// "multi_thread workers=4 paused=true panic=ignore crate=<tokens with spans>",
// each part only when set.
std::string describe(const FinalConfig& config);

}  // namespace zm::entry
