/*
 * Checks the enum and mask alias that select::declare_output_enum builds from a macro input.
 * Source text is lexed and passed in, and the resulting tokens are printed as one string, which
 * the tests compare whole or search for a fragment. Unusable input is reported by a thrown
 * MacroPanic, so a separate helper turns that into a message to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "macros.h"
#include "select/select.h"

namespace zm {
namespace {

std::string expand(const std::string& source) {
  return to_debug_string(select::declare_output_enum(lex_for_test(source)));
}

// The empty string stands for no panic, so a call that succeeds by mistake fails the comparison
// with the expected message.
std::string panic_message(const std::string& source) {
  try {
    select::declare_output_enum(lex_for_test(source));
  } catch (const MacroPanic& panic) {
    return panic.message;
  }
  return "";
}

std::string branches(size_t n) {
  std::string text = "(";
  for (size_t i = 0; i < n; ++i) text += " _";
  return text + " )";
}

TEST(OutputEnum, DeclaresOneVariantPerBranch) {
  EXPECT_EQ(expand("( _ _ _ )"),
            "pub ( super ) enum Out < _0 , _1 , _2 > { _0 ( _0 ) , _1 ( _1 ) , _2 ( _2 ) , "
            "Disabled , } pub ( super ) type Mask = u8 ;");
  EXPECT_EQ(expand("( )"),
            "pub ( super ) enum Out < > { Disabled , } pub ( super ) type Mask = u8 ;");
}

TEST(OutputEnum, CountsEveryTreeOfTheFirstGroup) {
  struct Case {
    const char* input;
    const char* params;
  };
  // Trees are counted, not branches: in `( _ , _ )` the comma is a tree too, giving three, and
  // `::` counts as two, so `( a :: b )` gives four. A nested group counts once whatever it holds.
  const Case cases[] = {
      {"( _ )", "< _0 >"},
      {"[ _ _ ]", "< _0 , _1 >"},
      {"{ _ _ }", "< _0 , _1 >"},
      {"( _ _ ) x y z", "< _0 , _1 >"},
      {"( _ , _ )", "< _0 , _1 , _2 >"},
      {"( ( a b ) [ c ] )", "< _0 , _1 >"},
      {"( a :: b )", "< _0 , _1 , _2 , _3 >"},
  };
  for (const Case& c : cases) {
    std::string out = expand(c.input);
    EXPECT_NE(out.find(std::string("enum Out ") + c.params + " {"), std::string::npos) << c.input;
  }
}

TEST(OutputEnum, AcceptsAnInvisibleGroup) {
  TokenStream inner = lex_for_test("_ _");
  TokenStream input;
  input.push(TokenTree::group(Delimiter::None, inner, Span{50}));
  std::string out = to_debug_string(select::declare_output_enum(input));
  EXPECT_NE(out.find("< _0 , _1 >"), std::string::npos);
}

TEST(OutputEnum, ChoosesTheSmallestMaskType) {
  // The counts sit on both sides of each width limit: 8 branches fit the bits of a u8 and 9 need a
  // u16. No branches still gives u8.
  const std::pair<size_t, const char*> cases[] = {
      {0, "u8"},   {1, "u8"},   {8, "u8"},   {9, "u16"},  {16, "u16"},
      {17, "u32"}, {32, "u32"}, {33, "u64"}, {64, "u64"},
  };
  for (const auto& [n, mask] : cases) {
    std::string out = expand(branches(n));
    std::string tail = std::string("type Mask = ") + mask + " ;";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << n;
  }
  std::string out = expand(branches(64));
  EXPECT_NE(out.find("_62 , _63 >"), std::string::npos);
  EXPECT_NE(out.find("_63 ( _63 ) , Disabled ,"), std::string::npos);
}

TEST(OutputEnum, NumbersVariantsInDecimalOrder) {
  std::string out = expand(branches(11));
  EXPECT_NE(out.find("< _0 , _1 , _2 , _3 , _4 , _5 , _6 , _7 , _8 , _9 , _10 >"),
            std::string::npos);
  EXPECT_NE(out.find("_10 ( _10 ) , Disabled"), std::string::npos);
}

TEST(OutputEnum, PanicsOnUnusableInput) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "unexpected macro input"},
      {"a ( _ )", "unexpected macro input"},
      {", ( _ )", "unexpected macro input"},
      {"1 ( _ )", "unexpected macro input"},
  };
  for (const auto& [input, message] : cases) EXPECT_EQ(panic_message(input), message) << input;
  // 65 is one more than the bits of a u64, the widest mask.
  EXPECT_EQ(panic_message(branches(65)), "up to 64 branches supported");
}

TEST(OutputEnum, EveryTokenAtTheCallSite) {
  TokenStream out = select::declare_output_enum(lex_for_test("( _ _ )"));
  std::string spans = to_debug_string_with_spans(out);
  // An `@` in the printout is followed by a span number. The character after the 0 must not be a
  // digit, and reading it is valid even at the end of the string, where operator[] gives a null
  // character.
  for (size_t at = spans.find('@'); at != std::string::npos; at = spans.find('@', at + 1)) {
    EXPECT_EQ(spans[at + 1], '0') << spans;
    EXPECT_FALSE(isdigit(static_cast<unsigned char>(spans[at + 2]))) << spans;
  }
}

}  // namespace
}  // namespace zm
