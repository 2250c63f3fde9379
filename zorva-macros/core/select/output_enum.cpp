/*
 * Generates the output enum and mask type for a `select!` from nothing but the number of trees in
 * the input's first group. What those trees are does not matter, and anything after the group is
 * ignored.
 */
#include <string>

#include "../macros.h"
#include "../quote.h"
#include "select.h"

namespace zm::select {

namespace {

const char* mask_type(size_t branches) {
  if (branches <= 8) return "u8";
  if (branches <= 16) return "u16";
  if (branches <= 32) return "u32";
  if (branches <= 64) return "u64";
  throw MacroPanic{"up to 64 branches supported"};
}

}  // namespace

TokenStream declare_output_enum(const TokenStream& input) {
  if (input.empty() || !input[0].is_group()) throw MacroPanic{"unexpected macro input"};
  size_t branches = input[0].stream().size();
  TokenTree mask = TokenTree::ident(mask_type(branches), Span::call_site());

  TokenStream params;
  TokenStream variants;
  for (size_t k = 0; k < branches; ++k) {
    TokenTree variant = TokenTree::ident("_" + std::to_string(k), Span::call_site());
    if (k > 0) quote_into(params, Span::call_site(), ",");
    params.push(variant);
    quote_into(variants, Span::call_site(), "$0 ( $0 ) ,", {variant});
  }
  // Two branches give `enum Out<_0, _1> { _0(_0), _1(_1), Disabled, }` and `Mask = u8`; nine would
  // make the mask `u16`.
  return quote(Span::call_site(),
               "pub ( super ) enum Out < $0 > { $1 Disabled , } pub ( super ) type Mask = $2 ;",
               {params, variants, mask});
}

}  // namespace zm::select
