// The records by which streams cross between the bridge and the core.
#include "wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer.h"
#include "macros.h"

namespace zm {
namespace {

// The bridge's side: records of a stream in depth-first order.
struct Records {
  std::vector<ZmToken> tokens;
  std::string text;

  void add(const TokenStream& stream) {
    for (const TokenTree& tree : stream) {
      ZmToken t{};
      t.span = tree.span().id;
      switch (tree.kind()) {
        case TokenKind::Group: {
          t.kind = ZM_GROUP;
          t.flag = static_cast<uint8_t>(tree.delimiter());
          t.span_open = tree.span_open().id;
          t.span_close = tree.span_close().id;
          size_t at = tokens.size();
          tokens.push_back(t);
          add(tree.stream());
          tokens[at].a = static_cast<uint32_t>(tokens.size() - at - 1);
          continue;
        }
        case TokenKind::Punct:
          t.kind = ZM_PUNCT;
          t.ch = static_cast<uint8_t>(tree.punct_char());
          t.flag = tree.spacing() == Spacing::Joint ? 1 : 0;
          break;
        case TokenKind::Ident:
        case TokenKind::Literal:
          t.kind = tree.is_ident() ? ZM_IDENT : ZM_LITERAL;
          t.a = static_cast<uint32_t>(text.size());
          t.b = static_cast<uint32_t>(tree.text().size());
          text += tree.text();
          break;
      }
      tokens.push_back(t);
    }
  }
};

// Lower-casing for inputs without capitals: the text as it is.
size_t copy_text(const uint8_t* src, size_t len, uint8_t* dst, size_t cap) {
  for (size_t i = 0; i < len && i < cap; ++i) dst[i] = src[i];
  return len;
}

// The output records in the tests' notation; an input tree sent back by
// handle is written `#index`.
std::string describe(const ZmOutput& out) {
  std::string text;
  std::vector<size_t> ends;
  for (size_t i = 0; i < out.len; ++i) {
    const ZmToken& t = out.tokens[i];
    switch (t.kind) {
      case ZM_GROUP:
        text += "( ";
        ends.push_back(i + 1 + t.a);
        break;
      case ZM_PUNCT:
        text += static_cast<char>(t.ch);
        text += t.flag ? "" : " ";
        break;
      case ZM_INPUT_TREE: text += "#" + std::to_string(t.a) + " "; break;
      default:
        text += std::string(reinterpret_cast<const char*>(out.text) + t.a, t.b) + "@" +
                std::to_string(t.span) + " ";
    }
    while (!ends.empty() && ends.back() == i + 1) {
      text += ") ";
      ends.pop_back();
    }
  }
  if (!text.empty()) text.pop_back();
  return text;
}

struct Expansion {
  int32_t status;
  std::string tokens;
  std::string message;
};

Expansion run(MacroId id, const char* args, const char* input) {
  Records records;
  records.add(lex_for_test(args));
  size_t args_len = records.tokens.size();
  records.add(lex_for_test(input));
  ZmInput in{records.tokens.data(),
             args_len,
             records.tokens.size() - args_len,
             reinterpret_cast<const uint8_t*>(records.text.data()),
             records.text.size(),
             copy_text};
  ZmOutput out;
  Expansion result;
  result.status = zm_expand(static_cast<uint32_t>(id), &in, &out);
  result.tokens = describe(out);
  result.message.assign(reinterpret_cast<const char*>(out.message), out.message_len);
  zm_free(&out);
  return result;
}

TEST(Wire, UnchangedInputTreesGoBackByHandle) {
  // Not one pattern: the input comes back as received, the group `( a b )`
  // (record 1) whole.
  Expansion e = run(MacroId::SelectPrivCleanPattern, "", "x (a b)");
  EXPECT_EQ(e.status, ZM_OK);
  EXPECT_EQ(e.tokens, "#0 #1");
  // A cleaned pattern's group is made anew around the kept `x` (record 3).
  e = run(MacroId::SelectPrivCleanPattern, "", "Some(ref x)");
  EXPECT_EQ(e.tokens, "#0 ( #3 )");
  // An item that is no function comes back as received, before the error.
  e = run(MacroId::Main, "", "struct S;");
  EXPECT_EQ(e.tokens.substr(0, 13), "#0 #1 #2 :: c") << e.tokens;
}

TEST(Wire, CreatedTokensCarryTheirTextAndSpan) {
  Expansion e = run(MacroId::MainFail, "", "fn f() {}");
  EXPECT_EQ(e.status, ZM_OK);
  EXPECT_EQ(e.tokens,
            ":: core@0 :: compile_error@0 ! ( \"The #[zorva::main] macro requires rt or "
            "rt-multi-thread.\"@0 )");
}

TEST(Wire, PanicsComeBackAsStatusAndMessage) {
  Expansion e = run(MacroId::SelectPrivDeclareOutputEnum, "", "a");
  EXPECT_EQ(e.status, ZM_PANIC);
  EXPECT_EQ(e.message, "unexpected macro input");
  EXPECT_EQ(e.tokens, "");
}

TEST(Wire, ArgumentsAndItemArriveApart) {
  Expansion e = run(MacroId::Main, "flavor = \"current_thread\"", "async fn main() {}");
  EXPECT_EQ(e.status, ZM_OK);
  EXPECT_NE(e.tokens.find("new_current_thread@0"), std::string::npos) << e.tokens;
}

}  // namespace
}  // namespace zm
