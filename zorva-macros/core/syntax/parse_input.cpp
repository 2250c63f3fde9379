/*
 * Reads token trees one at a time with lookahead, so that callers need not notice invisible
 * groups. The position is a stack of frames, one for the stream given and one for each invisible
 * group being read; `next` and `next_tree` end in `settle`, which leaves the stack in a known
 * form. Lookahead walks the same frames without changing them. Nested inputs and forks share one
 * depth counter, which `DepthGuard` raises and lowers. Frames point into the token streams, so
 * those must outlive the input.
 */
#include "parse_input.h"

#include <string>

namespace zm::syn {

namespace {

constexpr int kMaxDepth = 256;

Span open_span(const TokenTree &tree) { return tree.is_group() ? tree.span_open() : tree.span(); }

}  // namespace

ParseInput::ParseInput(const TokenStream &tokens, Span end_span)
    : ParseInput(tokens, end_span, std::make_shared<int>(0)) {}

ParseInput::ParseInput(const TokenStream &tokens, Span end_span, std::shared_ptr<int> depth)
    : end_span_(end_span), depth_(std::move(depth)) {
  frames_.push_back(Frame{&tokens, 0});
}

// Between calls the top frame has a tree left unless it is the bottom one. In `a b c` with `b` in
// an invisible group, reading `b` pops the inner frame and moves the outer index from 1 to 2, so
// `peek_tree` sees `c`.
void ParseInput::settle() {
  while (frames_.size() > 1 && frames_.back().index >= frames_.back().stream->size()) {
    frames_.pop_back();
    ++frames_.back().index;
  }
}

bool ParseInput::is_empty() const { return peek() == nullptr; }

const TokenTree *ParseInput::peek(size_t n) const {
  // Walks forward without moving: `level`/`index` follow this input's frames
  // outward, `extra` holds the invisible groups entered on the way.
  size_t level = frames_.size() - 1;
  size_t index = frames_[level].index;
  std::vector<Frame> extra;
  for (;;) {
    const TokenStream &stream = extra.empty() ? *frames_[level].stream : *extra.back().stream;
    size_t &at = extra.empty() ? index : extra.back().index;
    if (at < stream.size()) {
      const TokenTree &tree = stream[at];
      // Entering the group does not lower `n`: in `a b c` with `b c` in an invisible group,
      // `peek(2)` still gives `c`.
      if (tree.is_group(Delimiter::None)) {
        extra.push_back(Frame{&tree.stream(), 0});
        continue;
      }
      if (n == 0) return &tree;
      --n;
      ++at;
      continue;
    }
    if (!extra.empty()) {
      extra.pop_back();
      ++(extra.empty() ? index : extra.back().index);
    } else if (level > 0) {
      --level;
      // The outer frame's index still points at the group being left, hence the + 1.
      index = frames_[level].index + 1;
    } else {
      return nullptr;
    }
  }
}

bool ParseInput::peek_punct(char ch, size_t n) const {
  const TokenTree *tree = peek(n);
  return tree != nullptr && tree->is_punct(ch);
}

bool ParseInput::peek_ident(std::string_view text, size_t n) const {
  const TokenTree *tree = peek(n);
  return tree != nullptr && tree->is_ident(text);
}

bool ParseInput::peek_path_sep() const {
  const TokenTree *first = peek(0);
  if (first == nullptr || !first->is_punct(':') || first->spacing() != Spacing::Joint) return false;
  return peek_punct(':', 1);
}

TokenTree ParseInput::next() {
  for (;;) {
    Frame &top = frames_.back();
    if (top.index < top.stream->size()) {
      const TokenTree &tree = (*top.stream)[top.index];
      if (tree.is_group(Delimiter::None)) {
        frames_.push_back(Frame{&tree.stream(), 0});
        continue;
      }
      TokenTree out = tree;
      ++top.index;
      settle();
      return out;
    }
    if (frames_.size() == 1) throw CompileError::at(end_span_, "unexpected end of input");
    // Reached when the group just entered is empty: drop its frame and go on after it.
    frames_.pop_back();
    ++frames_.back().index;
  }
}

const TokenTree *ParseInput::peek_tree() const {
  const Frame &top = frames_.back();
  if (top.index < top.stream->size()) return &(*top.stream)[top.index];
  return nullptr;
}

TokenTree ParseInput::next_tree() {
  const Frame &top = frames_.back();
  if (top.index >= top.stream->size()) {
    throw CompileError::at(end_span_, "unexpected end of input");
  }
  TokenTree out = (*top.stream)[top.index];
  ++frames_.back().index;
  settle();
  return out;
}

ParseInput ParseInput::nested(const TokenTree &group) const {
  return ParseInput(group.stream(), group.span_close(), depth_);
}

CompileError ParseInput::error(std::string_view message) const {
  const TokenTree *tree = peek();
  if (tree != nullptr) return CompileError::at(open_span(*tree), std::string(message));
  std::string text = "unexpected end of input, ";
  text += message;
  return CompileError::at(end_span_, std::move(text));
}

void ParseInput::advance_to(const ParseInput &fork) { frames_ = fork.frames_; }

ParseInput::DepthGuard::DepthGuard(const ParseInput &input) : depth_(input.depth_.get()) {
  // Checked before the increment, because a constructor that throws gets no destructor call to
  // undo it. With 256 guards alive, the next one throws.
  if (*depth_ >= kMaxDepth) {
    const TokenTree *tree = input.peek();
    throw CompileError::at(tree != nullptr ? open_span(*tree) : input.end_span_,
                           "nesting too deep");
  }
  ++*depth_;
}

ParseInput::DepthGuard::~DepthGuard() { --*depth_; }

}  // namespace zm::syn
