// Small reads shared by the parsers of the syntax layer.
#pragma once

#include <string_view>

#include "parse_input.h"
#include "syntax.h"

namespace zm::syn {

// Moves the next `n` tokens (looking through invisible groups) into `out`.
void take(ParseInput& input, TokenStream& out, size_t n = 1);

// A run of punctuation such as `->` or `...` at the n-th next token: every
// character but the last joint.
bool peek_punct_seq(const ParseInput& input, std::string_view seq, size_t n = 0);
void take_punct_seq(ParseInput& input, std::string_view seq, TokenStream& out);
// A punctuation token joined to the next.
bool is_joint(const TokenTree* tree);
// The punctuation `ch` at the n-th next token, not joined to one of
// `not_before` (`=` but not `==` or `=>`: `peek_lone_punct(input, '=', "=>")`).
bool peek_lone_punct(const ParseInput& input, char ch, std::string_view not_before, size_t n = 0);
// A single `:` at the n-th next token, not the start of `::`.
bool peek_lone_colon(const ParseInput& input, size_t n = 0);
// `..` (2), `..=` or `...` (3) at the n-th next token.
bool peek_range_sep(const ParseInput& input, size_t& len, size_t n = 0);

// Takes the punctuation `ch` into `out`, or throws `message` at the next token.
void expect_punct(ParseInput& input, char ch, TokenStream& out, std::string_view message);

// The next token is a group with `delimiter`.
bool peek_group(const ParseInput& input, Delimiter delimiter, size_t n = 0);
// `!` and a delimited group after a path: a macro call.
bool peek_macro_call(const ParseInput& input);
// Takes the next token, a group with `delimiter`, or throws `message` at it.
TokenTree expect_group(ParseInput& input, Delimiter delimiter, std::string_view message);
// Moves the next token, a group, into `out`; gives an input over its contents.
ParseInput take_group(ParseInput& input, TokenStream& out);

// An integer or float literal token.
bool is_number_literal(const TokenTree* tree);

// A const argument or default that is no path: a brace block, a number
// literal, `-` and a number literal, `true`, `false`, or any other literal
// token. False, taking nothing, when none is next.
bool parse_const_arg(ParseInput& input, TokenStream& out);

// An identifier that is no keyword and not `_`.
bool is_plain_ident(const TokenTree* tree);
// `crate`, `self`, `super`, `Self`: keywords that name a path segment.
bool is_path_keyword(std::string_view text);
// "expected identifier, found keyword `…`" when the next token is an
// identifier, else "expected identifier".
[[noreturn]] void throw_expected_ident(const ParseInput& input);

// An identifier or one of the keywords a path segment may be.
bool is_segment(const TokenTree* tree);
// A path can begin at the next token: a segment, `::` or `<`.
bool peek_path_start(const ParseInput& input);

// A path with or without generic arguments in type style (`a<T>`, `Fn(A)`),
// or in expression style (only `::<T>`); `<T as Tr>::A` when `allow_qself`.
Path parse_path_style(ParseInput& input, bool expr_style, bool allow_qself);

// `< item, item >` into `out`, a trailing `,` allowed; each item read by
// `item`.
void parse_angle_list(ParseInput& input, TokenStream& out,
                      void (*item)(ParseInput& input, TokenStream& out));

// Comma-separated types filling `inner`, a trailing `,` allowed; true when
// they are one type without a comma.
bool parse_type_list(ParseInput& inner);
// `-> Type` (no top-level `+`) into `out`, when `->` is next.
void parse_return_type(ParseInput& input, TokenStream& out);
// `extern` and its optional ABI string into `out`, when `extern` is next.
void parse_abi(ParseInput& input, TokenStream& out);

// `for<'a, 'b>` into `out`.
void parse_bound_lifetimes(ParseInput& input, TokenStream& out);
// Whether a type-parameter bound can begin at the next token.
bool peek_bound_start(const ParseInput& input);
// Lifetime bounds `'a + 'b` (a trailing `+` allowed), at least one.
void parse_lifetime_bounds(ParseInput& input, TokenStream& out);

// A final `...` of a parameter list and an optional `,` after it; anything
// further is refused over the `...`.
void parse_variadic(ParseInput& inner);

// Outer attributes, each checked as an attribute and kept as written: the
// `#` and the bracket group as read.
void take_outer_attributes(ParseInput& input, TokenStream& out);

}  // namespace zm::syn
