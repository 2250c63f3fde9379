/*
 * Feeds source strings to the lexer and compares what comes back in several forms: the debug text,
 * a one-letter kind per tree, the spacing of punctuation, the span ids and, for bad input, the
 * error. Most tests are tables whose loop prints the source of a failing case. `lex_for_test`
 * numbers its spans as it goes, while `lex` takes one span and puts it on every token and error,
 * so the error tests call `lex` directly. The last test passes the lexer's literal tokens on to
 * `literal_kind`, which ties the two units together.
 */
#include "lexer.h"

#include <gtest/gtest.h>

#include <string>

#include "literal.h"

namespace zm {
namespace {

// The kind of every tree: `I` ident, `P` punct, `L` literal, a group as its
// delimiters around its contents.
void write_kinds(const TokenStream& stream, std::string& out) {
  for (const TokenTree& tree : stream) {
    // A space goes before each tree except at the very start or right after an opening mark.
    // Because `out` is shared with the recursive call, the same check serves nested groups, and
    // closing marks are appended with no space. So `f(x)[0]{y}` becomes `I (I) [L] {I}`.
    if (!out.empty() && out.back() != '(' && out.back() != '[' && out.back() != '{') {
      out += ' ';
    }
    switch (tree.kind()) {
      case TokenKind::Ident: out += 'I'; break;
      case TokenKind::Punct: out += 'P'; break;
      case TokenKind::Literal: out += 'L'; break;
      case TokenKind::Group: {
        // Parentheses are the default, so a group that is neither a bracket nor a brace is shown
        // with them.
        const char* marks = "()";
        if (tree.delimiter() == Delimiter::Bracket) marks = "[]";
        if (tree.delimiter() == Delimiter::Brace) marks = "{}";
        out += marks[0];
        write_kinds(tree.stream(), out);
        out += marks[1];
        break;
      }
    }
  }
}

std::string kinds(const TokenStream& stream) {
  std::string out;
  write_kinds(stream, out);
  return out;
}

// One source with two expected views of its tokens. The debug text shows spacing, since a Joint
// punct is written with no blank after it. The kinds show where one tree ends and the next begins,
// which the text can hide: `'a` is a punct and an ident, yet it prints as one word.
struct TokenCase {
  const char* source;
  const char* tokens;  // to_debug_string
  const char* kinds;
};

TEST(LexerTest, TokensTextsSpacingAndKinds) {
  const TokenCase cases[] = {
      {"", "", ""},
      {"  \t\n\r ", "", ""},
      {"fn main", "fn main", "I I"},
      {"_ _x x_1 a1b2", "_ _x x_1 a1b2", "I I I I"},
      {"r#fn r#match r#x", "r#fn r#match r#x", "I I I"},
      {"größe 変数 ñ", "größe 変数 ñ", "I I I"},
      {"a::b", "a :: b", "I P P I"},
      {"a : : b", "a : : b", "I P P I"},
      {"x += 1", "x += 1", "I P P L"},
      {"a->b=>c", "a -> b => c", "I P P I P P I"},
      {"x..=y ...", "x ..= y ...", "I P P P I P P P"},
      {"<<= >>= != == <= >=", "<<= >>= != == <= >=", "P P P P P P P P P P P P P P"},
      {"&&x || !y", "&& x || ! y", "P P I P P P I"},
      {"$ # @ ~ ? ; , .", "$ # @ ~ ? ; , .", "P P P P P P P P"},
      {"#![a]", "#! [ a ]", "P P [I]"},
      {"+//c\n-", "+ -", "P P"},
      {"+/*c*/-", "+ -", "P P"},
      {"+/=", "+/=", "P P P"},
      {"x+'a", "x + 'a", "I P P I"},
      {"x+'a'", "x + 'a'", "I P L"},
      {"(a,)", "( a , )", "(I P)"},
      {"'a 'static '_ 'r#fn", "'a 'static '_ 'r#fn", "P I P I P I P I"},
      {"for<'a> &'a T", "for < 'a > & 'a T", "I P P I P P P I I"},
      {"'a: loop {}", "'a : loop { }", "P I P I {}"},
      {"f(x)[0]{y}", "f ( x ) [ 0 ] { y }", "I (I) [L] {I}"},
      {"((()))", "( ( ( ) ) )", "((()))"},
      {"\"a\" \"\" \"a\\\"b\" \"\\n\\t\\\\\\0\\'\"", "\"a\" \"\" \"a\\\"b\" \"\\n\\t\\\\\\0\\'\"",
       "L L L L"},
      {"\"\\x7f \\u{1F600} \\u{10_FFFF}\"", "\"\\x7f \\u{1F600} \\u{10_FFFF}\"", "L"},
      {"\"line\\\n   next\"", "\"line\\\n   next\"", "L"},
      {"\"multi\nline\"", "\"multi\nline\"", "L"},
      {"r\"a\\b\" r#\"a\"b\"# r##\"x\"#y\"##", "r\"a\\b\" r#\"a\"b\"# r##\"x\"#y\"##", "L L L"},
      {"r#\"a\"## x", "r#\"a\"# # x", "L P I"},
      {"b\"a\\xff\" br\"\\\" br#\"x\"#", "b\"a\\xff\" br\"\\\" br#\"x\"#", "L L L"},
      {"c\"a\" cr\"b\" cr#\"c\"# c\"\\u{e9}\"", "c\"a\" cr\"b\" cr#\"c\"# c\"\\u{e9}\"", "L L L L"},
      {"b'a' b'\\xff' b'\\'' b'\"'", "b'a' b'\\xff' b'\\'' b'\"'", "L L L L"},
      {"'a' '\\n' '\\u{10FFFF}' 'é' '\"' ' '", "'a' '\\n' '\\u{10FFFF}' 'é' '\"' ' '",
       "L L L L L L"},
      {"\"a\"x 'c'suf b\"b\"_s r\"r\"q 1usize", "\"a\"x 'c'suf b\"b\"_s r\"r\"q 1usize",
       "L L L L L"},
      {"0 42 1_000 0x1F 0xff_u8 0o17 0b1010_1010 0b1u64 007",
       "0 42 1_000 0x1F 0xff_u8 0o17 0b1010_1010 0b1u64 007", "L L L L L L L L L"},
      {"0x1f32 1f32 1e3 1E+3 2.5e-3 1.5f64 1e_3 1_2.3_4",
       "0x1f32 1f32 1e3 1E+3 2.5e-3 1.5f64 1e_3 1_2.3_4", "L L L L L L L L"},
      {"1. (1.) 1.;", "1. ( 1. ) 1. ;", "L (L) L P"},
      {"(1.)", "( 1. )", "(L)"},
      {"1..2", "1 .. 2", "L P P L"},
      {"1.foo 1._x 1.e3", "1 . foo 1 . _x 1 . e3", "L P I L P I L P I"},
      {"x.0.1", "x . 0.1", "I P L"},
      {"t.0 .1", "t . 0 . 1", "I P L P L"},
      {"-1 - 2", "- 1 - 2", "P L P L"},
      {"a/b", "a / b", "I P I"},
      {"// just a comment\nx //\n//// not doc\ny", "x y", "I I"},
      {"/* a /* nested */ comment */ x /**/ y /***/ z", "x y z", "I I I"},
      {"\u0085x\u200Ey\u2028", "x y", "I I"},
  };
  // Both views are checked for every row, because a wrong split can still print the same text.
  for (const TokenCase& c : cases) {
    const TokenStream tokens = lex_for_test(c.source);
    EXPECT_EQ(to_debug_string(tokens), c.tokens) << c.source;
    EXPECT_EQ(kinds(tokens), c.kinds) << c.source;
  }
}

TEST(LexerTest, SpacingOfEveryPunct) {
  // Joint exactly when the next character is another punctuation character.
  const TokenStream tokens = lex_for_test("+= -'a &'a ! x");
  // Ten trees, since each of the two lifetimes counts as a quote and an ident; indexes 4 and 7 are
  // those idents and have no spacing to check. The size is asserted first so that the indexing
  // below stays in range. The quote that opens a lifetime does not make the punct before it Joint,
  // but is itself Joint with its name.
  ASSERT_EQ(tokens.size(), 10u);
  EXPECT_EQ(tokens[0].spacing(), Spacing::Joint);  // +
  EXPECT_EQ(tokens[1].spacing(), Spacing::Alone);  // =
  EXPECT_EQ(tokens[2].spacing(), Spacing::Alone);  // - before a lifetime
  EXPECT_EQ(tokens[3].spacing(), Spacing::Joint);  // ' of the lifetime
  EXPECT_EQ(tokens[5].spacing(), Spacing::Alone);  // &
  EXPECT_EQ(tokens[6].spacing(), Spacing::Joint);  // '
  EXPECT_EQ(tokens[8].spacing(), Spacing::Alone);  // ! before a blank
  EXPECT_EQ(tokens[9].text(), "x");
  const TokenStream closing = lex_for_test("(a.)");
  // The dot is the second tree inside the group, and a closing delimiter after it does not count
  // as punctuation, so it is Alone.
  EXPECT_EQ(closing[0].stream()[1].spacing(), Spacing::Alone);
}

// Ids are handed out from 1 in source order, and a group takes three, printed as whole/open/close.
// In `[{}] z` the outer group takes 1 and its opening 2, the inner group takes 3, 4 and 5, the
// outer closing takes 6 and `z` gets 7. A lifetime uses two ids, while all the trees made from one
// doc comment share a single id.
TEST(LexerTest, SpansInSourceOrder) {
  const struct {
    const char* source;
    const char* spans;
  } cases[] = {
      {"a b", "a@1 b@2"},
      {"f(x, y)", "f@1 ( x@4 ,@5 y@6 )@2/3/7"},
      {"[{}] z", "[ { }@3/4/5 ]@1/2/6 z@7"},
      {"'a: x", "'@1a@2 :@3 x@4"},
      {"a::b", "a@1 :@2:@3 b@4"},
      {"/// hi\nfn", "#@1 [ doc@1 =@1 \" hi\"@1 ]@1/1/1 fn@2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_debug_string_with_spans(lex_for_test(c.source)), c.spans) << c.source;
  }
}

// With `lex` the caller's span replaces the numbering. The source mixes nested groups, a lifetime
// and a doc comment, so that the three spans of a group and the trees made up for the comment are
// covered too.
TEST(LexerTest, EveryTokenAtTheGivenSpan) {
  TokenStream tokens;
  CompileError error;
  ASSERT_TRUE(lex("a::<T>(1, [x]) 'b /// d\n\"s\"", Span{9}, tokens, error));
  EXPECT_EQ(to_debug_string_with_spans(tokens),
            "a@9 :@9:@9<@9 T@9 >@9 ( 1@9 ,@9 [ x@9 ]@9/9/9 )@9/9/9 '@9b@9 #@9 [ doc@9 =@9 "
            "\" d\"@9 ]@9/9/9 \"s\"@9");
}

// Source text and its tokens as `to_debug_string` writes them.
struct TextCase {
  const char* source;
  const char* tokens;
};

// Taking the array by reference lets `N` be deduced from the table, so callers pass no length.
// Only the debug text is compared here, not the kinds.
template <size_t N>
void ExpectLexes(const TextCase (&cases)[N]) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(to_debug_string(lex_for_test(c.source)), c.tokens) << c.source;
  }
}

TEST(LexerTest, DocComments) {
  const TextCase cases[] = {
      {"/// outer", "# [ doc = \" outer\" ]"},
      {"///", "# [ doc = \"\" ]"},
      {"//! inner", "# ! [ doc = \" inner\" ]"},
      {"/** block */", "# [ doc = \" block \" ]"},
      {"/*! inner block */", "# ! [ doc = \" inner block \" ]"},
      {"/** a /* b */ c */", "# [ doc = \" a /* b */ c \" ]"},
      {"/// \"quoted\" \\ it's\tx", "# [ doc = \" \\\"quoted\\\" \\\\ it\\'s\\tx\" ]"},
      {"/** two\nlines */", "# [ doc = \" two\\nlines \" ]"},
      {"//// not\n/*** not */ /**/", ""},
  };
  ExpectLexes(cases);
  // `#` and `!` are alone, and the literal reads back as the comment's text.
  const TokenStream tokens = lex_for_test("//! a \"b\"");
  // This differs from `#!` typed in the source, where the `#` is Joint and the two print without a
  // blank.
  EXPECT_EQ(tokens[0].spacing(), Spacing::Alone);
  EXPECT_EQ(tokens[1].spacing(), Spacing::Alone);
  std::string value;
  // The third tree is the bracket group, and within it the literal comes third, after `doc` and
  // `=`.
  ASSERT_TRUE(string_value(tokens[2].stream()[2].text(), value));
  EXPECT_EQ(value, " a \"b\"");
}

TEST(LexerTest, BadTextIsAnErrorAtTheSpan) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"(", "this file contains an unclosed delimiter"},
      {"{ [ }", "mismatched closing delimiter"},
      {"(]", "mismatched closing delimiter"},
      {"a )", "unexpected closing delimiter"},
      {"\"abc", "unterminated double quote string"},
      {"\"abc\\\"", "unterminated double quote string"},
      {"b\"abc", "unterminated double quote string"},
      {"r#\"abc\"", "unterminated raw string"},
      {"r##\"abc\"#", "unterminated raw string"},
      {"r# \"a\"", "found invalid character; only `#` is allowed in raw string delimitation"},
      {"br#x", "found invalid character; only `#` is allowed in raw string delimitation"},
      {"'a", nullptr},
      {"'", "unterminated character literal"},
      {"'\\n", "unterminated character literal"},
      {"''", "empty character literal"},
      {"'ab'", "character literal may only contain one codepoint"},
      {"'1", "lifetimes cannot start with a number"},
      {"'\t'", "character constant must be escaped"},
      {"/* a /* b */", "unterminated block comment"},
      {"/*", "unterminated block comment"},
      {"\\", "unknown start of token"},
      {"a ` b", "unknown start of token"},
      {"\u00a7", "unknown start of token"},
      {"\xff", "invalid UTF-8"},
      {"\"\xc3\"", "invalid UTF-8"},
      {"\"\\q\"", "unknown character escape"},
      {"\"\\x80\"", "out of range hex escape"},
      {"'\\x8'", "invalid character in numeric character escape"},
      {"\"\\x", "numeric character escape is too short"},
      {"\"\\u{110000}\"", "invalid unicode character escape"},
      {"\"\\u{D800}\"", "invalid unicode character escape"},
      {"\"\\u{1234567}\"", "overlong unicode escape"},
      {"\"\\u{}\"", "empty unicode escape"},
      {"\"\\u{_1}\"", "invalid start of unicode escape"},
      {"\"\\u{12\"", "invalid character in unicode escape"},
      {"\"\\u12\"", "incorrect unicode escape sequence"},
      {"b\"\\u{41}\"", "unicode escape in byte string"},
      {"b\"é\"", "non-ASCII character in byte string literal"},
      {"br\"é\"", "non-ASCII character in raw byte string"},
      {"b'é'", "non-ASCII character in byte literal"},
      {"c\"\\0\"", "null characters in C string literals are not supported"},
      {"c\"\\x00\"", "null characters in C string literals are not supported"},
      {"0x", "no valid digits found for number"},
      {"0b_", "no valid digits found for number"},
      {"0b102", "invalid digit for a base 2 literal"},
      {"0o8", "invalid digit for a base 8 literal"},
      {"0x1.5", "hexadecimal float literal is not supported"},
      {"0b1e3", "binary float literal is not supported"},
      {"1e", "expected at least one digit in exponent"},
      {"1.5e+", "expected at least one digit in exponent"},
      {"foo\"x\"", "unknown prefix"},
      {"k#x", "unknown prefix"},
      {"'a#b", "unknown prefix"},
      {"'r#\"a\"", "unknown prefix"},
      {"\"a\"_", "underscore literal suffix is not allowed"},
      {"\"a\rb\"", "bare CR not allowed in string, use `\\r` instead"},
      {"r\"a\rb\"", "bare CR not allowed in raw string"},
      {"/// a\rb", "bare CR not allowed in doc-comment"},
      {"/** a\rb */", "bare CR not allowed in block doc-comment"},
      {"r#crate", "this keyword cannot be a raw identifier"},
      {"r#_", "this keyword cannot be a raw identifier"},
  };
  for (const auto& c : cases) {
    TokenStream tokens;
    CompileError error;
    const bool ok = lex(c.source, Span{5}, tokens, error);
    if (c.message == nullptr) {
      EXPECT_TRUE(ok) << c.source;
      continue;
    }
    // This stops the whole test at the first source that wrongly lexes, as there would be no error
    // to compare.
    ASSERT_FALSE(ok) << c.source;
    EXPECT_EQ(error.message, c.message) << c.source;
    EXPECT_EQ(error.first, Span{5}) << c.source;
    EXPECT_EQ(error.last, Span{5}) << c.source;
  }
}

