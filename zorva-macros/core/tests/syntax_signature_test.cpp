/*
 * Tests the Rust function signature parser by lexing source text, parsing it and checking either
 * the printed tokens or the fields of the parsed signature. Small adapters join parsing and
 * printing into one function from a ParseInput to tokens, the shape the shared checks take. Span
 * ids count from 1 in source order, and a group takes one id for its whole, one for its opening
 * mark, then those of its contents, then one for its closing mark. Expected ids can therefore be
 * counted off the source; 0 is the call site, where input that ends outside a group is reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "syntax/syntax.h"
#include "syntax_test_support.h"

namespace zm::syn {
namespace {

// Adapter for the shared checks: whatever the parser drops or reorders shows up as a difference in
// the printed stream. It does not look for leftover tokens itself; parse_tokens, which the shared
// checks run it through, reports those as "unexpected token".
TokenStream signature_tokens(ParseInput& input) {
  Signature sig = parse_signature(input);
  TokenStream out;
  print_signature(sig, out);
  return out;
}

// The where clause is parsed by a second call that fills in the same Generics, because in a
// signature the parameter list and the return type stand between the two. The adapter joins both
// parts again, so `<T> where T: Clone` comes back as one stream, with the angle brackets and the
// `where` keyword included.
TokenStream generics_tokens(ParseInput& input) {
  Generics generics = parse_generics(input);
  parse_where_clause(input, generics);
  TokenStream out = generics.params;
  out.append(generics.where_clause);
  return out;
}

TEST(SyntaxSignatureTest, RealWorldSignaturesPrintBackWithTheirSpans) {
  // Each entry has to come back token for token, so optional pieces count as well: the trailing
  // comma in `(self: &Arc<Self>,)`, the bare `where` without predicates and the empty bound list
  // in `T:,` must all survive printing.
  const char* corpus[] = {
      "fn main()",
      "async fn main()",
      "async fn main() -> Result<(), Box<dyn std::error::Error + Send + Sync>>",
      "async fn run<T: Send + 'static, const N: usize>(x: T, buf: [u8; N]) -> io::Result<T> "
      "where T: Clone + Default,",
      "const unsafe fn raw_parts()",
      "const async unsafe extern \"C\" fn all_qualifiers()",
      "unsafe extern \"C\" fn callback(data: *mut c_void, ...) -> i32",
      "unsafe extern \"C\" fn printf_like(fmt: *const u8, args: ...)",
      "extern fn plain_extern()",
      "async fn handler<'a, 'b: 'a, S>(&'a self, req: &'b Request<S>) -> impl Future<Output = "
      "Response> + 'a where S: AsRef<str> + ?Sized",
      "fn by_value(self)",
      "fn by_value_mut(mut self)",
      "fn by_ref(&self)",
      "fn by_mut(&mut self)",
      "fn by_lifetime(&'a self)",
      "fn by_lifetime_mut(&'a mut self, x: u8)",
      "fn boxed(self: Box<Self>)",
      "fn pinned(mut self: Pin<&mut Self>)",
      "fn arc(self: &Arc<Self>,)",
      "fn attrs(#[cfg(test)] x: u8, #[allow(unused)] mut y: String)",
      "fn attr_on_receiver(#[allow(unused)] &self)",
      "fn closures<T>(f: impl Fn(&T) -> bool) -> impl Iterator<Item = T>",
      "async fn never() -> !",
      "fn unsized_ref<T: ?Sized>(_: &T) where for<'a> &'a T: IntoIterator,",
      "fn defaults<const N: usize = 3, const M: i8 = -1, const K: u8 = { 1 + 2 }, T = u8>()",
      "fn param_attrs<#[cfg(x)] 'a, #[may_dangle] T>()",
      "fn r#try()",
      "fn patterns((a, b): (u8, u8), S { x }: S, _: ())",
      "fn empty_where() where",
      "fn predicates<'a, 'b, 'c, T>() where T: Iterator, T::Item: Debug, 'a: 'b + 'c, Vec<T>: "
      "Clone, T:,",
      "async fn test_with_lifetimes<'a>(s: &'a str) -> &'a str",
      "fn generic_async<F, Fut>(f: F) -> Fut::Output where F: FnOnce() -> Fut, Fut: Future",
      "fn qualified<I: IntoIterator>(i: I) -> <I as IntoIterator>::Item",
      "fn dyn_arg(f: &mut dyn FnMut(u8) -> u8, g: Box<dyn for<'x> Fn(&'x str) + Send>)",
  };
  for (const char* source : corpus) EXPECT_TRUE(RoundTrips(signature_tokens, source));
}

TEST(SyntaxSignatureTest, FactsOfTheSignature) {
  // The expected facts of one source. `inputs` includes a receiver but not a variadic argument:
  // `(&self, a: u8, b: u16,)` gives 3, the trailing comma adding nothing, while `(a: i32, rest:
  // ...,)` gives 1 with `variadic` set.
  struct Case {
    const char* source;
    bool async;
    size_t inputs;
    bool variadic;
    bool output;
  } cases[] = {
      {"fn main()", false, 0, false, false},
      {"async fn main()", true, 0, false, false},
      {"async fn main(count: usize)", true, 1, false, false},
      {"fn f(&self, a: u8, b: u16,) -> u8", false, 3, false, true},
      {"unsafe extern \"C\" fn f(a: i32, ...)", false, 1, true, false},
      {"unsafe extern \"C\" fn f(a: i32, rest: ...,)", false, 1, true, false},
      {"fn f() -> impl Sized where", false, 0, false, true},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    ParseInput input(tokens, Span::call_site());
    Signature sig = parse_signature(input);
    // parse_signature is called directly here, without parse_tokens to refuse leftovers, so the
    // test itself checks that the whole source was consumed.
    EXPECT_TRUE(input.is_empty()) << c.source;
    EXPECT_EQ(sig.asyncness.has_value(), c.async) << c.source;
    EXPECT_EQ(sig.input_count, c.inputs) << c.source;
    EXPECT_EQ(sig.variadic, c.variadic) << c.source;
    EXPECT_EQ(sig.output_type.has_value(), c.output) << c.source;
    // Holds with qualifiers in front too: for `unsafe extern "C" fn` the stored token is still the
    // keyword `fn`.
    EXPECT_TRUE(sig.fn_token.is_ident("fn")) << c.source;
  }
}

TEST(SyntaxSignatureTest, Qualifiers) {
  struct Case {
    const char* source;
    bool constness;
    bool async;
    bool unsafety;
    // The debug text of the whole ABI part, keyword included: empty without `extern`, and just
    // `extern` when no ABI string follows.
    const char* abi;
  } cases[] = {
      {"fn f()", false, false, false, ""},
      {"const fn f()", true, false, false, ""},
      {"unsafe fn f()", false, false, true, ""},
      {"extern fn f()", false, false, false, "extern"},
      {"const async unsafe extern \"C\" fn f()", true, true, true, "extern \"C\""},
      {"async extern \"system\" fn f()", false, true, false, "extern \"system\""},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_for_test(c.source);
    ParseInput input(tokens, Span::call_site());
    Signature sig = parse_signature(input);
    EXPECT_EQ(sig.constness.has_value(), c.constness) << c.source;
    EXPECT_EQ(sig.asyncness.has_value(), c.async) << c.source;
    EXPECT_EQ(sig.unsafety.has_value(), c.unsafety) << c.source;
    EXPECT_EQ(to_debug_string(sig.abi), c.abi) << c.source;
  }
  // Qualifiers out of order are refused.
  EXPECT_TRUE(FailsWith(signature_tokens, "async const fn f()", "expected `fn`", 2));
  // Qualifiers are accepted only in the order const, async, unsafe, extern. Once `unsafe` (span 1)
  // is taken, `async` can no longer match, so the error falls on span 2, where `fn` was due.
  EXPECT_TRUE(FailsWith(signature_tokens, "unsafe async fn f()", "expected `fn`", 2));
}

TEST(SyntaxSignatureTest, PrintsWithoutAsyncOnceRemoved) {
  TokenStream tokens = lex_for_test("async fn run<T>(x: T) -> T where T: Copy");
  ParseInput input(tokens, Span::call_site());
  Signature sig = parse_signature(input);
  // A fatal assertion, since the next check dereferences the optional.
  ASSERT_TRUE(sig.asyncness.has_value());
  EXPECT_EQ(sig.asyncness->span(), Span{1});
  EXPECT_EQ(sig.ident.text(), "run");
  // Clearing the field is all it takes to print the signature without `async`. The other tokens
  // keep their source spans, so the output starts at `fn@2` and nothing is renumbered.
  sig.asyncness.reset();
  TokenStream out;
  print_signature(sig, out);
  EXPECT_EQ(to_debug_string_with_spans(out),
            "fn@2 run@3 <@4 T@5 >@6 ( x@9 :@10 T@11 )@7/8/12 -@13>@14 T@15 where@16 T@17 "
            ":@18 Copy@19");
}

TEST(SyntaxSignatureTest, Refusals) {
  // Errors inside a group that ends too early point at its closing mark: in `fn f(x)` the tokens
  // are fn 1, f 2, the group 3, its opening 4, x 5 and its closing 6, so the missing `:` is
  // reported at 6. A group met in the wrong place is reported at its opening mark, as in `fn f {}`
  // at 4. The three dots of `...` are separate tokens, which is why those errors run over a range
  // such as 5 to 7.
  const Refusal cases[] = {
      {"", "unexpected end of input, expected `fn`", 0},
      {"async struct S", "expected `fn`", 2},
      {"pub fn f()", "expected `fn`", 1},
      {"fn", "unexpected end of input, expected identifier", 0},
      {"fn match()", "expected identifier, found keyword `match`", 2},
      {"fn f", "unexpected end of input, expected `(`", 0},
      {"fn f {}", "expected `(`", 4},
      {"fn f(x)", "unexpected end of input, expected `:`", 6},
      {"fn f(x: u8 y: u8)", "expected `,`", 8},
      {"fn f(x: u8, self)", "unexpected `self` parameter in function", 9},
      {"fn f(&self: Self)", "expected `,` or `)`", 7},
      {"fn f(..., x: u8)", "`...` must be the last argument of a C-variadic function", 5, 7},
      {"fn f(a: i32, args: ..., x: u8)", "`...` must be the last argument of a C-variadic function",
       11, 13},
      {"fn f(x: )", "unexpected end of input, expected type", 7},
      {"fn f() ->", "unexpected end of input, expected type", 0},
      {"fn f<T>() where T", "unexpected end of input, expected `:`", 0},
      {"fn f<>() where T: Tr {}", "unexpected token", 13},
      {"fn f<T U>()", "expected `,` or `>`", 5},
      {"fn f<1>()", "expected one of `#`, `>`, `const`, identifier, or lifetime", 4},
      {"fn f<fn>()", "expected identifier, found keyword `fn`", 4},
      {"fn f<const N>()", "expected `:`", 6},
      {"fn f(#[a b] x: u8)", "unexpected token", 9},
      {"fn f() ;", "unexpected token", 6},
  };
  ExpectRefusals(signature_tokens, cases);
}

TEST(SyntaxSignatureTest, GenericsAndWhereClauses) {
  // The empty source is a valid case: both the parameter list and the where clause are optional,
  // and then nothing is printed. `<>` is different and must keep its two brackets.
  const char* cases[] = {
      "",
      "<>",
      "<'a>",
      "<'a: 'b + 'c, 'b, T>",
      "<T: Clone + ?Sized + 'a + for<'x> Fn(&'x u8), U = Vec<T>,>",
      "<T:, const N: usize, const B: bool = true>",
      "<T> where T: Clone",
      "where for<'a> F: Fn(&'a u8) -> &'a u8, 'a: 'static,",
      "where <T as Tr>::A: Send, [T; 2]: Copy, (): Default",
  };
  for (const char* source : cases) EXPECT_TRUE(RoundTrips(generics_tokens, source));
  EXPECT_TRUE(FailsWith(generics_tokens, "<T", "unexpected end of input, expected `,` or `>`", 0));
  EXPECT_TRUE(FailsWith(generics_tokens, "where 'a", "unexpected end of input, expected `:`", 0));
  // A predicate may have no bounds at all, so parsing stops after `T:` without an error and the
  // literal at span 4 is refused only as a leftover token.
  EXPECT_TRUE(FailsWith(generics_tokens, "where T: 1", "unexpected token", 4));
}

TEST(SyntaxSignatureTest, InvisibleGroupsInASignature) {
  // fn ⟦ f ⟧ ( x : ⟦ Vec<u8> ⟧ ) -> ⟦ u8 ⟧: the name is read through, the
  // types stay whole.
  TokenStream tokens = lex_for_test("fn");
  // The pieces are lexed separately and so repeat the same low span ids; the groups get ids from
  // 100 up, and the final comparison leaves spans out.
  tokens.push(TokenTree::group(Delimiter::None, lex_for_test("f"), Span{100}));
  TokenStream params = lex_for_test("x:");
  params.push(TokenTree::group(Delimiter::None, lex_for_test("Vec<u8>"), Span{101}));
  tokens.push(TokenTree::group(Delimiter::Parenthesis, params, Span{102}));
  tokens.append(lex_for_test("->"));
  tokens.push(TokenTree::group(Delimiter::None, lex_for_test("u8"), Span{103}));
  ParseInput input(tokens, Span::call_site());
  Signature sig = parse_signature(input);
  EXPECT_TRUE(input.is_empty());
  EXPECT_EQ(sig.input_count, 1u);
  TokenStream out;
  print_signature(sig, out);
  EXPECT_EQ(to_debug_string(out), "fn f ( x : \u27e6 Vec < u8 > \u27e7 ) -> \u27e6 u8 \u27e7");
}

TEST(SyntaxSignatureTest, DeepNestingIsRefusedCleanly) {
  // The source is a flat run of `&` tokens, so the depth arises only in the type parser, one level
  // for each reference. The parser has to stop with an error before such input exhausts the stack.
  EXPECT_TRUE(NestsTooDeep(signature_tokens, "fn f(x: " + std::string(100000, '&') + "u8)"));
}

}  // namespace
}  // namespace zm::syn
