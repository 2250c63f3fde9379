// Expressions: operators by precedence, prefix and postfix operators.
#include <string>

#include "expr_internal.h"

namespace zm::syn {

namespace expr {

namespace {

// `prec` is compared with the caller's lowest accepted level; `len` is the number of punctuation
// tokens to take, 3 for `>>=`.
struct BinOp {
  int prec = 0;
  size_t len = 0;
};

// The binary operator at the read position (`as` included), if any.
bool peek_binop(const ParseInput& input, BinOp& op) {
  const TokenTree* t0 = input.peek();
  if (t0 == nullptr) return false;
  if (t0->is_ident("as")) {
    op = BinOp{kCast, 1};
    return true;
  }
  if (!t0->is_punct()) return false;
  // Characters combine only while each is joint to the next, so `& &` is not `&&`. `c1` and `c2`
  // stay 0 when there is nothing to combine.
  const TokenTree* t1 = is_joint(t0) ? input.peek(1) : nullptr;
  char c1 = t1 != nullptr && t1->is_punct() ? t1->punct_char() : 0;
  const TokenTree* t2 = c1 != 0 && is_joint(t1) ? input.peek(2) : nullptr;
  char c2 = t2 != nullptr && t2->is_punct() ? t2->punct_char() : 0;
  switch (t0->punct_char()) {
    case '=':
      // `=>` ends the expression, as after a match guard.
      if (c1 == '>') return false;
      op = c1 == '=' ? BinOp{kCompare, 2} : BinOp{kAssign, 1};
      return true;
    case '!':
      if (c1 != '=') return false;
      op = BinOp{kCompare, 2};
      return true;
    case '<':
    case '>':
      // `>>=` is an assignment, `>>` a shift, and `>=` or a lone `>` a comparison.
      if (c1 == t0->punct_char()) {
        op = c2 == '=' ? BinOp{kAssign, 3} : BinOp{kShift, 2};
      } else {
        op = BinOp{kCompare, c1 == '=' ? size_t{2} : size_t{1}};
      }
      return true;
    case '&':
      op = c1 == '&' ? BinOp{kAnd, 2} : c1 == '=' ? BinOp{kAssign, 2} : BinOp{kBitAnd, 1};
      return true;
    case '|':
      op = c1 == '|' ? BinOp{kOr, 2} : c1 == '=' ? BinOp{kAssign, 2} : BinOp{kBitOr, 1};
      return true;
    case '^': op = c1 == '=' ? BinOp{kAssign, 2} : BinOp{kBitXor, 1}; return true;
    case '-':
      if (c1 == '>') return false;
      op = c1 == '=' ? BinOp{kAssign, 2} : BinOp{kSum, 1};
      return true;
    case '+': op = c1 == '=' ? BinOp{kAssign, 2} : BinOp{kSum, 1}; return true;
    case '*':
    case '/':
    case '%': op = c1 == '=' ? BinOp{kAssign, 2} : BinOp{kProduct, 1}; return true;
    case '.': {
      size_t len = 0;
      if (!peek_range_op(input, len)) return false;
      op = BinOp{kRange, len};
      return true;
    }
    default: return false;
  }
}

// Accepts `0` and also `0.1`, since `t.0.1` puts a float-like literal after the first dot. `1.`,
// `1e3`, `0u8` and `1.2.3` are refused.
bool is_tuple_index(const std::string& text) {
  bool digits = false;
  bool dot = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && digits && !dot) {
      dot = true;
      digits = false;
    } else {
      return false;
    }
  }
  return digits;
}

// `.field`, `.0`, `.0.1`, `.await`, `.method(…)`, `.method::<T>(…)`.
void parse_dot(ParseInput& input, TokenStream* out) {
  take(input, out);
  const TokenTree* tree = input.peek();
  if (tree != nullptr && tree->is_literal() && is_tuple_index(tree->text())) {
    take(input, out);
    return;
  }
  if (tree == nullptr || !tree->is_ident() ||
      (is_keyword(tree->text()) && tree->text() != "await")) {
    throw input.error("expected identifier after `.`");
  }
  bool await = tree->is_ident("await");
  take(input, out);
  if (await) {
    if (peek_group(input, Delimiter::Parenthesis))
      throw input.error("`await` is not a method call");
    return;
  }
  // Once generic arguments are given the call parentheses are required; without them `.name` is a
  // plain field.
  bool turbofish = false;
  if (input.peek_path_sep()) {
    take(input, out, 2);
    parse_into(input, out, parse_generic_arguments);
    turbofish = true;
  }
  if (peek_group(input, Delimiter::Parenthesis)) {
    parse_paren(input, out);
  } else if (turbofish) {
    throw input.error("expected `(`");
  }
}

// Postfix operators after an operand. True when the operand is block-like
// and stays complete in statement position.
bool parse_postfix(ParseInput& input, TokenStream* out, Ctx ctx, bool block_like) {
  // `?` and `.` are tested before the statement rule, so `{ … }.len()` continues the block even in
  // statement position. From then on `applied` is true and calls and indexing are accepted too.
  bool applied = false;
  for (;;) {
    const TokenTree* tree = input.peek();
    if (tree == nullptr) break;
    if (tree->is_punct('?')) {
      take(input, out);
    } else if (peek_lone_punct(input, '.', ".")) {
      parse_dot(input, out);
    } else if (ctx.stmt && block_like && !applied) {
      // `{ … } (x)` and `{ … } [x]` start new statements.
      break;
    } else if (tree->is_group(Delimiter::Parenthesis)) {
      parse_paren(input, out);
    } else if (tree->is_group(Delimiter::Bracket)) {
      TokenTree group = input.next();
      ParseInput inner = input.nested(group);
      // The index is parsed into no output, purely to check it, because the group is pushed whole
      // below.
      parse_full(inner, nullptr, Ctx{});
      if (!inner.is_empty()) throw inner.error("expected `]`");
      push(out, std::move(group));
    } else {
      break;
    }
    applied = true;
  }
  // True makes parse_assoc stop before looking for a binary operator: as a statement, `{ … } - 1`
  // is a block followed by a new expression.
  return ctx.stmt && block_like && !applied;
}

// Prefix operators, then a primary expression with its postfix operators.
// `is_let` tells a `let` condition.
bool parse_unary(ParseInput& input, TokenStream* out, Ctx ctx, bool& is_let) {
  // Held until return, as each prefix operator recurses: `!!!x` nests four levels deep.
  ParseInput::DepthGuard guard(input);
  is_let = false;
  if (peek_invisible_group(input)) {
    bool block_like = parse_atom(input, out, ctx);
    return parse_postfix(input, out, ctx, block_like);
  }
  if (input.peek_punct('#')) parse_attrs(input, out);
  const TokenTree* tree = input.peek();
  if (tree != nullptr && tree->is_punct()) {
    // The operand keeps the ban on struct literals but is neither a place for `let` nor a
    // statement start, so `-{ … } (x)` does not end after the block.
    Ctx operand{ctx.no_struct, false, false};
    char c = tree->punct_char();
    if (c == '-' || c == '!' || c == '*') {
      take(input, out);
      bool ignored = false;
      // The recursion also takes the operand's postfix operators, so `-a.b()` negates the result
      // of the call.
      parse_unary(input, out, operand, ignored);
      return false;
    }
    if (c == '&') {
      // One `&` is taken at a time, so the prefix `&&x` is read as a borrow of a borrow through
      // the recursion.
      take(input, out);
      if (input.peek_ident("mut")) {
        take(input, out);
      } else if (input.peek_ident("raw") &&
                 (input.peek_ident("const", 1) || input.peek_ident("mut", 1))) {
        take(input, out, 2);
      }
      bool ignored = false;
      parse_unary(input, out, operand, ignored);
      return false;
    }
  }
  // Noted before parse_atom consumes the `let`, since parse_assoc needs it to restrict the
  // operators that follow.
  is_let = tree != nullptr && tree->is_ident("let") && ctx.allow_let;
  bool block_like = parse_atom(input, out, ctx);
  return parse_postfix(input, out, ctx, block_like);
}

}  // namespace

