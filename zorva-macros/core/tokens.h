// Token trees as the compiler hands them over and takes them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// A handle to a compiler span, valid for one macro call. 0 is the call site.
struct Span {
  uint32_t id = 0;
  static Span call_site() { return Span{0}; }
  bool operator==(Span other) const { return id == other.id; }
  bool operator!=(Span other) const { return id != other.id; }
};

enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };
enum class TokenKind : uint8_t { Group, Ident, Punct, Literal };

class TokenStream;

// One token tree. Trees taken from the macro input remember their origin (the
// input handle), so that an unchanged tree goes back to the compiler by handle.
// `set_span` forgets the origin.
class TokenTree {
 public:
  // Identifier text as written: a raw identifier keeps its `r#` prefix.
  static TokenTree ident(std::string text, Span span);
  static TokenTree punct(char ch, Spacing spacing, Span span);
  // Literal text exactly as the compiler prints it, e.g. `"a"`, `16usize`.
  static TokenTree literal(std::string text, Span span);
  // A new group: its delimiters carry `span` too, as after `Group::set_span`.
  static TokenTree group(Delimiter delimiter, TokenStream stream, Span span);
  // A group as the compiler hands it over, with its own delimiter spans.
  static TokenTree group(Delimiter delimiter, TokenStream stream, Span span, Span open, Span close);
  // A group sharing the contents of another stream without copying them.
  static TokenTree group(Delimiter delimiter, std::shared_ptr<const TokenStream> stream, Span span,
                         Span open, Span close);

  TokenKind kind() const { return kind_; }
  bool is_group() const { return kind_ == TokenKind::Group; }
  bool is_ident() const { return kind_ == TokenKind::Ident; }
  bool is_punct() const { return kind_ == TokenKind::Punct; }
  bool is_literal() const { return kind_ == TokenKind::Literal; }
  bool is_ident(std::string_view text) const;
  bool is_punct(char ch) const;
  bool is_group(Delimiter delimiter) const;

  // Identifier or literal text.
  const std::string& text() const { return text_; }
  char punct_char() const { return punct_; }
  Spacing spacing() const { return spacing_; }
  Delimiter delimiter() const { return delimiter_; }
  // The contents of a group; an empty stream for any other tree.
  const TokenStream& stream() const;
  const std::shared_ptr<const TokenStream>& shared_stream() const { return stream_; }

  // For a group its whole span.
  Span span() const { return span_; }
  Span span_open() const { return span_open_; }
  Span span_close() const { return span_close_; }

  void set_span(Span span);

  // The input handle this tree came from, or -1 for a tree the core made.
  int32_t origin() const { return origin_; }
  void set_origin(int32_t origin) { origin_ = origin; }

 private:
  TokenKind kind_ = TokenKind::Punct;
  Delimiter delimiter_ = Delimiter::None;
  Spacing spacing_ = Spacing::Alone;
  char punct_ = 0;
  int32_t origin_ = -1;
  Span span_, span_open_, span_close_;
  std::string text_;
  std::shared_ptr<const TokenStream> stream_;
};

class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(std::vector<TokenTree> trees) : trees_(std::move(trees)) {}

  bool empty() const { return trees_.empty(); }
  size_t size() const { return trees_.size(); }
  const TokenTree& operator[](size_t i) const { return trees_[i]; }
  TokenTree& operator[](size_t i) { return trees_[i]; }
  const TokenTree& back() const { return trees_.back(); }
  std::vector<TokenTree>::const_iterator begin() const { return trees_.begin(); }
  std::vector<TokenTree>::const_iterator end() const { return trees_.end(); }

  void push(TokenTree tree) { trees_.push_back(std::move(tree)); }
  void append(const TokenStream& other);
  void append(TokenStream&& other);
  void reserve(size_t n) { trees_.reserve(n); }
  // Room for `n` more trees; the capacity at least doubles when it grows.
  void reserve_more(size_t n);

 private:
  std::vector<TokenTree> trees_;
};

// The stream in the notation used by the tests: tokens separated by blanks,
// a joint punct written directly before the next token, `( … )`, `[ … ]`,
// `{ … }` and `⟦ … ⟧` for the invisible delimiter. With spans, every token is
// followed by `@id`, and a group by `@whole/open/close` after its closing mark.
std::string to_debug_string(const TokenStream& stream);
std::string to_debug_string_with_spans(const TokenStream& stream);

}  // namespace zm
