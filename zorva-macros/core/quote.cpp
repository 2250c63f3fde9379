/*
 * Turns a template string plus arguments into token trees in a single left-to-right pass. Open
 * groups are held as start indexes on a stack while their contents gather in the shared list; the
 * closing delimiter folds them into one tree. Templates must be well formed, since delimiters,
 * quotes and argument numbers are not checked here.
 */
#include "quote.h"

#include <cstdlib>
#include <iterator>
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
  // Every token goes to one list, sized once for the whole template (its
  // tokens are separated by blanks); a closing delimiter moves the tokens
  // since its opening into the new group, so that each stream is allocated
  // once.
  std::vector<TokenTree> trees;
  // An estimate, not a limit: `$0 ( $0 ) ,` has four blanks, giving 5. A run such as `::` yields
  // two tokens for one slot, and a stream used twice is counted once; the vector then simply
  // grows.
  size_t room = 1;
  for (char c : tmpl) room += is_space(c) ? 1 : 0;
  for (const QuoteArg& arg : args) {
    room += arg.kind_ == QuoteArg::Kind::Stream ? arg.stream_->size() : 0;
  }
  trees.reserve(room);
  struct Open {
    Delimiter delimiter;
    size_t first;
  };
  std::vector<Open> open;
  size_t i = 0;
  while (i < tmpl.size()) {
    char c = tmpl[i];
    if (is_space(c)) {
      ++i;
    } else if (is_open(c)) {
      open.push_back(Open{delimiter_of(c), trees.size()});
      ++i;
    } else if (is_close(c)) {
      // The closer's own kind is not compared; the group takes the delimiter of its opener. A
      // closer without an opener would pop an empty stack.
      Open group = open.back();
      open.pop_back();
      auto first = trees.begin() + static_cast<std::ptrdiff_t>(group.first);
      TokenStream inner(std::vector<TokenTree>(std::make_move_iterator(first),
                                               std::make_move_iterator(trees.end())));
      // The trees from `first` on are moved-from by now, so they are dropped before the group
      // takes their place.
      trees.erase(first, trees.end());
      trees.push_back(TokenTree::group(group.delimiter, std::move(inner), span));
      ++i;
    } else if (c == '$') {
      // The index is one digit: `$10` would read as `$1` followed by the word `0`. It must be
      // below the number of arguments.
      const QuoteArg& arg = args.begin()[tmpl[i + 1] - '0'];
      i += 2;
      switch (arg.kind_) {
        case QuoteArg::Kind::Stream:
          trees.insert(trees.end(), arg.stream_->begin(), arg.stream_->end());
          break;
        case QuoteArg::Kind::Tree: trees.push_back(*arg.tree_); break;
        case QuoteArg::Kind::Usize:
          trees.push_back(
              TokenTree::literal(std::to_string(arg.number_) + "usize", Span::call_site()));
          break;
        case QuoteArg::Kind::Bool:
          trees.push_back(TokenTree::ident(arg.number_ ? "true" : "false", Span::call_site()));
          break;
      }
    } else if (c == '"') {
      // The literal ends at the next quote, with no escapes, so its content cannot hold a quote.
      size_t end = tmpl.find('"', i + 1);
      trees.push_back(TokenTree::literal(std::string(tmpl.substr(i, end + 1 - i)), span));
      i = end + 1;
    } else if (is_word(c)) {
      size_t start = i;
      while (i < tmpl.size() && is_word(tmpl[i])) ++i;
      trees.push_back(TokenTree::ident(std::string(tmpl.substr(start, i - start)), span));
    } else {
      // Joint only when another punctuation character follows directly: in `:: $0` the first colon
      // is joint and the second alone. A delimiter, word, quote or `$` also ends the run.
      bool joint = i + 1 < tmpl.size() && !is_space(tmpl[i + 1]) && !is_word(tmpl[i + 1]) &&
                   !is_open(tmpl[i + 1]) && !is_close(tmpl[i + 1]) && tmpl[i + 1] != '$' &&
                   tmpl[i + 1] != '"';
      trees.push_back(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, span));
      ++i;
    }
  }
  out.append(TokenStream(std::move(trees)));
}

}  // namespace zm
