/*
 * Builds token trees, joins streams and writes streams as text for comparison. A group holds its
 * contents through a shared pointer to a const stream, so copying a tree is cheap at any depth and
 * changing the contents means building a new group. The text is written by two functions that call
 * each other, one for a stream and one for a single tree, recursing once for each level of groups.
 */
#include "tokens.h"

#include <algorithm>

namespace zm {

namespace {

// One static object, so that stream() can return a reference that stays valid for trees without
// contents.
const TokenStream& empty_stream() {
  static const TokenStream empty;
  return empty;
}

// Declared ahead because write_tree and write_debug call each other.
void write_debug(const TokenStream& stream, bool spans, std::string& out);

void write_span(Span span, std::string& out) {
  out += '@';
  out += std::to_string(span.id);
}

void write_tree(const TokenTree& tree, bool spans, std::string& out) {
  switch (tree.kind()) {
    case TokenKind::Ident:
    case TokenKind::Literal:
      out += tree.text();
      if (spans) write_span(tree.span(), out);
      return;
    case TokenKind::Punct:
      out += tree.punct_char();
      if (spans) write_span(tree.span(), out);
      return;
    case TokenKind::Group: break;
  }
  const char* open = "(";
  const char* close = ")";
  switch (tree.delimiter()) {
    case Delimiter::Parenthesis: break;
    case Delimiter::Brace: open = "{", close = "}"; break;
    case Delimiter::Bracket: open = "[", close = "]"; break;
    case Delimiter::None: open = "\u27e6", close = "\u27e7"; break;
  }
  out += open;
  out += ' ';
  // The contents bring their own blank after each token, so the closing mark follows directly: a
  // group around `a` gives `( a )`, an empty one `( )`.
  write_debug(tree.stream(), spans, out);
  out += close;
  if (spans) {
    write_span(tree.span(), out);
    out += '/';
    out += std::to_string(tree.span_open().id);
    out += '/';
    out += std::to_string(tree.span_close().id);
  }
}

void write_debug(const TokenStream& stream, bool spans, std::string& out) {
  for (const TokenTree& tree : stream) {
    write_tree(tree, spans, out);
    // A joint punct takes no blank, so `->` is written as `->` and with spans as `-@13>@14`. This
    // keeps the spacing visible when two texts are compared.
    bool joint = tree.is_punct() && tree.spacing() == Spacing::Joint;
    if (!joint) out += ' ';
  }
}

}  // namespace

TokenTree TokenTree::ident(std::string text, Span span) {
  TokenTree tree;
  tree.kind_ = TokenKind::Ident;
  tree.text_ = std::move(text);
  // A single token uses its span for the opening and closing ends too, so callers can read any of
  // the three without checking the kind.
  tree.span_ = tree.span_open_ = tree.span_close_ = span;
  return tree;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
  TokenTree tree;
  tree.kind_ = TokenKind::Punct;
  tree.punct_ = ch;
  tree.spacing_ = spacing;
  tree.span_ = tree.span_open_ = tree.span_close_ = span;
  return tree;
}

TokenTree TokenTree::literal(std::string text, Span span) {
  TokenTree tree;
  tree.kind_ = TokenKind::Literal;
  tree.text_ = std::move(text);
  tree.span_ = tree.span_open_ = tree.span_close_ = span;
  return tree;
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span) {
  return group(delimiter, std::make_shared<const TokenStream>(std::move(stream)), span, span, span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span, Span open,
                           Span close) {
  return group(delimiter, std::make_shared<const TokenStream>(std::move(stream)), span, open,
               close);
}

TokenTree TokenTree::group(Delimiter delimiter, std::shared_ptr<const TokenStream> stream,
                           Span span, Span open, Span close) {
  TokenTree tree;
  tree.kind_ = TokenKind::Group;
  tree.delimiter_ = delimiter;
  tree.stream_ = std::move(stream);
  tree.span_ = span;
  tree.span_open_ = open;
  tree.span_close_ = close;
  return tree;
}

bool TokenTree::is_ident(std::string_view text) const {
  return kind_ == TokenKind::Ident && text_ == text;
}

bool TokenTree::is_punct(char ch) const { return kind_ == TokenKind::Punct && punct_ == ch; }

bool TokenTree::is_group(Delimiter delimiter) const {
  return kind_ == TokenKind::Group && delimiter_ == delimiter;
}

// Also covers a group built from a null pointer; shared_stream() hands out the pointer itself,
// which can be null.
const TokenStream& TokenTree::stream() const { return stream_ ? *stream_ : empty_stream(); }

void TokenTree::set_span(Span span) {
  span_ = span_open_ = span_close_ = span;
  // With the origin kept, the tree would go back by its input handle and the new span would be
  // lost. The trees inside a group keep their own spans and origins.
  origin_ = -1;
}

void TokenStream::append(const TokenStream& other) {
  // Groups in the copied trees share their contents with `other`, which must be a different
  // stream, as a vector cannot insert a range of itself.
  trees_.insert(trees_.end(), other.trees_.begin(), other.trees_.end());
}

void TokenStream::append(TokenStream&& other) {
  // Takes over the whole buffer instead of moving tree by tree; capacity reserved earlier in this
  // stream is given up.
  if (trees_.empty()) {
    trees_ = std::move(other.trees_);
    return;
  }
  reserve_more(other.trees_.size());
  for (TokenTree& tree : other.trees_) trees_.push_back(std::move(tree));
}

void TokenStream::reserve_more(size_t n) {
  size_t needed = trees_.size() + n;
  // Reserving just the needed size could reallocate on every small append. With 10 trees, capacity
  // 16 and `n` 8, 18 are needed and 32 are reserved.
  if (needed > trees_.capacity()) trees_.reserve(std::max(needed, 2 * trees_.capacity()));
}

std::string to_debug_string(const TokenStream& stream) {
  std::string out;
  write_debug(stream, false, out);
  // Drops the blank written after the last token. A stream ending in a joint punct has none, hence
  // the check.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string to_debug_string_with_spans(const TokenStream& stream) {
  std::string out;
  write_debug(stream, true, out);
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace zm
