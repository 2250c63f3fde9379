// Blocks and their statements, match arms, and the patterns and attributes
// that expressions hold.
#include <string>

#include "expr_internal.h"
#include "parse_helpers.h"
#include "pat.h"

namespace zm::syn::expr {

namespace {

// These words settle on their own that an item starts. `const`, `unsafe`, `async` and the weak
// keywords can also begin an expression, so `peek_item` looks further for them.
bool is_item_keyword(const std::string& text) {
  static const char* const kItemKeywords[] = {"fn",  "struct", "enum", "trait",  "impl", "mod",
                                              "use", "extern", "type", "static", "pub",  "macro"};
  for (const char* keyword : kItemKeywords) {
    if (text == keyword) return true;
  }
  return false;
}

// An item starts here: it is skipped rather than parsed.
bool peek_item(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree == nullptr || !tree->is_ident()) return false;
  const std::string& text = tree->text();
  if (is_item_keyword(text)) return true;
  const TokenTree* next = input.peek(1);
  if (text == "const" || text == "unsafe") {
    // `const { … }` and `unsafe { … }` are block expressions; with anything else after the word it
    // is an item.
    return next != nullptr && !next->is_group(Delimiter::Brace);
  }
  if (text == "async") {
    // `async { … }`, `async move` and `async |x|` stay expressions.
    return next != nullptr && (next->is_ident("fn") || next->is_ident("unsafe"));
  }
  if (text == "union") {
    // `union U { … }` is an item, while `union = 3` or `union as u8` uses the word as an ordinary
    // name.
    return next != nullptr && next->is_ident() && !is_keyword(next->text());
  }
  if (text == "auto") return next != nullptr && next->is_ident("trait");
  if (text == "macro_rules") {
    const TokenTree* name = input.peek(2);
    // The name after `!` marks a macro definition. Without it this is a call to a macro of that
    // name.
    return next != nullptr && next->is_punct('!') && name != nullptr && name->is_ident();
  }
  return false;
}

// An item ends at its `;`, or (when it may have a body) at its body's brace
// group.
void skip_item(ParseInput& input) {
  bool body = true;
  size_t n = 0;
  // This loop only looks ahead. For `pub(crate) static X` it steps over `pub` at 0 and the
  // parenthesis at 1, then decides on `static` at 2.
  for (const TokenTree* tree = input.peek(); tree != nullptr; tree = input.peek(++n)) {
    if (tree->is_ident("pub")) {
      if (peek_group(input, Delimiter::Parenthesis, n + 1)) ++n;
      continue;
    }
    if (tree->is_ident("static") || tree->is_ident("type") || tree->is_ident("use")) {
      // Braces in these items belong to a value or an import list, as in `use a::{b, c};`, so only
      // `;` ends them.
      body = false;
    } else if (tree->is_ident("const")) {
      const TokenTree* next = input.peek(n + 1);
      // `const fn f() { … }` ends at its body, but `const N: u8 = { 3 };` must run on to the `;`.
      body = next != nullptr && (next->is_ident("fn") || next->is_ident("unsafe") ||
                                 next->is_ident("async") || next->is_ident("extern"));
    }
    break;
  }
  // A brace group after `<`, `,` or `=` is a const generic argument or
  // default, not the body.
  bool argument_position = false;
  // A group is one token here, so the `;` inside `[u8; 4]` or a body is never seen as the end.
  while (!input.is_empty()) {
    TokenTree tree = input.next();
    if (tree.is_punct(';')) return;
    if (body && !argument_position && tree.is_group(Delimiter::Brace)) return;
    // In `fn f() -> A<{ N }> { … }` the first brace follows `<` and is passed over; the second
    // follows `>` and ends the item.
    argument_position = tree.is_punct('<') || tree.is_punct(',') || tree.is_punct('=');
  }
  throw input.error("expected `;`");
}

// `let pat: T = init else { … };`
void parse_local(ParseInput& input) {
  take(input, nullptr);
  parse_pat_multi(input);
  if (peek_lone_colon(input)) {
    take(input, nullptr);
    parse_type(input);
  }
  if (peek_lone_punct(input, '=', "=>")) {
    take(input, nullptr);
    parse_full(input, nullptr, Ctx{});
    // The `else` of an `if` initializer has already been taken by `parse_if`, so one found here
    // belongs to the `let`.
    if (input.peek_ident("else")) {
      take(input, nullptr);
      parse_block(input, nullptr);
    }
  }
  if (!input.peek_punct(';')) throw input.error("expected `;`");
  take(input, nullptr);
}

}  // namespace

void parse_attrs(ParseInput& input, TokenStream* out) {
  parse_into(input, out, take_outer_attributes);
}

void parse_pat_into(ParseInput& input, TokenStream* out, bool multi) {
  // The pattern is parsed even when `out` is null, so it is still checked. Output is printed from
  // the parsed `Pat`, not copied from the input.
  Pat pat = multi ? parse_pat_multi(input) : parse_pat_single(input);
  if (out != nullptr) print_pat(pat, *out);
}

void parse_block(ParseInput& input, TokenStream* out) {
  TokenTree group = expect_group(input, Delimiter::Brace, "expected `{`");
  ParseInput inner = input.nested(group);
  parse_block_contents(inner);
  push(out, std::move(group));
}

void parse_block_contents(ParseInput& input) {
  ParseInput::DepthGuard guard(input);
  parse_inner_attributes(input);
  while (!input.is_empty()) {
    if (input.peek_punct(';')) {
      take(input, nullptr);
      continue;
    }
    if (input.peek_punct('#')) {
      parse_outer_attributes(input);
      // Attributes need something to apply to, so a block may not end right after them.
      if (input.is_empty()) throw input.error("expected a statement after outer attributes");
    }
    if (input.peek_ident("let")) {
      parse_local(input);
    } else if (peek_item(input)) {
      skip_item(input);
    } else {
      // `stmt` makes a block-like expression end by itself: in `if a {} b` the `if` is complete
      // and `b` starts the next statement. Other expressions need a `;` unless they are last, as
      // the value of the block.
      bool complete = parse_full(input, nullptr, Ctx{false, false, true});
      if (input.peek_punct(';')) {
        take(input, nullptr);
      } else if (!complete && !input.is_empty()) {
        throw input.error("expected `;`");
      }
    }
  }
}

void parse_match_arms(ParseInput& input) {
  ParseInput::DepthGuard guard(input);
  parse_inner_attributes(input);
  while (!input.is_empty()) {
    parse_outer_attributes(input);
    parse_pat_multi(input);
    if (input.peek_ident("if")) {
      take(input, nullptr);
      // No struct restriction is needed in a guard, because `=>` ends it and not a brace.
      parse_full(input, nullptr, Ctx{});
    }
    if (!peek_punct_seq(input, "=>")) throw input.error("expected `=>`");
    take(input, nullptr, 2);
    // As with statements, a block-like body needs no comma after it, and neither does the last
    // arm.
    bool complete = parse_full(input, nullptr, Ctx{false, false, true});
    if (input.peek_punct(',')) {
      take(input, nullptr);
    } else if (!complete && !input.is_empty()) {
      throw input.error("expected `,`");
    }
  }
}

}  // namespace zm::syn::expr
