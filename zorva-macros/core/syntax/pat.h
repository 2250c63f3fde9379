// Patterns as a tree, for the parsers that bind names and for the cleaning of
// binding modes.
#pragma once

#include <optional>
#include <vector>

#include "syntax.h"

namespace zm::syn {

enum class PatKind : uint8_t {
  Ident,        // `ref mut x @ p`
  Or,           // `| a | b`
  Reference,    // `&mut p`
  Slice,        // `[p, q, ..]`
  Struct,       // `Path { f: p, g, .. }`
  Tuple,        // `(p, q)`, `(p,)`, `(..)`
  TupleStruct,  // `Path(p, q)`
  Paren,        // `(p)`
  Const,        // `const { … }`
  Lit,          // `1`, `-1`, `"a"`
  Macro,        // `m!(…)`
  Path,         // `E::A`, `<T as Tr>::C`
  Range,        // `a..=b`, `a..`, `..=b`
  Rest,         // `..`
  Verbatim,     // held as written, such as `box p`
  Wild,         // `_`
};

struct FieldPat {
  TokenStream attrs;               // outer attributes, as read
  TokenTree member;                // field name or index
  std::optional<TokenTree> colon;  // absent for shorthand `ref mut f`
  std::vector<struct Pat> pat;     // exactly one
  TokenStream trailing;            // the `,` after the field, if any
};

struct Pat {
  PatKind kind = PatKind::Wild;
  // Ident: binding modes, name and `@`.
  std::optional<TokenTree> by_ref;
  std::optional<TokenTree> mutability;  // also Reference's `mut`
  std::optional<TokenTree> ident;
  std::optional<TokenTree> at;
  // Kinds held as written (Const, Lit, Macro, Path, Range, Rest, Verbatim,
  // Wild) print these; Reference its `&`; Struct and TupleStruct their path;
  // Or its leading `|`.
  TokenStream tokens;
  // Sub-patterns: or-alternatives, elements, the inner pattern, or the `@`
  // sub-pattern.
  std::vector<Pat> elems;
  // Between elements: `|` of alternatives, `,` of elements, in order.
  std::vector<TokenTree> separators;
  // Slice, Tuple, TupleStruct, Paren, Struct: the delimited group as read,
  // printed anew around the elements with its delimiter and spans.
  std::optional<TokenTree> group;
  std::vector<FieldPat> fields;  // Struct
  TokenStream rest;              // Struct: `..` with its attributes, when written
};

// One pattern without top-level alternatives.
Pat parse_pat_single(ParseInput& input);
// One pattern with top-level alternatives and an optional leading `|`.
Pat parse_pat_multi(ParseInput& input);
void print_pat(const Pat& pat, TokenStream& out);

}  // namespace zm::syn