// Lets parsers that need a real stream run in check-only mode, where `out` is null: they write to
// a scratch stream that is dropped.
void parse_into(ParseInput& input, TokenStream* out,
                void (*parser)(ParseInput& input, TokenStream& out)) {
  if (out != nullptr) {
    parser(input, *out);
    return;
  }
  TokenStream ignored;
  parser(input, ignored);
}

// An empty invisible group does not count, as it holds no operand.
bool peek_invisible_group(const ParseInput& input) {
  const TokenTree* tree = input.peek_tree();
  return tree != nullptr && tree->is_group(Delimiter::None) && !input.nested(*tree).is_empty();
}

bool peek_range_op(const ParseInput& input, size_t& len) {
  return peek_range_sep(input, len) && !peek_punct_seq(input, "...");
}

// Looks at the start only, without reading: true does not promise that an expression parses. `'`
// is there for loop labels, `<` for qualified paths and `|` for closures.
bool can_begin_expr(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree == nullptr) return false;
  switch (tree->kind()) {
    case TokenKind::Literal:
    case TokenKind::Group: return true;
    case TokenKind::Ident: {
      const std::string& text = tree->text();
      if (!is_keyword(text)) return true;
      static const char* const kExprKeywords[] = {
          "async", "break", "const", "continue", "false",  "for",   "if",
          "let",   "loop",  "match", "move",     "return", "true",  "unsafe",
          "while", "yield", "self",  "Self",     "super",  "crate", "become"};
      for (const char* keyword : kExprKeywords) {
        if (text == keyword) return true;
      }
      return false;
    }
    case TokenKind::Punct:
      switch (tree->punct_char()) {
        case '!':
        case '-':
        case '*':
        case '&':
        case '|':
        case '<':
        case '#':
        case '\'': return true;
        case '.': return peek_punct_seq(input, "..");
        case ':': return input.peek_path_sep();
        default: return false;
      }
  }
  return false;
}

