// Pieces of the expression parser shared by its source files.
#pragma once

#include "parse_helpers.h"
#include "syntax.h"

namespace zm::syn::expr {

// Where an expression stands.
struct Ctx {
  bool no_struct = false;  // no struct literal at the top (`if`, `while`, `match` heads)
  bool allow_let = false;  // `let` allowed (conditions and their `&&` chains)
  bool stmt = false;       // statement position: a block-like expression ends there
};

// Binding strength of binary operators, loosest first.
enum Prec : int {
  kAssign = 1,
  kRange,
  kOr,
  kAnd,
  kCompare,
  kBitOr,
  kBitXor,
  kBitAnd,
  kShift,
  kSum,
  kProduct,
  kCast,
};

// Every parser appends the tokens it consumes to `out`, or only checks them
// when `out` is null (inside a group that is kept whole).
inline void push(TokenStream* out, TokenTree tree) {
  if (out != nullptr) out->push(std::move(tree));
}
inline void take(ParseInput& input, TokenStream* out, size_t n = 1) {
  for (size_t i = 0; i < n; ++i) push(out, input.next());
}
inline void append(TokenStream* out, TokenStream&& tokens) {
  if (out != nullptr) out->append(std::move(tokens));
}
// Runs `parser`, a reader that always prints, into `out` (into a scratch
// stream when `out` is null).
void parse_into(ParseInput& input, TokenStream* out,
                void (*parser)(ParseInput& input, TokenStream& out));

// `..` (2) or `..=` (3), not `...`.
bool peek_range_op(const ParseInput& input, size_t& len);

// An invisible group that holds something is next; in operand position it
// stands whole for one expression.
bool peek_invisible_group(const ParseInput& input);

// Whether the next token can begin an expression.
bool can_begin_expr(const ParseInput& input);
// The value after `..`, `break` or `return` begins: an expression, but not
// the brace group of the block after a no-struct head.
bool can_begin_value(const ParseInput& input, Ctx ctx);

// An expression whose binary operators bind at least as tightly as
// `min_prec`. True when it is a block-like expression complete in statement
// position (nothing else of it follows).
bool parse_assoc(ParseInput& input, TokenStream* out, Ctx ctx, int min_prec);
// A whole expression, assignment included.
inline bool parse_full(ParseInput& input, TokenStream* out, Ctx ctx) {
  return parse_assoc(input, out, ctx, kAssign);
}
// A primary expression; true when it is block-like.
bool parse_atom(ParseInput& input, TokenStream* out, Ctx ctx);

// Outer attributes before an expression, statement, field or arm.
void parse_attrs(ParseInput& input, TokenStream* out);
// Comma-separated expressions filling a group's input, a trailing comma allowed.
void parse_comma_list(ParseInput& input);
// A parenthesis group of them (a tuple, call arguments): the group whole.
void parse_paren(ParseInput& input, TokenStream* out);
// A brace group as a block: the group whole, its statements checked.
void parse_block(ParseInput& input, TokenStream* out);
// The statements of a block.
void parse_block_contents(ParseInput& input);
// The arms inside a `match` body.
void parse_match_arms(ParseInput& input);
// `let pat = scrutinee` in a condition.
void parse_let_expr(ParseInput& input, TokenStream* out, Ctx ctx);
// A pattern, printed into `out`.
void parse_pat_into(ParseInput& input, TokenStream* out, bool multi);

}  // namespace zm::syn::expr
