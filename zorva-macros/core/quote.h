// Building token streams from templates.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "tokens.h"

namespace zm {

// A value interpolated into a template at `$0` … `$9`.
class QuoteArg {
 public:
  // A copy of every tree, each keeping its span.
  QuoteArg(const TokenStream& stream) : kind_(Kind::Stream), stream_(&stream) {}
  QuoteArg(const TokenTree& tree) : kind_(Kind::Tree), tree_(&tree) {}
  // `16usize` at the call site.
  static QuoteArg usize(uint64_t value);
  // `true` / `false` at the call site.
  static QuoteArg boolean(bool value);

 private:
  friend void quote_into(TokenStream&, Span, std::string_view, std::initializer_list<QuoteArg>);
  enum class Kind : uint8_t { Stream, Tree, Usize, Bool };
  QuoteArg(Kind kind, uint64_t number) : kind_(kind), number_(number) {}
  Kind kind_;
  const TokenStream* stream_ = nullptr;
  const TokenTree* tree_ = nullptr;
  uint64_t number_ = 0;
};

// Appends the tokens of `tmpl` to `out`, every created token (groups and
// their delimiters included) at `span`. The template is written with blanks
// between tokens: identifiers, `"string"` literals, `( [ {` groups, and runs
// of punctuation, in which every character but the last is joint (`::`,
// `>>`). `$N` interpolates `args[N]`.
void quote_into(TokenStream& out, Span span, std::string_view tmpl,
                std::initializer_list<QuoteArg> args = {});

inline TokenStream quote(Span span, std::string_view tmpl,
                         std::initializer_list<QuoteArg> args = {}) {
  TokenStream out;
  quote_into(out, span, tmpl, args);
  return out;
}

}  // namespace zm
