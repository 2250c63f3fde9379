// The attribute arguments: a meta-item list, and the configuration it gives.
#pragma once

#include <cstdint>
#include <vector>

#include "../compile_error.h"
#include "../host.h"
#include "../syntax/parse_input.h"
#include "../syntax/syntax.h"
#include "../tokens.h"
#include "final_config.h"
#include "item_fn.h"

namespace zm::entry {

enum class MetaItemKind : uint8_t { Path, List, NameValue };

// One item of the list: `path`, `path( … )` or `path = value`. The path has
// no generic arguments; `unsafe` alone reads as a one-segment path.
struct MetaItem {
  MetaItemKind kind = MetaItemKind::Path;
  syn::Path path;
  TokenTree group;     // List: the delimited group, unread
  syn::Expr value;     // NameValue: the value after `=`
  TokenStream tokens;  // the whole item
};

// Meta items separated by `,`, a trailing `,` allowed, nothing for none; for
// `syn::parse_tokens` over the whole arguments. Throws CompileError.
std::vector<MetaItem> parse_meta_list(syn::ParseInput& input);

// The configuration of the arguments `args` for the function `input`: the
// function must be async; then every item is read in order and the result
// is `Configuration::build`'s. Option names match after `host.lowercase`.
// False with the first error.
bool build_config(const ItemFn& input, std::vector<MetaItem> args, bool for_test,
                  bool multi_thread_allowed, const Host& host, FinalConfig& out,
                  CompileError& error);

}  // namespace zm::entry
