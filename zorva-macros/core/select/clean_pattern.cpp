// `select_priv_clean_pattern`: a pattern without its binding modes.
#include "../syntax/pat.h"
#include "select.h"

namespace zm::select {

void clean_pattern(syn::Pat& pattern) {
  switch (pattern.kind) {
    case syn::PatKind::Ident:
      pattern.by_ref.reset();
      pattern.mutability.reset();
      break;
    case syn::PatKind::Reference: pattern.mutability.reset(); break;
    case syn::PatKind::Struct:
      for (syn::FieldPat& field : pattern.fields) {
        for (syn::Pat& inner : field.pat) clean_pattern(inner);
      }
      return;
    case syn::PatKind::Or:
    case syn::PatKind::Slice:
    case syn::PatKind::Tuple:
    case syn::PatKind::TupleStruct:
    case syn::PatKind::Paren: break;
    default: return;
  }
  // The `@` sub-pattern, the referenced pattern, alternatives or elements.
  for (syn::Pat& inner : pattern.elems) clean_pattern(inner);
}

TokenStream clean_pattern_macro(TokenStream input) {
  // The parse only reads the input, which stays at hand when it fails.
  try {
    syn::Pat pattern;
    CompileError error;
    if (!syn::parse_tokens(input, syn::parse_pat_single, pattern, error)) return input;
    clean_pattern(pattern);
    TokenStream out;
    syn::print_pat(pattern, out);
    return out;
  } catch (...) {
    return input;
  }
}

}  // namespace zm::select
