/*
 * Tests the expression and literal parsers on lexed source text, mostly through tables of cases.
 * Accepted input goes through RoundTrips, refused input through ExpectRefusals, and split shows
 * where a parser stops when tokens follow the expression. The small adapters below reduce a parse
 * result to its tokens, the shape those helpers take. The later tests build token streams by hand
 * for input that plain source text cannot express, such as invisible groups, and end with nesting
 * deep enough to be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "syntax/syntax.h"
#include "syntax_test_support.h"

namespace zm::syn {
namespace {

// The three adapters share one signature, ParseInput& in and TokenStream out, so the same helpers
// can drive the full expression parser, the variant without struct literals and the literal
// parser. They drop the other fields of the result, such as is_lit, which have tests of their own.
TokenStream expr_tokens(ParseInput& input) { return parse_expr(input).tokens; }
TokenStream expr_no_struct_tokens(ParseInput& input) { return parse_expr_no_struct(input).tokens; }
TokenStream lit_tokens(ParseInput& input) { return parse_lit(input).tokens; }

// The expression `parser` reads from the start of `source`, then `|` and what
// is left.
std::string split(const char* source, Expr (*parser)(ParseInput&) = parse_expr) {
  TokenStream tokens = lex_for_test(source);
  ParseInput input(tokens, Span::call_site());
  try {
    // The parser runs directly on the input instead of through parse_tokens, because tokens left
    // after the expression are the result wanted here, not an error.
    Expr expr = parser(input);
    TokenStream rest;
    while (!input.is_empty()) rest.push(input.next());
    std::string out = to_debug_string(expr.tokens);
    // The bar appears only when something is left, so an expected text without " | " claims that
    // the parser consumed the whole source.
    if (!rest.empty()) out += " | " + to_debug_string(rest);
    return out;
  } catch (const CompileError& error) {
    // A refusal becomes ordinary text, so a case that should have parsed fails its comparison with
    // the parser's message in the output.
    return "error: " + error.message;
  }
}

// Some rows matter because of a neighbouring rule. `(a < b) < c` needs its parentheses, since the
// bare chain is refused further down. `&raw` alone borrows a variable named raw, while `&raw const
// x` is an operator. `union.x` uses as a variable the word that starts an item in `union U { a: u8
// }`. In `fn f<const N: usize>() -> A<{ N }, { 1 }> {}` the braces inside the angle brackets are
// arguments, and only the last pair is the function body.
TEST(ExprTest, EveryKindReadsWholeWithItsSpans) {
  const char* cases[] = {
      // Literals and paths.
      "1",
      "-1",
      "1.5",
      "\"s\"",
      "b'x'",
      "true",
      "x",
      "_",
      "a::b::C",
      "::std::f",
      "Vec::<u8>::new",
      "crate::x",
      "self::y",
      "super::z",
      "Self::new",
      "<T as Tr>::f",
      "<T>::f",
      "<[u8]>::len",
      "<<T as A>::B as C>::d",
      "r#match",
      // Postfix operators.
      "f()",
      "f(a, b,)",
      "a.b",
      "a.b.c",
      "x.0",
      "x.0.1",
      "a.f()",
      "a.f::<u8>(1)",
      "a.collect::<Vec<_>>()",
      "a[0]",
      "a[1..]",
      "f()?",
      "fut.await",
      "fut.await?.x",
      "a.b()[c](d)?.e",
      // Prefix operators and casts.
      "-x",
      "!x",
      "*x",
      "&x",
      "&mut x",
      "&&x",
      "& &mut x",
      "&raw const x",
      "&raw mut x",
      "&raw",
      "-1 as u8",
      "x as u8 as u16",
      "x as u8 != y",
      "&x as *const u8",
      "x as fn() -> u8",
      "!*&mut -x",
      // Binary operators.
      "a + b * c",
      "a * b + c",
      "a - b - c",
      "a / b % c",
      "a << b >> c",
      "a & b ^ c | d",
      "a == b",
      "a != b",
      "a < b",
      "a <= b",
      "a > b",
      "a >= b",
      "a && b || c",
      "a < -b",
      "a || b && c",
      "a & &b",
      "a - -b",
      "(a < b) < c",
      // Ranges and assignment.
      "..",
      "a..",
      "..b",
      "a..b",
      "a..=b",
      "..=b",
      "a..b + 1",
      "x = y",
      "x = y = z",
      "x += 1",
      "x -= 1",
      "x *= 1",
      "x /= 1",
      "x %= 1",
      "x ^= 1",
      "x &= 1",
      "x |= 1",
      "x <<= 1",
      "x >>= 1",
      "x = a..b",
      "(a, b) = (b, a)",
      "_ = f()",
      // Closures.
      "|| 1",
      "|x| x + 1",
      "|x, y| x",
      "|x: u8| -> u8 { x }",
      "move || x",
      "async || 1",
      "async move |x| x",
      "|(a, b): (u8, u8), &c| a",
      "|_| ()",
      "|x| |y| x + y",
      "|| x = 1",
      "|#[a] x| x",
      // Blocks.
      "{}",
      "{ 1 }",
      "unsafe { f() }",
      "async {}",
      "async move { x.await }",
      "const { 1 }",
      "'a: { break 'a 1 }",
      "{ let x = 1; x }",
      // Conditionals and loops.
      "if a { b } else { c }",
      "if a {} else if b {} else {}",
      "if let Some(x) = y { x }",
      "if let Some(x) = y && x > 0 && let Ok(z) = w {}",
      "if x == (S {}) {}",
      "if (S {}).a {}",
      "match x { _ => 1 }",
      "match x { A | B if c => {} C => d, _ => {}, }",
      "match x { | A => 1 }",
      "match (a, b) { (Some(x), _) => x, _ => 0 }",
      "while x {}",
      "while let Some(x) = it.next() {}",
      "'outer: while a { continue 'outer; }",
      "loop {}",
      "'a: loop { break 'a; }",
      "for x in xs {}",
      "for (i, x) in xs.iter().enumerate() {}",
      "for x in 0.. {}",
      "loop { break }",
      "loop { break 1 }",
      // Jumps.
      "return",
      "return 1",
      "break",
      "break 'a",
      "break 'a x",
      "continue",
      "continue 'a",
      "yield",
      "yield x",
      "become f(x)",
      // Macros, struct literals, tuples, arrays.
      "m!()",
      "m![a, b]",
      "m! { x }",
      "a::m!(1)",
      "vec![1, 2, 3]",
      "format!(\"{}\", x)",
      "S { a: 1, b, ..base }",
      "S {}",
      "S { 0: x, 1: y }",
      "a::S { a }",
      "S { ..Default::default() }",
      "<S as Tr>::A { x: 1 }",
      "S { #[cfg(x)] a: 1 }",
      "()",
      "(1)",
      "(1,)",
      "(1, 2)",
      "[]",
      "[1]",
      "[1, 2,]",
      "[0; 4]",
      "[[0; 2]; N]",
      // Attributes on expressions.
      "#[allow(unused)] x",
      "(#[a] 1, 2)",
      // Statements in blocks.
      "{ let x; }",
      "{ let x: u8 = 1; }",
      "{ let (a, b) = t; }",
      "{ let Some(x) = y else { return; }; }",
      "{ let A | B = c; }",
      "{ #[allow(x)] let y = 1; }",
      "{ ; ; }",
      "{ fn f() {} 1 }",
      "{ struct S; S }",
      "{ struct S { a: u8 } }",
      "{ impl S { fn f() {} } }",
      "{ use a::{b, c}; }",
      "{ pub(crate) const X: u8 = 1; X }",
      "{ static X: [u8; 2] = [1, 2]; }",
      "{ const fn f() {} }",
      "{ unsafe fn f() {} }",
      "{ async fn f() {} }",
      "{ extern crate a; }",
      "{ extern \"C\" { fn f(); } }",
      "{ type T = u8; }",
      "{ trait T {} }",
      "{ mod m {} }",
      "{ macro_rules! m { () => {} } m!() }",
      "{ println!(\"x\"); }",
      "{ m! { } x }",
      "{ if a {} b }",
      "{ if a { 1 } else { 2 }.to_string() }",
      "{ match x {} (a) }",
      "{ {} - 1 }",
      "{ loop {} [1] }",
      "{ unsafe { f() } }",
      "{ #![allow(x)] 1 }",
      "{ x = 1; y += 2 }",
      "{ f()?; }",
      "{ union U { a: u8 } }",
      "{ union.x }",
      "{ fn f<const N: usize>() -> A<{ N }, { 1 }> {} }",
      "{ struct S<const N: u8 = { 3 }>; }",
      "{ impl Tr<{ N }> for S {} }",
      "{ fn f() where T: Tr<N = { 3 }> {} x }",
  };
  for (const char* source : cases) EXPECT_TRUE(RoundTrips(expr_tokens, source));
}

// A range takes no second range: `1..2..3` gives `1 .. 2` and leaves `.. 3`. A range that starts
// with `..` is no assignment target either, so `..a = b` leaves `= b`. The `=` of `=>` and the `-`
// of `->` must not be taken for operators, or match arms and return types would be swallowed. Rows
// without a bar are read to the end: outside statement position, `match x {} + 1` is one addition.
TEST(ExprTest, EndsWhereTheLanguageEndsIt) {
  struct Case {
    const char* source;
    const char* split;
  };
  const Case cases[] = {
      {"a + b, c", "a + b | , c"},
      {"f(a, b), c", "f ( a , b ) | , c"},
      {"|x| x, y", "| x | x | , y"},
      {"S { a: 1 }, b", "S { a : 1 } | , b"},
      {"-1, x", "- 1 | , x"},
      {"1..2..3", "1 .. 2 | .. 3"},
      {"..a = b", ".. a | = b"},
      {"a => b", "a | => b"},
      {"a -> b", "a | -> b"},
      {"x y", "x | y"},
      {"a as u8 + b", "a as u8 + b"},
      {"if a { 1 } else { 2 } - 1", "if a { 1 } else { 2 } - 1"},
      {"match x {} + 1", "match x { } + 1"},
      {"a = b, c = d", "a = b | , c = d"},
      {"x; y", "x | ; y"},
      {"return, x", "return | , x"},
      {"break 'a, x", "break 'a | , x"},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.source), c.split) << c.source;
}

// Conditions and loop heads need this mode, because in `if x {}` the brace opens the body and not
// a struct literal. `a == S { b }` therefore stops after S, and `0.. {}` ends as a range without
// an upper bound. Parentheses and call arguments lift the restriction: in `f(S {}) {}` the first
// brace pair belongs to S and only the second is left over.
TEST(ExprTest, NoStructContextStopsBeforeTheBrace) {
  struct Case {
    const char* source;
    const char* split;
  };
  const Case cases[] = {
      {"x {}", "x | { }"},      {"a == S { b }", "a == S | { b }"},  {"(S {})", "( S { } )"},
      {"0.. {}", "0 .. | { }"}, {"f(S {}) {}", "f ( S { } ) | { }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split(c.source, parse_expr_no_struct), c.split) << c.source;
  }
  EXPECT_TRUE(RoundTrips(expr_no_struct_tokens, "a.b(S { x })"));
}

// The is_lit flag needs a bare literal token. A sign, parentheses, an attribute or a method call
// clears it, even where the source begins with a literal as in `1.0.max(2.0)`. So `-1` is no
// literal expression here, although parse_lit accepts a negative number as one literal.
TEST(ExprTest, OnlyALiteralAloneIsALiteralExpression) {
  struct Case {
    const char* source;
    bool is_lit;
    // Compared only when is_lit is true; the Verbatim in the other rows is a filler.
    LitKind kind;
  };
  const Case cases[] = {
      {"1", true, LitKind::Int},
      {"\"a\"", true, LitKind::Str},
      {"true", true, LitKind::Bool},
      {"false", true, LitKind::Bool},
      {"'x'", true, LitKind::Char},
      {"1.5", true, LitKind::Float},
      {"-1", false, LitKind::Verbatim},
      {"(1)", false, LitKind::Verbatim},
      {"1 + 1", false, LitKind::Verbatim},
      {"x", false, LitKind::Verbatim},
      {"#[a] 1", false, LitKind::Verbatim},
      {"1.0.max(2.0)", false, LitKind::Verbatim},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    Expr expr;
    CompileError error;
    // ASSERT ends the test at the first source that does not parse, since the checks below would
    // otherwise read an Expr that was not filled in.
    ASSERT_TRUE(parse_tokens(tokens, parse_expr, expr, error)) << c.source << ": " << error.message;
    EXPECT_EQ(expr.is_lit, c.is_lit) << c.source;
    if (c.is_lit) {
      EXPECT_EQ(expr.lit.kind, c.kind) << c.source;
      EXPECT_EQ(expr.lit.text, tokens[0].text());
      // The literal is the first token of each such source, and lexed spans count from 1.
      EXPECT_EQ(expr.lit.span, Span{1});
      EXPECT_EQ(to_debug_string_with_spans(expr.lit.tokens), to_debug_string_with_spans(tokens));
    }
  }
}

// The last number is the expected span. Spans count up from 1 in source order; a group takes one
// for the whole, one for its opening and one for its closing delimiter, and each punctuation
// character takes its own. In `f(a b)`, f is 1, the parenthesis 2 and 3, a is 4, and the stray b
// is 5. Input that ends at top level reports 0, but input that ends inside a group reports the
// closing delimiter: `match x { 1 }` gives 6. Where a group itself is the culprit, its opening
// delimiter is named, as in `x.await()` with 5.
TEST(ExprTest, RefusalsCarryTheirMessageAndSpan) {
  const Refusal cases[] = {
      {"", "unexpected end of input, expected an expression", 0},
      {",", "expected an expression", 1},
      {"a +", "unexpected end of input, expected an expression", 0},
      {"a + ,", "expected an expression", 3},
      {"fn", "expected an expression", 1},
      {"let x = 1", "expected an expression", 1},
      {"(let x = 1)", "expected an expression", 3},
      {"a < b < c", "comparison operators cannot be chained", 4},
      {"a == b != c", "comparison operators cannot be chained", 5},
      {"f(a b)", "expected `,`", 5},
      {"[1; 2; 3]", "expected `]`", 6},
      {"x.", "unexpected end of input, expected identifier after `.`", 0},
      {"x.fn", "expected identifier after `.`", 3},
      {"a.f::<u8>", "unexpected end of input, expected `(`", 0},
      {"if a b", "expected `{`", 3},
      {"if a {} else b", "expected `{`", 7},
      {"match x { 1 }", "unexpected end of input, expected `=>`", 6},
      {"match x { 1 => a b }", "expected `,`", 9},
      {"for x xs {}", "expected `in`", 3},
      {"'a: x", "expected `while`, `for`, `loop` or `{` after a label", 4},
      {"|x| -> u8 x", "expected `{`", 7},
      {"|x x| 1", "expected `,` or `|`", 3},
      {"S { a: 1 b }", "expected `,`", 7},
      {"S { 0 }", "unexpected end of input, expected `:`", 5},
      {"{ a b }", "expected `;`", 4},
      {"{ let x = 1 }", "unexpected end of input, expected `;`", 7},
      {"if let x = y || z {}", "`let` conditions only chain with `&&`", 6},
      {"if a || let x = y {}", "expected an expression", 5},
      {"#[a]", "unexpected end of input, expected an expression", 0},
      {"&..", "expected an expression", 2},
      {"...", "expected an expression", 1},
      {"a.0u8", "expected identifier after `.`", 3},
      {"x.await()", "`await` is not a method call", 5},
  };
  ExpectRefusals(expr_tokens, cases);
}

// A minus sign and the number after it form one literal whose text is joined without the space, so
// `- 4u8` becomes `-4u8`. The span is that of the minus, while the tokens field still holds both
// original tokens.
TEST(LitTest, LiteralsBooleansAndNegativeNumbers) {
  struct Case {
    const char* source;
    const char* text;
    LitKind kind;
  };
  const Case cases[] = {
      {"1", "1", LitKind::Int},
      {"-4", "-4", LitKind::Int},
      {"- 4u8", "-4u8", LitKind::Int},
      {"-1.5", "-1.5", LitKind::Float},
      {"\"a\"", "\"a\"", LitKind::Str},
      {"'a'", "'a'", LitKind::Char},
      {"b\"x\"", "b\"x\"", LitKind::ByteStr},
      {"true", "true", LitKind::Bool},
      {"false", "false", LitKind::Bool},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    Lit lit;
    CompileError error;
    ASSERT_TRUE(parse_tokens(tokens, parse_lit, lit, error)) << c.source << ": " << error.message;
    EXPECT_EQ(lit.text, c.text);
    EXPECT_EQ(lit.kind, c.kind) << c.source;
    EXPECT_EQ(lit.span, Span{1}) << c.source;
    EXPECT_EQ(to_debug_string_with_spans(lit.tokens), to_debug_string_with_spans(tokens));
  }
  // Only one minus directly before a number counts: a negated string, a double minus, a name and a
  // parenthesized number are all turned down. peek_lit answers with a bool, so these rows need no
  // error to compare.
  for (const char* source : {"-x", "-\"a\"", "--1", "x", "(1)"}) {
    TokenStream tokens = lex_for_test(source);
    ParseInput input(tokens, Span::call_site());
    EXPECT_FALSE(peek_lit(input)) << source;
  }
  // A literal token the compiler made negative is not negated again.
  TokenStream made;
  // Built by hand because source text cannot give this stream: the lexer would split `-1` into a
  // minus and a 1, whereas here one literal token already carries the sign.
  made.push(TokenTree::punct('-', Spacing::Alone, Span{1}));
  made.push(TokenTree::literal("-1", Span{2}));
  ParseInput input(made, Span::call_site());
  EXPECT_FALSE(peek_lit(input));
  const Refusal refusals[] = {
      {"x", "expected literal", 1},
      {"", "unexpected end of input, expected literal", 0},
  };
  ExpectRefusals(lit_tokens, refusals);
}

TEST(ExprTest, InvisibleGroupInOperandPositionStaysWhole) {
  // ⟦a + b⟧ * c: the group is one operand.
  TokenStream tokens;
  // An invisible group is one with Delimiter::None, printed as ⟦ ⟧. Were it flattened, `a + b * c`
  // would bind the multiplication first and change the meaning.
  tokens.push(invisible(lex_for_test("a + b")));
  tokens.append(lex_for_test("* c"));
  Expr expr;
  CompileError error;
  ASSERT_TRUE(parse_tokens(tokens, parse_expr, expr, error)) << error.message;
  EXPECT_EQ(to_debug_string(expr.tokens), "\u27e6 a + b \u27e7 * c");
  EXPECT_FALSE(expr.is_lit);

  // ⟦-a + b⟧ * c and ⟦..a⟧.len(): what the group begins with stays inside.
  for (const char* inside : {"-a + b", "..a"}) {
    TokenStream grouped;
    grouped.push(invisible(lex_for_test(inside)));
    grouped.append(lex_for_test("* c"));
    ASSERT_TRUE(parse_tokens(grouped, parse_expr, expr, error)) << error.message;
    // Three trees means the group, `*` and `c`. A group dissolved into its contents would give
    // more, and the leading `-` or `..` would then apply outside it.
    EXPECT_EQ(expr.tokens.size(), 3u) << inside;
    EXPECT_TRUE(expr.tokens[0].is_group(Delimiter::None)) << inside;
  }

  // ⟦1⟧ alone is an expression of one group, not a literal.
  TokenStream one;
  one.push(invisible(lex_for_test("1")));
  ASSERT_TRUE(parse_tokens(one, parse_expr, expr, error)) << error.message;
  EXPECT_EQ(to_debug_string(expr.tokens), "\u27e6 1 \u27e7");
  // Differs from a bare `1`, for which is_lit is true: the group around the number is enough to
  // clear the flag.
  EXPECT_FALSE(expr.is_lit);

  // ⟦a::b⟧::c() goes on as a path.
  TokenStream path;
  path.push(invisible(lex_for_test("a::b")));
  path.append(lex_for_test("::c()"));
  ASSERT_TRUE(parse_tokens(path, parse_expr, expr, error)) << error.message;
  EXPECT_EQ(to_debug_string(expr.tokens), "\u27e6 a :: b \u27e7 :: c ( )");

  // An invisible group in operand position that holds no whole expression
  // is refused.
  TokenStream broken;
  broken.push(invisible(lex_for_test("a +")));
  broken.append(lex_for_test("b"));
  // The `b` after the group must not complete the `a +` inside it, because an operand cannot reach
  // across the end of its group.
  EXPECT_FALSE(parse_tokens(broken, parse_expr, expr, error));

  // Empty invisible groups count as nothing.
  TokenStream empty;
  empty.append(lex_for_test("a +"));
  empty.push(invisible(TokenStream()));
  empty.append(lex_for_test("b"));
  ASSERT_TRUE(parse_tokens(empty, parse_expr, expr, error)) << error.message;
  // The empty group leaves no trace in the resulting tokens either.
  EXPECT_EQ(to_debug_string(expr.tokens), "a + b");
}

// Each source nests through a different construct: parentheses, prefix operators, blocks and
// closure bodies. The last two strings of `-` and `|x|` kind open no group, so a limit that
// counted only delimiters would miss them.
TEST(ExprTest, DeepNestingIsRefusedCleanly) {
  const std::string parens = std::string(300, '(') + "1" + std::string(300, ')');
  const std::string negations = std::string(100000, '-') + "1";
  const std::string blocks = std::string(300, '{') + std::string(300, '}');
  std::string closures;
  for (int i = 0; i < 3000; ++i) closures += "|x| ";
  closures += "x";
  for (const std::string& source : {parens, negations, blocks, closures}) {
    EXPECT_TRUE(NestsTooDeep(expr_tokens, source));
  }
  // Guards the other side: 40 levels must still parse, so a lower depth limit would break this
  // line while 300 parentheses have to stay refused.
  const std::string fine = std::string(40, '(') + "1" + std::string(40, ')');
  EXPECT_TRUE(RoundTrips(expr_tokens, fine.c_str()));
}

}  // namespace
}  // namespace zm::syn
