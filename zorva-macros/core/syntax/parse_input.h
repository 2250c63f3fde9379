// A cursor over token trees for the parsers of the syntax layer.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "../compile_error.h"
#include "../tokens.h"

namespace zm::syn {

// Parsers read a ParseInput and throw a CompileError on failure;
// `parse_tokens` turns that into a value at the boundary.
//
// Reads through `peek`/`next` look through invisible groups (a group whose
// delimiter is None): its contents are read as if they stood in its place,
// and an empty one is stepped over. `peek_tree`/`next_tree` see the tree as
// it stands, an invisible group whole.
class ParseInput {
 public:
  // `end_span` is where an error at the end of the input points: the call
  // site at the top level, a group's close span inside it.
  ParseInput(const TokenStream& tokens, Span end_span);

  bool is_empty() const;
  // The n-th next token, looking through invisible groups; nullptr past the end.
  const TokenTree* peek(size_t n = 0) const;
  bool peek_punct(char ch, size_t n = 0) const;
  bool peek_ident(std::string_view text, size_t n = 0) const;
  // `::` at the read position: a joint `:` followed by a `:`.
  bool peek_path_sep() const;
  TokenTree next();

  // The next tree as it stands, without looking into an invisible group.
  const TokenTree* peek_tree() const;
  TokenTree next_tree();

  // A nested input over a group's contents; its end span is the group's
  // close span. Shares this input's nesting depth.
  ParseInput nested(const TokenTree& group) const;

  // An error at the next token (for a group, its open span), or at the end
  // span with "unexpected end of input, " before the message.
  CompileError error(std::string_view message) const;
  Span end_span() const { return end_span_; }

  // A copy to read ahead with; `advance_to` takes over its position.
  ParseInput fork() const { return *this; }
  void advance_to(const ParseInput& fork);

  // Guards recursion: throws "expression too deeply nested"-style errors
  // past a fixed depth. Construct one at the start of every recursive parser.
  class DepthGuard {
   public:
    explicit DepthGuard(const ParseInput& input);
    ~DepthGuard();
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    int* depth_;
  };

 private:
  ParseInput(const TokenStream& tokens, Span end_span, std::shared_ptr<int> depth);
  struct Frame {
    const TokenStream* stream;
    size_t index;
  };
  void settle();
  std::vector<Frame> frames_;
  Span end_span_;
  std::shared_ptr<int> depth_;
};

// Runs `parser` over the whole stream and requires that nothing is left
// ("unexpected token" at the first tree left over). Never throws.
template <class T>
bool parse_tokens(const TokenStream& tokens, T (*parser)(ParseInput&), T& out,
                  CompileError& error) {
  try {
    ParseInput input(tokens, Span::call_site());
    T value = parser(input);
    if (!input.is_empty()) throw input.error("unexpected token");
    out = std::move(value);
    return true;
  } catch (CompileError& e) {
    error = std::move(e);
    return false;
  }
}

}  // namespace zm::syn
