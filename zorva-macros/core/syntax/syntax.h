// Syntax-tree values of the served language and their parsers.
//
// Each value keeps the tokens it was read from (its printed form, every token
// with its own span), plus the few facts the macros ask of it. Parsers throw
// CompileError (see parse_input.h). Invisible groups that a parser reads
// through are dissolved in the printed form; a type or expression that is an
// invisible group whole keeps the group.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../literal.h"
#include "parse_input.h"

namespace zm::syn {

// Keywords of the served language (strict and reserved, 2021 edition and
// later), `_` not included.
bool is_keyword(std::string_view text);

// An identifier that is not a keyword (a raw identifier always is one), as
// identifiers are read where a name is due; "expected identifier" or
// "expected identifier, found keyword `{}`" otherwise.
TokenTree parse_ident(ParseInput& input);
// A lifetime `'a`: the joint `'` and the identifier, appended to `out`.
void parse_lifetime(ParseInput& input, TokenStream& out);
bool peek_lifetime(const ParseInput& input);

struct PathSegment {
  TokenTree ident;  // an identifier or `crate`, `self`, `super`, `Self`, `try`
  bool has_arguments = false;
};

struct Path {
  bool leading_colon = false;
  std::vector<PathSegment> segments;
  TokenStream tokens;
};

// The identifier of a path without leading `::`, of one segment without
// arguments; nullptr otherwise.
const TokenTree* single_ident(const Path& path);

// A path in type position: `a::b<T>`, `a::b::<T>`, `Fn(A) -> B`, with the
// segment keywords `crate`, `self`, `super`, `Self`, `try`.
Path parse_type_path(ParseInput& input);
// A path in expression position: generic arguments only after `::`.
Path parse_expr_path(ParseInput& input);
// Generic arguments `< … >` (the `::` before them not included), appended.
void parse_generic_arguments(ParseInput& input, TokenStream& out);

struct Lit {
  LitKind kind = LitKind::Verbatim;
  // The literal's text (`-4` for a negative number, `true` for a bool).
  std::string text;
  // The span of the literal token; of the `-` for a negative number.
  Span span;
  TokenStream tokens;
};

bool peek_lit(const ParseInput& input);
// A literal token, `true` / `false`, or `-` followed by a number literal.
Lit parse_lit(ParseInput& input);

struct Expr {
  bool is_lit = false;  // one literal token, `true` or `false`, alone
  Lit lit;
  TokenStream tokens;
};

// One expression by the full grammar, ending where the language's would
// ("expected an expression" when none begins).
Expr parse_expr(ParseInput& input);
// As in an `if` / `while` / `match` head: no struct literal at the top.
Expr parse_expr_no_struct(ParseInput& input);

struct Type {
  TokenStream tokens;
};

Type parse_type(ParseInput& input);
// A type without a top-level `+` (as after `&` or `as`).
Type parse_type_no_bounds(ParseInput& input);
// Type-parameter bounds `A + ?Sized + 'a + for<'b> Fn(&'b u8)`, appended.
void parse_bounds(ParseInput& input, TokenStream& out);

struct Generics {
  TokenStream params;        // `< … >`, or nothing
  TokenStream where_clause;  // `where …`, or nothing
};

// `< … >` when the next token is `<`; the where clause is parsed separately.
Generics parse_generics(ParseInput& input);
// `where …` when the next token is `where`, into `generics.where_clause`.
void parse_where_clause(ParseInput& input, Generics& generics);

enum class MetaKind : uint8_t { Path, List, NameValue };

struct Meta {
  MetaKind kind = MetaKind::Path;
  Path path;
  std::optional<TokenTree> group;  // List: the delimited group, unparsed
  Expr value;                      // NameValue: the value after `=`
  TokenStream tokens;              // the whole item
};

// A meta item: a path of identifiers and `crate` / `self` / `super` / `Self`
// (or `unsafe` alone), then a delimited group (List), or `=` and a value
// (NameValue: a literal expression when one literal is all that is left,
// else an expression), or nothing (Path).
Meta parse_meta(ParseInput& input);

struct Attribute {
  bool inner = false;
  Span pound_span;
  Span bang_span;
  Span bracket_span;  // the whole span of the brackets
  Meta meta;
};

std::vector<Attribute> parse_outer_attributes(ParseInput& input);
std::vector<Attribute> parse_inner_attributes(ParseInput& input);
// `#` at its span, `!` when inner, then a new bracket group at the brackets'
// whole span holding the meta item.
void print_attribute(const Attribute& attr, TokenStream& out);
// The printed attribute, for errors over it.
TokenStream attribute_tokens(const Attribute& attr);

struct Visibility {
  TokenStream tokens;  // empty when none is written
};

Visibility parse_visibility(ParseInput& input);

struct Signature {
  std::optional<TokenTree> constness;
  std::optional<TokenTree> asyncness;
  std::optional<TokenTree> unsafety;
  TokenStream abi;  // `extern` and its optional string literal
  TokenTree fn_token;
  TokenTree ident;
  Generics generics;
  TokenTree inputs;  // the parameter group as read
  size_t input_count = 0;
  bool variadic = false;
  TokenStream output;  // `-> Type`, or nothing
  std::optional<Type> output_type;
};

Signature parse_signature(ParseInput& input);
// Qualifiers, `fn`, name, generics, parameters, output, where clause.
void print_signature(const Signature& sig, TokenStream& out);

}  // namespace zm::syn
