#include "args.h"

#include <string>
#include <string_view>
#include <utility>

#include "configuration.h"

namespace zm::entry {

namespace {

using syn::ParseInput;

// A path segment of a meta item: an identifier, or a path keyword.
bool is_segment(const TokenTree* tree) {
  if (!tree || !tree->is_ident()) return false;
  std::string_view text = tree->text();
  if (text.substr(0, 2) == "r#") return true;
  if (text == "crate" || text == "self" || text == "super" || text == "Self") return true;
  return text != "_" && !syn::is_keyword(text);
}

[[noreturn]] void expected_identifier(const ParseInput& input) {
  const TokenTree* tree = input.peek();
  if (tree && tree->is_ident() && (tree->text() == "_" || syn::is_keyword(tree->text()))) {
    throw input.error("expected identifier, found keyword `" + tree->text() + "`");
  }
  throw input.error("expected identifier");
}

void push_segment(ParseInput& input, syn::Path& path) {
  TokenTree ident = input.next();
  path.tokens.push(ident);
  path.segments.push_back(syn::PathSegment{std::move(ident), false});
}

void push_path_sep(ParseInput& input, syn::Path& path) {
  path.tokens.push(input.next());
  path.tokens.push(input.next());
}

syn::Path parse_meta_path(ParseInput& input) {
  syn::Path path;
  if (input.peek_ident("unsafe")) {
    push_segment(input, path);
    return path;
  }
  if (input.peek_path_sep()) {
    path.leading_colon = true;
    push_path_sep(input, path);
  }
  if (!is_segment(input.peek())) expected_identifier(input);
  push_segment(input, path);
  while (input.peek_path_sep()) {
    push_path_sep(input, path);
    if (!is_segment(input.peek())) throw input.error("expected path segment after `::`");
    push_segment(input, path);
  }
  return path;
}

// One literal up to the end of the arguments is a literal expression, a
// negative number included; anything else is read as an expression.
syn::Expr parse_meta_value(ParseInput& input) {
  if (syn::peek_lit(input)) {
    ParseInput ahead = input.fork();
    syn::Lit lit = syn::parse_lit(ahead);
    if (ahead.is_empty()) {
      input.advance_to(ahead);
      syn::Expr expr;
      expr.is_lit = true;
      expr.tokens = lit.tokens;
      expr.lit = std::move(lit);
      return expr;
    }
  }
  if (input.peek_punct('#')) {
    const TokenTree* next = input.peek(1);
    if (next && next->is_group(Delimiter::Bracket)) {
      throw input.error("unexpected attribute inside of attribute");
    }
  }
  return syn::parse_expr(input);
}

MetaItem parse_meta_item(ParseInput& input) {
  MetaItem item;
  item.path = parse_meta_path(input);
  item.tokens = item.path.tokens;
  const TokenTree* next = input.peek();
  if (next && next->is_group() && next->delimiter() != Delimiter::None) {
    item.kind = MetaItemKind::List;
    item.group = input.next();
    item.tokens.push(item.group);
  } else if (input.peek_punct('=')) {
    item.kind = MetaItemKind::NameValue;
    item.tokens.push(input.next());
    item.value = parse_meta_value(input);
    item.tokens.append(item.value.tokens);
  }
  return item;
}

constexpr std::string_view kExpectedOptions =
    " is specified; expected one of: `flavor`, `worker_threads`, `start_paused`, `crate`, "
    "`unhandled_panic`";

std::string unknown_attribute(std::string_view name) {
  std::string message = "Unknown attribute ";
  message += name;
  message += kExpectedOptions;
  return message;
}

bool read_name_value(Configuration& config, MetaItem item, const Host& host, CompileError& error) {
  const TokenTree* ident = syn::single_ident(item.path);
  if (!ident) {
    error = CompileError::over(item.tokens, "Must have specified ident");
    return false;
  }
  std::string key = host.lowercase(ident->text());
  if (!item.value.is_lit) {
    error = CompileError::over(item.value.tokens, "Must be a literal");
    return false;
  }
  syn::Lit lit = std::move(item.value.lit);
  Span span = lit.span;
  if (key == "worker_threads") return config.set_worker_threads(std::move(lit), span, error);
  if (key == "flavor") return config.set_flavor(std::move(lit), span, error);
  if (key == "start_paused") return config.set_start_paused(std::move(lit), span, error);
  if (key == "core_threads") {
    error =
        CompileError::over(item.tokens, "Attribute `core_threads` is renamed to `worker_threads`");
    return false;
  }
  if (key == "crate") return config.set_crate_name(std::move(lit), span, error);
  if (key == "unhandled_panic") return config.set_unhandled_panic(std::move(lit), span, error);
  error = CompileError::over(item.tokens, unknown_attribute(key));
  return false;
}

// A bare path never sets anything; the message names what was meant.
CompileError bare_path_error(const syn::Path& path, std::string_view macro_name, const Host& host) {
  const TokenTree* ident = syn::single_ident(path);
  if (!ident) return CompileError::over(path.tokens, "Must have specified ident");
  std::string word = host.lowercase(ident->text());
  std::string message;
  if (word == "threaded_scheduler" || word == "multi_thread") {
    message = "Set the runtime flavor with #[";
    message += macro_name;
    message += "(flavor = \"multi_thread\")].";
  } else if (word == "basic_scheduler" || word == "current_thread" || word == "single_threaded") {
    message = "Set the runtime flavor with #[";
    message += macro_name;
    message += "(flavor = \"current_thread\")].";
  } else if (word == "flavor" || word == "worker_threads" || word == "start_paused" ||
             word == "crate" || word == "unhandled_panic") {
    message = "The `" + word + "` attribute requires an argument.";
  } else {
    message = unknown_attribute(word) + ".";
  }
  return CompileError::over(path.tokens, std::move(message));
}

}  // namespace

std::vector<MetaItem> parse_meta_list(ParseInput& input) {
  std::vector<MetaItem> items;
  while (!input.is_empty()) {
    items.push_back(parse_meta_item(input));
    if (input.is_empty()) break;
    if (!input.peek_punct(',')) throw input.error("expected `,`");
    input.next();
  }
  return items;
}

bool build_config(const ItemFn& input, std::vector<MetaItem> args, bool for_test,
                  bool multi_thread_allowed, const Host& host, FinalConfig& out,
                  CompileError& error) {
  if (!input.signature.asyncness) {
    error = CompileError::at(input.signature.fn_token.span(),
                             "the `async` keyword is missing from the function declaration");
    return false;
  }
  Configuration config(for_test, multi_thread_allowed);
  std::string_view macro_name = config.macro_name();
  for (MetaItem& item : args) {
    switch (item.kind) {
      case MetaItemKind::NameValue:
        if (!read_name_value(config, std::move(item), host, error)) return false;
        break;
      case MetaItemKind::Path: error = bare_path_error(item.path, macro_name, host); return false;
      case MetaItemKind::List:
        error = CompileError::over(item.tokens, "Unknown attribute inside the macro");
        return false;
    }
  }
  return config.build(out, error);
}

}  // namespace zm::entry
