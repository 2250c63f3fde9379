// Primary expressions: literals, paths, macros, struct literals, groups,
// closures and the control-flow expressions.
#include <string>

#include "expr_internal.h"

namespace zm::syn::expr {

namespace {

// An invisible group in operand position holds one expression and stands
// whole for it.
bool parse_invisible_group(ParseInput& input, TokenStream* out) {
  // Nothing is consumed on false, so `parse_atom` can call this first and go on with the same
  // token.
  if (!peek_invisible_group(input)) return false;
  // `peek_tree` and `next_tree` handle the group itself, while `peek` and `next` look through it
  // to the tokens inside.
  ParseInput inner = input.nested(*input.peek_tree());
  // The contents are only checked, with null output, because the whole group is pushed below. The
  // fresh `Ctx{}` drops the limits of the surrounding head, so a struct literal is fine inside the
  // group.
  parse_full(inner, nullptr, Ctx{});
  if (!inner.is_empty()) throw inner.error("unexpected token");
  push(out, input.next_tree());
  // A path in a group may go on: `⟦a::b⟧::c`.
  while (input.peek_path_sep()) {
    // The separator is two `:` tokens. For `⟦T⟧::<u8>::new` the first turn takes `::<u8>` and the
    // second `::new`.
    take(input, out, 2);
    if (input.peek_punct('<')) {
      parse_into(input, out, parse_generic_arguments);
    } else {
      const TokenTree* segment = input.peek();
      if (segment == nullptr || !segment->is_ident()) throw input.error("expected identifier");
      take(input, out);
    }
  }
  return true;
}

// Field initializers of a struct literal: `a: 1, b, 0: x, ..base`.
void parse_struct_fields(ParseInput& input) {
  while (!input.is_empty()) {
    parse_attrs(input, nullptr);
    size_t len = 0;
    // A length of 3 would be `..=`, which introduces no base and is left to fail as a member name.
    if (peek_range_op(input, len) && len == 2) {
      take(input, nullptr, 2);
      // The base may be absent, as in `S { a, .. }`. Whatever follows it is refused, even a comma,
      // so the base is always last.
      if (!input.is_empty()) parse_full(input, nullptr, Ctx{});
      if (!input.is_empty()) throw input.error("expected `}`");
      return;
    }
    const TokenTree* member = input.peek();
    // A literal member such as the `0` in `0: x` must have a value. Only a named member may stand
    // alone as shorthand, like `b`.
    bool index = member != nullptr && member->is_literal();
    if (index) {
      take(input, nullptr);
    } else {
      parse_ident(input);
    }
    if (peek_lone_colon(input)) {
      take(input, nullptr);
      parse_full(input, nullptr, Ctx{});
    } else if (index) {
      throw input.error("expected `:`");
    }
    if (input.is_empty()) return;
    if (!input.peek_punct(',')) throw input.error("expected `,`");
    // A trailing comma is accepted because the loop then finds the input empty.
    take(input, nullptr);
  }
}

// A path expression, a macro call `m!(…)` or a struct literal `S { … }`.
bool parse_path_expr(ParseInput& input, TokenStream* out, Ctx ctx) {
  Path path = parse_expr_path(input);
  append(out, std::move(path.tokens));
  const TokenTree* next = input.peek();
  if (next == nullptr) return false;
  if (peek_macro_call(input)) {
    // The delimiter has to be read while `!` is still next and the group is one token ahead. Only
    // `m! { … }` gives true, which lets it end a statement without `;`, while `m!(…)` and `m![…]`
    // do not.
    bool brace = peek_group(input, Delimiter::Brace, 1);
    take(input, out, 2);
    return brace;
  }
  // With `no_struct` the brace stays unread: in `if a { b }` the path ends at `a`, and `parse_if`
  // then reads `{ b }` as the block.
  if (next->is_group(Delimiter::Brace) && !ctx.no_struct) {
    TokenTree group = input.next();
    ParseInput inner = input.nested(group);
    parse_struct_fields(inner);
    push(out, std::move(group));
  }
  return false;
}

// `[ ]`, `[a, b]`, `[x; n]`.
void parse_array(ParseInput& input, TokenStream* out) {
  TokenTree group = input.next();
  ParseInput inner = input.nested(group);
  // The first element is read alone because the token after it picks the form: `;` leads to
  // exactly one length expression, `,` to a list of further elements. `[a,]` passes, since
  // `parse_comma_list` accepts an empty rest.
  if (!inner.is_empty()) {
    parse_full(inner, nullptr, Ctx{});
    if (inner.peek_punct(';')) {
      take(inner, nullptr);
      parse_full(inner, nullptr, Ctx{});
      if (!inner.is_empty()) throw inner.error("expected `]`");
    } else if (!inner.is_empty()) {
      if (!inner.peek_punct(',')) throw inner.error("expected `,`");
      take(inner, nullptr);
      parse_comma_list(inner);
    }
  }
  push(out, std::move(group));
}

// `|a, (b, c): T| body`, `|| body`, `|x| -> T { … }`, after `async` / `move`.
void parse_closure(ParseInput& input, TokenStream* out, Ctx ctx) {
  // After `move` or `async move` the caller has not looked at the next token, so the check is
  // needed here.
  if (!input.peek_punct('|')) throw input.error("expected `|`");
  // Joined bars are an empty parameter list. Spaced bars, `| |`, take the other branch, where the
  // loop ends at once on the second bar.
  if (peek_punct_seq(input, "||")) {
    take(input, out, 2);
  } else {
    take(input, out);
    while (!input.peek_punct('|')) {
      parse_attrs(input, out);
      // A parameter is a single pattern without top-level alternatives, because a `|` there has to
      // close the parameter list.
      parse_pat_into(input, out, false);
      if (peek_lone_colon(input)) {
        take(input, out);
        Type type = parse_type(input);
        append(out, std::move(type.tokens));
      }
      if (input.peek_punct(',')) {
        take(input, out);
      } else if (!input.peek_punct('|')) {
        throw input.error("expected `,` or `|`");
      }
    }
    take(input, out);
  }
  if (peek_punct_seq(input, "->")) {
    take(input, out, 2);
    // With a return type the body must be a brace block, so `|x| -> T x` is refused by
    // `parse_block`.
    Type type = parse_type_no_bounds(input);
    append(out, std::move(type.tokens));
    parse_block(input, out);
    return;
  }
  // The body inherits `no_struct`, so a closure in an `if` head still leaves the block's brace
  // alone. `let` and statement position do not carry over.
  parse_full(input, out, Ctx{ctx.no_struct, false, false});
}

// `if cond { … } else if cond { … } else { … }`.
void parse_if(ParseInput& input, TokenStream* out) {
  // Each turn starts with `if` as the next token. In `if a {} else if b {} else {}` the first turn
  // takes up to the first `else` and the second takes the rest, so a long chain needs no
  // recursion.
  for (;;) {
    take(input, out);
    parse_full(input, out, Ctx{true, true, false});
    parse_block(input, out);
    if (!input.peek_ident("else")) return;
    take(input, out);
    if (input.peek_ident("if")) continue;
    parse_block(input, out);
    return;
  }
}

// `loop`, `while`, `for` or a block after a label.
void parse_loop(ParseInput& input, TokenStream* out) {
  const TokenTree* tree = input.peek();
  if (tree != nullptr && tree->is_ident("loop")) {
    take(input, out);
    parse_block(input, out);
  } else if (tree != nullptr && tree->is_ident("while")) {
    take(input, out);
    parse_full(input, out, Ctx{true, true, false});
    parse_block(input, out);
  } else if (tree != nullptr && tree->is_ident("for")) {
    take(input, out);
    // Top-level alternatives are allowed here, as `in` ends the pattern.
    parse_pat_into(input, out, true);
    if (!input.peek_ident("in")) throw input.error("expected `in`");
    take(input, out);
    parse_full(input, out, Ctx{true, false, false});
    parse_block(input, out);
  } else if (tree != nullptr && tree->is_group(Delimiter::Brace)) {
    // Only the label path in `parse_atom` gets here with a brace group, as in `'a: { … }`;
    // `parse_keyword_expr` calls this function for the three loop keywords alone.
    parse_block(input, out);
  } else {
    throw input.error("expected `while`, `for`, `loop` or `{` after a label");
  }
}

// `break 'a value`, `continue 'a`, `return value`, `yield value`.
void parse_jump(ParseInput& input, TokenStream* out, Ctx ctx, bool label, bool value) {
  take(input, out);
  if (label && peek_lifetime(input)) parse_into(input, out, parse_lifetime);
  // A bare `break` or `return` is complete. In a no-struct head a following brace group is the
  // block of that head and not a value.
  if (!value || !can_begin_value(input, ctx)) return;
  parse_full(input, out, Ctx{ctx.no_struct, false, false});
}

// Keyword-led expressions; false when `text` leads none.
bool parse_keyword_expr(ParseInput& input, TokenStream* out, Ctx ctx, const std::string& text,
                        bool& block_like) {
  block_like = false;
  if (text == "if") {
    parse_if(input, out);
    block_like = true;
  } else if (text == "match") {
    take(input, out);
    // The brace after the scrutinee holds the arms, so `no_struct` keeps it from being read as a
    // struct literal. Unlike an `if` head, this one allows no `let`.
    parse_full(input, out, Ctx{true, false, false});
    TokenTree group = expect_group(input, Delimiter::Brace, "expected `{`");
    ParseInput arms = input.nested(group);
    parse_match_arms(arms);
    push(out, std::move(group));
    block_like = true;
  } else if (text == "loop" || text == "while" || text == "for") {
    parse_loop(input, out);
    block_like = true;
  } else if (text == "unsafe") {
    take(input, out);
    parse_block(input, out);
    block_like = true;
  } else if (text == "const") {
    take(input, out);
    parse_block(input, out);
    block_like = true;
  } else if (text == "async") {
    take(input, out);
    if (input.peek_ident("move")) take(input, out);
    // `async` leads either a closure or a block. Only the block form is block-like and can end a
    // statement.
    if (input.peek_punct('|')) {
      parse_closure(input, out, ctx);
    } else {
      parse_block(input, out);
      block_like = true;
    }
  } else if (text == "move") {
    take(input, out);
    parse_closure(input, out, ctx);
  } else if (text == "break") {
    parse_jump(input, out, ctx, true, true);
  } else if (text == "continue") {
    parse_jump(input, out, ctx, true, false);
  } else if (text == "return" || text == "yield") {
    parse_jump(input, out, ctx, false, true);
  } else if (text == "become") {
    take(input, out);
    parse_full(input, out, Ctx{ctx.no_struct, false, false});
  } else if (text == "let" && ctx.allow_let) {
    parse_let_expr(input, out, ctx);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The result tells `parse_assoc` whether the atom is block-like. Each branch picks its parser from
// the next token, and a token that begins no expression breaks out of the switch to the final
// throw.
bool parse_atom(ParseInput& input, TokenStream* out, Ctx ctx) {
  ParseInput::DepthGuard guard(input);
  // This must come before `peek`, which would look through the group and lose its boundary.
  if (parse_invisible_group(input, out)) return false;
  const TokenTree* tree = input.peek();
  if (tree == nullptr) throw input.error("expected an expression");
  switch (tree->kind()) {
    case TokenKind::Literal: take(input, out); return false;
    case TokenKind::Group:
      switch (tree->delimiter()) {
        case Delimiter::Parenthesis: parse_paren(input, out); return false;
        case Delimiter::Bracket: parse_array(input, out); return false;
        case Delimiter::Brace: parse_block(input, out); return true;
        case Delimiter::None: break;
      }
      break;
    case TokenKind::Punct:
      switch (tree->punct_char()) {
        case '|': parse_closure(input, out, ctx); return false;
        case '<': return parse_path_expr(input, out, ctx);
        case ':':
          if (input.peek_path_sep()) return parse_path_expr(input, out, ctx);
          break;
        case '\'':
          // A label is a lifetime followed by a single `:`, and a loop or block must come next.
          if (!peek_lifetime(input)) break;
          parse_into(input, out, parse_lifetime);
          if (!peek_lone_colon(input)) throw input.error("expected `:`");
          take(input, out);
          parse_loop(input, out);
          return true;
        default: break;
      }
      break;
    case TokenKind::Ident: {
      const std::string& text = tree->text();
      if (text == "true" || text == "false" || text == "_") {
        take(input, out);
        return false;
      }
      // `crate`, `self`, `super` and `Self` are keywords that still begin a path. Weak keywords
      // such as `union` are not in the keyword list and are read as paths too.
      if (!is_keyword(text) || is_path_keyword(text)) {
        return parse_path_expr(input, out, ctx);
      }
      // `text` refers into the peeked token, which the keyword parser is about to take, so a copy
      // is passed on.
      std::string keyword = text;
      bool block_like = false;
      if (parse_keyword_expr(input, out, ctx, keyword, block_like)) return block_like;
      break;
    }
  }
  throw input.error("expected an expression");
}

void parse_comma_list(ParseInput& input) {
  while (!input.is_empty()) {
    parse_full(input, nullptr, Ctx{});
    if (input.is_empty()) return;
    if (!input.peek_punct(',')) throw input.error("expected `,`");
    take(input, nullptr);
  }
}

// `( )`, `(a)`, `(a,)`, `(a, b)`.
void parse_paren(ParseInput& input, TokenStream* out) {
  TokenTree group = input.next();
  ParseInput inner = input.nested(group);
  // `(a)` and `(a,)` are not told apart here, as the group is kept as written.
  parse_comma_list(inner);
  push(out, std::move(group));
}

void parse_let_expr(ParseInput& input, TokenStream* out, Ctx ctx) {
  take(input, out);
  parse_pat_into(input, out, true);
  if (!peek_lone_punct(input, '=', "=>")) throw input.error("expected `=`");
  take(input, out);
  // Starting at `kCompare` (5) leaves `&&` (`kAnd`, 4) and `||` (`kOr`, 3) to the caller. In `let
  // p = a && b` the scrutinee is `a`, and `&& b` continues the condition.
  parse_assoc(input, out, Ctx{ctx.no_struct, false, false}, kCompare);
}

}  // namespace zm::syn::expr
