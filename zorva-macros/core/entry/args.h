// The attribute arguments: a meta-item list, and the configuration it gives.
#pragma once

#include <vector>

#include "../compile_error.h"
#include "../host.h"
#include "../syntax/parse_input.h"
#include "../syntax/syntax.h"
#include "../tokens.h"
#include "final_config.h"
#include "item_fn.h"

namespace zm::entry {

// Meta items (`syn::parse_meta`) separated by `,`, a trailing `,` allowed,
// nothing for none; for `syn::parse_tokens` over the whole arguments. Throws
// CompileError.
std::vector<syn::Meta> parse_meta_list(syn::ParseInput& input);

// The configuration of the arguments `args` for the function `input`: the
// function must be async; then every item is read in order and the result
// is `Configuration::build`'s. Option names match after `host.lowercase`.
// False with the first error.
bool build_config(const ItemFn& input, std::vector<syn::Meta> args, bool for_test,
                  bool multi_thread_allowed, const Host& host, FinalConfig& out,
                  CompileError& error);

}  // namespace zm::entry
