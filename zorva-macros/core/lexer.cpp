/*
 * Turns source text into nested token trees in one pass from left to right, after a first sweep
 * that checks the UTF-8. The main loop picks a routine from the byte at the cursor and the one
 * after it; the routine pushes its tokens into the innermost open frame and moves the cursor past
 * what it read. An opening delimiter pushes a frame, and the matching closer pops it and adds the
 * finished group to the frame beneath. Where a literal ends is decided by `scan_literal`. A
 * failure records a message and a byte position and stops the loop.
 */
#include "lexer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "literal_scan.h"
#include "unicode.h"

namespace zm {

namespace {

// Deeper nesting is refused, so that no later recursion over the trees runs
// out of stack.
constexpr size_t kMaxNesting = 1024;

// The characters of `Punct` tokens (the `'` of a lifetime aside).
bool is_punct_char(char c) {
  return c != '\0' && std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(c) != std::string_view::npos;
}

// The main loop skips ASCII space by itself and asks here only about characters from 0x80 up, so
// for it the last five values decide.
bool is_pattern_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0x200E || cp == 0x200F ||
         cp == 0x2028 || cp == 0x2029;
}

// A doc comment's text as the compiler writes it into `doc = "…"`.
std::string doc_literal(std::string_view text) {
  std::string out = "\"";
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const Utf8Char ch = decode_utf8(text, i);
      // A length of 0 would stall the loop, so an undecodable byte is copied as one byte.
      const size_t len = ch.len ? ch.len : 1;
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    ++i;
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u{";
          if (c >= 0x10) out += kHex[c >> 4];
          out += kHex[c & 0xF];
          out += '}';
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Holds a view of the source, so the text must outlive the object. The cursor and the id counter
// are not reset, which makes one object good for one `run`.
class Lexer {
 public:
  Lexer(std::string_view src, Span span, bool numbered)
      : src_(src), span_(span), numbered_(numbered) {}

  // False with `message_` and `error_pos_` set on bad text.
  bool run(TokenStream& out);

  const char* message() const { return message_; }
  size_t error_pos() const { return error_pos_; }

 private:
  // One open delimiter with the tokens gathered inside it so far. `close` is the character that
  // must end it, and `pos` is where an unclosed delimiter is reported.
  struct Frame {
    Delimiter delimiter;
    char close;
    Span whole;
    Span open;
    size_t pos;
    TokenStream stream;
  };

  // With numbering on, each call uses up an id, so the order of calls is the order of the ids.
  // Without it, every token gets the same span.
  Span new_span() { return numbered_ ? Span{next_id_++} : span_; }
  TokenStream& current() { return frames_.back().stream; }
  bool fail(size_t pos, const char* message) {
    error_pos_ = pos;
    message_ = message;
    return false;
  }

  bool open_group(char c);
  bool close_group(char c);
  bool line_comment();
  bool block_comment();
  bool lifetime_or_char();
  bool literal();
  bool ident();
  void punct();
  void doc_comment(bool inner, std::string_view text);
  Spacing spacing_after(size_t next) const;

  std::string_view src_;
  Span span_;
  bool numbered_;
  uint32_t next_id_ = 1;
  size_t pos_ = 0;
  std::vector<Frame> frames_;
  const char* message_ = nullptr;
  size_t error_pos_ = 0;
};

bool Lexer::run(TokenStream& out) {
  // The whole text is checked first, so later decoding at a character boundary cannot give length
  // 0; `lifetime_or_char` adds the length without testing it.
  for (size_t i = 0; i < src_.size();) {
    const Utf8Char ch = decode_utf8(src_, i);
    if (ch.len == 0) return fail(i, "invalid UTF-8");
    i += ch.len;
  }
  // The bottom frame collects the top-level tokens. `close_group` refuses to pop it, so
  // `current()` has a frame throughout the loop.
  frames_.push_back(Frame{Delimiter::None, 0, span_, span_, 0, TokenStream()});
  while (pos_ < src_.size()) {
    const char c = src_[pos_];
    const char c1 = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
    bool ok = true;
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
      ++pos_;
    } else if (c == '/' && c1 == '/') {
      // Comments are tested ahead of punctuation because `/` is a punctuation character too.
      ok = line_comment();
    } else if (c == '/' && c1 == '*') {
      ok = block_comment();
    } else if (c == '(' || c == '[' || c == '{') {
      ok = open_group(c);
    } else if (c == ')' || c == ']' || c == '}') {
      ok = close_group(c);
    } else if (c == '\'') {
      ok = lifetime_or_char();
    } else if (c == '"' || (c >= '0' && c <= '9')) {
      ok = literal();
    } else if (is_punct_char(c)) {
      punct();
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      const Utf8Char ch = decode_utf8(src_, pos_);
      if (is_pattern_white_space(ch.cp)) {
        pos_ += ch.len;
      } else if (is_ident_start(ch.cp)) {
        ok = ident();
      } else {
        ok = fail(pos_, "unknown start of token");
      }
    } else if (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      ok = ident();
    } else {
      ok = fail(pos_, "unknown start of token");
    }
    if (!ok) return false;
  }
  // The innermost open delimiter is the one reported: for `( [` the position is that of `[`.
  if (frames_.size() > 1) {
    return fail(frames_.back().pos, "this file contains an unclosed delimiter");
  }
  out = std::move(frames_.back().stream);
  frames_.clear();
  return true;
}

bool Lexer::open_group(char c) {
  // The bottom frame counts in the size, so 1024 nested groups pass and the 1025th is refused.
  if (frames_.size() > kMaxNesting) return fail(pos_, "delimiters nested too deeply");
  Frame frame;
  frame.delimiter = c == '('   ? Delimiter::Parenthesis
                    : c == '[' ? Delimiter::Bracket
                               : Delimiter::Brace;
  frame.close = c == '(' ? ')' : c == '[' ? ']' : '}';
  // The whole span takes its id before the open span, and the close span follows after the
  // contents: `(a)` numbers the group 1, the `(` 2, `a` 3 and the `)` 4.
  frame.whole = new_span();
  frame.open = new_span();
  frame.pos = pos_;
  frames_.push_back(std::move(frame));
  ++pos_;
  return true;
}

bool Lexer::close_group(char c) {
  if (frames_.size() == 1) return fail(pos_, "unexpected closing delimiter");
  if (frames_.back().close != c) return fail(pos_, "mismatched closing delimiter");
  // The frame is moved out and popped before the push, so that `current()` means the parent and
  // not the group itself.
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  const Span close = new_span();
  current().push(
      TokenTree::group(frame.delimiter, std::move(frame.stream), frame.whole, frame.open, close));
  ++pos_;
  return true;
}

bool Lexer::line_comment() {
  const size_t start = pos_;
  size_t end = src_.find('\n', pos_);
  if (end == std::string_view::npos) end = src_.size();
  pos_ = end;
  // Both characters are looked up within the line, so a short `//` does not take its kind from the
  // next line. `///` is an outer doc comment, `//!` an inner one, and `////` a plain comment that
  // yields no token.
  const char c2 = start + 2 < end ? src_[start + 2] : '\0';
  const char c3 = start + 3 < end ? src_[start + 3] : '\0';
  const bool outer = c2 == '/' && c3 != '/';
  const bool inner = c2 == '!';
  if (!outer && !inner) return true;
  const std::string_view text = src_.substr(start + 3, end - (start + 3));
  // `\r\n` was already reduced to `\n` by `normalize_newlines`, so a `\r` found here stands alone.
  if (text.find('\r') != std::string_view::npos) {
    return fail(start, "bare CR not allowed in doc-comment");
  }
  doc_comment(inner, text);
  return true;
}

bool Lexer::block_comment() {
  const size_t start = pos_;
  size_t i = pos_ + 2;
  size_t depth = 1;
  while (depth > 0) {
    if (i + 1 >= src_.size()) return fail(start, "unterminated block comment");
    if (src_[i] == '/' && src_[i + 1] == '*') {
      ++depth;
      i += 2;
    } else if (src_[i] == '*' && src_[i + 1] == '/') {
      --depth;
      i += 2;
    } else {
      ++i;
    }
  }
  pos_ = i;
  // `/**` is a doc comment unless it is `/***…` or the empty `/**/`.
  const size_t len = i - start;
  const char c2 = src_[start + 2];
  const char c3 = len > 4 ? src_[start + 3] : '\0';
  const bool outer = c2 == '*' && len > 4 && c3 != '*';
  const bool inner = c2 == '!';
  if (!outer && !inner) return true;
  const std::string_view text = src_.substr(start + 3, len - 5);
  if (text.find('\r') != std::string_view::npos) {
    return fail(start, "bare CR not allowed in block doc-comment");
  }
  doc_comment(inner, text);
  return true;
}

// Writes the attribute that a doc comment stands for, so `/// hi` yields the tokens of `#[doc = "
// hi"]`. The tokens share one span, which means a numbered run spends a single id on the comment.
void Lexer::doc_comment(bool inner, std::string_view text) {
  const Span span = new_span();
  TokenStream& out = current();
  out.push(TokenTree::punct('#', Spacing::Alone, span));
  if (inner) out.push(TokenTree::punct('!', Spacing::Alone, span));
  TokenStream attr;
  attr.push(TokenTree::ident("doc", span));
  attr.push(TokenTree::punct('=', Spacing::Alone, span));
  attr.push(TokenTree::literal(doc_literal(text), span));
  out.push(TokenTree::group(Delimiter::Bracket, std::move(attr), span, span, span));
}

Spacing Lexer::spacing_after(size_t next) const {
  // In `+=` the `+` is Joint and the `=`, if a space follows, is Alone. A `/` that opens a comment
  // is no punctuation, so the `+` in `+// x` is Alone.
  if (next >= src_.size() || !is_punct_char(src_[next])) return Spacing::Alone;
  if (src_[next] == '/' && next + 1 < src_.size() &&
      (src_[next + 1] == '/' || src_[next + 1] == '*')) {
    return Spacing::Alone;
  }
  return Spacing::Joint;
}

void Lexer::punct() {
  const char c = src_[pos_];
  const Span span = new_span();
  current().push(TokenTree::punct(c, spacing_after(pos_ + 1), span));
  ++pos_;
}

bool Lexer::lifetime_or_char() {
  const size_t start = pos_;
  const size_t next = pos_ + 1;
  // A backslash can only begin an escaped character, so that case goes straight to `literal`, as
  // does a quote at the end of the text.
  if (next < src_.size() && src_[next] != '\\') {
    const Utf8Char ch = decode_utf8(src_, next);
    const size_t after = next + ch.len;
    // A quote right after one character settles it: `'a'` is a character, while `'a` followed by
    // anything else is read as a lifetime.
    const bool closes = after < src_.size() && src_[after] == '\'';
    if (!closes && (is_ident_start(ch.cp) || (ch.cp >= '0' && ch.cp <= '9'))) {
      if (ch.cp >= '0' && ch.cp <= '9') return fail(start, "lifetimes cannot start with a number");
      size_t end = skip_ident_chars(src_, after);
      // Recognises a raw lifetime such as `'r#name`, where the name scan first stops at the `#`
      // after the single `r`.
      const bool raw = end == next + 1 && src_[next] == 'r' && end + 1 < src_.size() &&
                       src_[end] == '#' && ident_starts(src_, end + 1);
      if (raw) end = skip_ident_chars(src_, end + 1);
      if (end < src_.size() && src_[end] == '\'') {
        return fail(start, "character literal may only contain one codepoint");
      }
      if (end < src_.size() && src_[end] == '#') return fail(start, "unknown prefix");
      // A lifetime is two tokens, a Joint `'` and then the name, and takes two ids.
      const Span quote_span = new_span();
      current().push(TokenTree::punct('\'', Spacing::Joint, quote_span));
      const Span name_span = new_span();
      current().push(TokenTree::ident(std::string(src_.substr(next, end - next)), name_span));
      pos_ = end;
      return true;
    }
  }
  return literal();
}

bool Lexer::literal() {
  const LitScan r = scan_literal(src_, pos_);
  // The error is placed at the literal's start and not where the scan gave up.
  if (r.error) return fail(pos_, r.error);
  current().push(TokenTree::literal(std::string(src_.substr(pos_, r.end - pos_)), new_span()));
  pos_ = r.end;
  return true;
}

bool Lexer::ident() {
  const size_t start = pos_;
  const char c = src_[pos_];
  const char c1 = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
  const char c2 = pos_ + 2 < src_.size() ? src_[pos_ + 2] : '\0';
  // These prefixes are letters that could begin a name, so they are tested before the general
  // identifier scan. The characters after them decide: `b"x"` is a literal, `break` a name.
  if (c == 'b' && (c1 == '\'' || c1 == '"' || (c1 == 'r' && (c2 == '"' || c2 == '#')))) {
    return literal();
  }
  if (c == 'c' && (c1 == '"' || (c1 == 'r' && (c2 == '"' || c2 == '#')))) return literal();
  // Must come before the raw string test below, since both begin with `r#`; a name character after
  // the hash tells `r#fn` from `r#"x"#`.
  if (c == 'r' && c1 == '#' && ident_starts(src_, pos_ + 2)) {
    const size_t end = skip_ident_chars(src_, pos_ + 2);
    const std::string_view name = src_.substr(pos_ + 2, end - (pos_ + 2));
    if (name == "_" || name == "crate" || name == "self" || name == "super" || name == "Self") {
      return fail(start, "this keyword cannot be a raw identifier");
    }
    // The token text keeps its `r#`.
    current().push(TokenTree::ident(std::string(src_.substr(start, end - start)), new_span()));
    pos_ = end;
    return true;
  }
  if (c == 'r' && (c1 == '"' || c1 == '#')) return literal();
  const size_t end = skip_ident_chars(src_, pos_);
  // A name touching a quote or hash, as in `foo"x"`, would be a literal prefix the language does
  // not know, so it is refused and not split in two.
  if (end < src_.size() && (src_[end] == '#' || src_[end] == '"' || src_[end] == '\'')) {
    return fail(start, "unknown prefix");
  }
  current().push(TokenTree::ident(std::string(src_.substr(start, end - start)), new_span()));
  pos_ = end;
  return true;
}

// The source as the compiler reads it: `\r\n` becomes `\n`.
std::string_view normalize_newlines(std::string_view source, std::string& storage) {
  // Text without `\r\n` is returned as it is, with no copy. Otherwise the result views `storage`,
  // which must outlive its use.
  if (source.find("\r\n") == std::string_view::npos) return source;
  storage.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
    storage += source[i];
  }
  return storage;
}

}  // namespace

bool lex(std::string_view source, Span span, TokenStream& out, CompileError& error) {
  // Declared before the lexer because the lexer may keep a view into it.
  std::string storage;
  Lexer lexer(normalize_newlines(source, storage), span, false);
  if (lexer.run(out)) return true;
  error = CompileError::at(span, lexer.message());
  return false;
}

TokenStream lex_for_test(std::string_view source) {
  std::string storage;
  Lexer lexer(normalize_newlines(source, storage), Span::call_site(), true);
  TokenStream out;
  if (!lexer.run(out)) {
    std::fprintf(stderr, "lex_for_test: %s at byte %zu of: %.*s\n", lexer.message(),
                 lexer.error_pos(), static_cast<int>(source.size()), source.data());
    std::abort();
  }
  return out;
}

}  // namespace zm