// Used after a range operator, whose end is optional. In `for i in a.. { … }` the brace opens the
// loop body, so with no_struct set it is not taken as the end.
bool can_begin_value(const ParseInput& input, Ctx ctx) {
  return can_begin_expr(input) && !(ctx.no_struct && peek_group(input, Delimiter::Brace));
}

// Precedence climbing: one operand, then operators of at least `min_prec`, each reading its right
// side through recursion. The tokens come out flat in source order, so precedence decides where
// parsing stops and which chains are errors, not the shape of the output. Returns true when a
// block-like statement is already complete.
bool parse_assoc(ParseInput& input, TokenStream* out, Ctx ctx, int min_prec) {
  ParseInput::DepthGuard guard(input);
  size_t len = 0;
  if (!peek_invisible_group(input) && peek_range_op(input, len)) {
    // `..`, `..b`, `..=b`.
    take(input, out, len);
    Ctx end{ctx.no_struct, false, false};
    // `..=` has length 3 and must have an end, so the parse runs even when nothing fits and
    // reports the error. `..` takes one only if a value can begin.
    if (len == 3 || can_begin_value(input, ctx)) parse_assoc(input, out, end, kOr);
    return false;
  }
  bool has_let = false;
  if (parse_unary(input, out, ctx, has_let)) return true;
  Ctx rhs{ctx.no_struct, false, false};
  BinOp op;
  while (peek_binop(input, op) && op.prec >= min_prec) {
    // A `let` condition chains only with `&&`.
    if (has_let && op.prec != kAnd) throw input.error("`let` conditions only chain with `&&`");
    switch (op.prec) {
      case kCast: {
        take(input, out);
        // A type is read here, not an operand. The loop then goes on, so `a as u8 as u16` casts
        // twice from left to right.
        Type type = parse_type_no_bounds(input);
        append(out, std::move(type.tokens));
        break;
      }
      case kAssign:
        take(input, out, op.len);
        // The same level is passed, not one higher, so in `a = b = c` the recursion takes `b = c`
        // and assignment groups to the right.
        parse_assoc(input, out, rhs, kAssign);
        break;
      case kRange: {
        take(input, out, op.len);
        if (op.len == 3 || can_begin_value(input, ctx)) parse_assoc(input, out, rhs, kOr);
        BinOp after;
        // Ranges do not chain: in `a..b..c` the second `..` stays unread for the caller.
        if (peek_binop(input, after) && after.prec == kRange) return false;
        break;
      }
      case kCompare: {
        take(input, out, op.len);
        // One level higher leaves a second comparison unread, so that the check below can see it:
        // `a < b == c` is an error.
        parse_assoc(input, out, rhs, kCompare + 1);
        BinOp after;
        if (peek_binop(input, after) && after.prec == kCompare) {
          throw input.error("comparison operators cannot be chained");
        }
        break;
      }
      case kAnd:
        take(input, out, op.len);
        // Set from here because the recursive call does not report a `let` on its right side; the
        // loop then rejects any later operator but `&&`.
        if (ctx.allow_let && input.peek_ident("let")) has_let = true;
        parse_assoc(input, out, Ctx{ctx.no_struct, ctx.allow_let, false}, kAnd + 1);
        break;
      default:
        take(input, out, op.len);
        // One level higher makes equal operators group to the left: in `a - b - c` the recursion
        // reads `b` alone and this loop takes the second `-`.
        parse_assoc(input, out, rhs, op.prec + 1);
        break;
    }
  }
  return false;
}

}  // namespace expr

namespace {

Expr finish(TokenStream tokens) {
  Expr expr;
  expr.tokens = std::move(tokens);
  // Only a lone token counts as a literal, with `true` and `false` included although they are
  // identifiers. `-1` is two tokens and stays a plain expression.
  if (expr.tokens.size() == 1) {
    const TokenTree& tree = expr.tokens[0];
    if (tree.is_literal() || tree.is_ident("true") || tree.is_ident("false")) {
      expr.is_lit = true;
      expr.lit.kind = literal_kind(tree.text());
      expr.lit.text = tree.text();
      expr.lit.span = tree.span();
      expr.lit.tokens = expr.tokens;
    }
  }
  return expr;
}

}  // namespace

// Reads one expression and leaves what follows it unread; a caller that wants nothing after it
// must check for the end itself.
Expr parse_expr(ParseInput& input) {
  TokenStream tokens;
  expr::parse_full(input, &tokens, expr::Ctx{});
  return finish(std::move(tokens));
}

// For places where a `{` after the expression belongs to the caller, as in `if x { … }`.
Expr parse_expr_no_struct(ParseInput& input) {
  TokenStream tokens;
  expr::parse_full(input, &tokens, expr::Ctx{true, false, false});
  return finish(std::move(tokens));
}

}  // namespace zm::syn