// The pair is read as one line feed even inside raw strings and doc comments, where a lone
// carriage return is an error. The text of a `///` comment therefore ends before the carriage
// return.
TEST(LexerTest, CarriageReturnLineFeedReadsAsLineFeed) {
  const TextCase cases[] = {
      {"a\r\nb", "a b"},
      {"\"x\r\ny\"", "\"x\ny\""},
      {"r\"x\r\n\"", "r\"x\n\""},
      {"/// doc\r\nx", "# [ doc = \" doc\" ] x"},
      {"/** a\r\nb */", "# [ doc = \" a\\nb \" ]"},
  };
  ExpectLexes(cases);
}

// The depth limit must lie somewhere from 1000, which is accepted, to below 100000, which is
// refused. The unclosed input must report the nesting and not the missing delimiters, so the limit
// has to act before the end of the text is reached.
TEST(LexerTest, DeepNestingIsRefusedWithoutOverflow) {
  TokenStream tokens;
  CompileError error;
  const std::string open(100000, '(');
  EXPECT_FALSE(lex(open, Span{1}, tokens, error));
  EXPECT_EQ(error.message, "delimiters nested too deeply");
  // Balanced input of the same depth is refused as well, so it is the depth that counts and not
  // the missing closers.
  EXPECT_FALSE(lex(open + std::string(100000, ')'), Span{1}, tokens, error));
  const std::string ok = std::string(1000, '[') + std::string(1000, ']');
  EXPECT_TRUE(lex(ok, Span{1}, tokens, error));
}

// Each token text the lexer cuts out must be classified when handed over alone, prefix and suffix
// included. `1f32` is a float although it has no dot, and `"s"suffix` stays a string.
TEST(LexerTest, EveryLiteralTokenIsAKnownLiteral) {
  const TokenStream tokens = lex_for_test(
      "\"a\" r#\"b\"# b\"c\" br\"d\" c\"e\" cr\"f\" b'g' 'h' 1 0x2 1.5 1e3 1f32 \"s\"suffix");
  const LitKind expected[] = {LitKind::Str,   LitKind::Str,  LitKind::ByteStr, LitKind::ByteStr,
                              LitKind::CStr,  LitKind::CStr, LitKind::Byte,    LitKind::Char,
                              LitKind::Int,   LitKind::Int,  LitKind::Float,   LitKind::Float,
                              LitKind::Float, LitKind::Str};
  // Guards the lookup in `expected`, which the loop below indexes by token position.
  ASSERT_EQ(tokens.size(), sizeof(expected) / sizeof(expected[0]));
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(literal_kind(tokens[i].text()), expected[i]) << tokens[i].text();
  }
}

}  // namespace
}  // namespace zm
