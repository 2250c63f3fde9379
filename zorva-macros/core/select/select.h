// The support macros of the runtime's `select!`.
#pragma once

#include "../tokens.h"

namespace zm::syn {
struct Pat;
}  // namespace zm::syn

namespace zm::select {

// `Out` and `Mask` for the branches in the group the input begins with.
// Throws MacroPanic on unusable input.
TokenStream declare_output_enum(const TokenStream& input);

// The input's pattern without binding modes, or the input unchanged when it
// is not one pattern.
TokenStream clean_pattern_macro(TokenStream input);

// Removes `ref` and `mut` from the identifier patterns and `mut` from the
// reference patterns that it reaches, in place.
void clean_pattern(syn::Pat& pattern);

}  // namespace zm::select
