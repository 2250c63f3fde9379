#include "quote.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zm {

namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t'; }
bool is_word(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_open(char c) { return c == '(' || c == '[' || c == '{'; }
bool is_close(char c) { return c == ')' || c == ']' || c == '}'; }

Delimiter delimiter_of(char open) {
  switch (open) {
    case '(': return Delimiter::Parenthesis;
    case '[': return Delimiter::Bracket;
    default: return Delimiter::Brace;
  }
}

}  // namespace

QuoteArg QuoteArg::usize(uint64_t value) { return QuoteArg(Kind::Usize, value); }
QuoteArg QuoteArg::boolean(bool value) { return QuoteArg(Kind::Bool, value ? 1 : 0); }

void quote_into(TokenStream& out, Span span, std::string_view tmpl,
                std::initializer_list<QuoteArg> args) {
  struct Open {
    Delimiter delimiter;
    TokenStream stream;
  };
  std::vector<Open> open;
  auto target = [&]() -> TokenStream& { return open.empty() ? out : open.back().stream; };
  size_t i = 0;
  while (i < tmpl.size()) {
    char c = tmpl[i];
    if (is_space(c)) {
      ++i;
    } else if (is_open(c)) {
      open.push_back(Open{delimiter_of(c), {}});
      ++i;
    } else if (is_close(c)) {
      Open group = std::move(open.back());
      open.pop_back();
      target().push(TokenTree::group(group.delimiter, std::move(group.stream), span));
      ++i;
    } else if (c == '$') {
      const QuoteArg& arg = args.begin()[tmpl[i + 1] - '0'];
      i += 2;
      switch (arg.kind_) {
        case QuoteArg::Kind::Stream: target().append(*arg.stream_); break;
        case QuoteArg::Kind::Tree: target().push(*arg.tree_); break;
        case QuoteArg::Kind::Usize:
          target().push(
              TokenTree::literal(std::to_string(arg.number_) + "usize", Span::call_site()));
          break;
        case QuoteArg::Kind::Bool:
          target().push(TokenTree::ident(arg.number_ ? "true" : "false", Span::call_site()));
          break;
      }
    } else if (c == '"') {
      size_t end = tmpl.find('"', i + 1);
      target().push(TokenTree::literal(std::string(tmpl.substr(i, end + 1 - i)), span));
      i = end + 1;
    } else if (is_word(c)) {
      size_t start = i;
      while (i < tmpl.size() && is_word(tmpl[i])) ++i;
      target().push(TokenTree::ident(std::string(tmpl.substr(start, i - start)), span));
    } else {
      bool joint = i + 1 < tmpl.size() && !is_space(tmpl[i + 1]) && !is_word(tmpl[i + 1]) &&
                   !is_open(tmpl[i + 1]) && !is_close(tmpl[i + 1]) && tmpl[i + 1] != '$' &&
                   tmpl[i + 1] != '"';
      target().push(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, span));
      ++i;
    }
  }
}

}  // namespace zm
