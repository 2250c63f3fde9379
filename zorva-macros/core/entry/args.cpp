/*
 * Reads the attribute arguments in two stages. `parse_meta_list` splits the tokens into meta
 * items; `build_config` then feeds them one by one to a `Configuration`, whose setters check
 * single values and whose `build` checks how they combine. The first failure ends the work and is
 * left in `error`.
 */
#include "args.h"

#include <string>
#include <string_view>
#include <utility>

#include "configuration.h"

namespace zm::entry {

namespace {

using syn::ParseInput;

constexpr std::string_view kExpectedOptions =
    " is specified; expected one of: `flavor`, `worker_threads`, `start_paused`, `crate`, "
    "`unhandled_panic`";

std::string unknown_attribute(std::string_view name) {
  return concat({"Unknown attribute ", name, kExpectedOptions});
}

// Checks the shape before the name: an unknown option with a non-literal value is reported as
// "Must be a literal", not as unknown.
bool read_name_value(Configuration& config, syn::Meta item, const Host& host, CompileError& error) {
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
  // Copied out before the calls below move `lit`, since the order in which call arguments are
  // evaluated is not fixed.
  Span span = lit.span;
  if (key == "worker_threads") return config.set_worker_threads(std::move(lit), span, error);
  if (key == "flavor") return config.set_flavor(std::move(lit), span, error);
  if (key == "start_paused") return config.set_start_paused(std::move(lit), span, error);
  // Still recognised, but only to point at the new name; the value is never used.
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
  // Stays empty unless the word names a flavor, so emptiness also selects the other messages. For
  // example, a bare `threaded_scheduler` under `zorva::main` yields the hint `#[zorva::main(flavor
  // = "multi_thread")]`.
  std::string_view flavor;
  if (word == "threaded_scheduler" || word == "multi_thread") {
    flavor = "multi_thread";
  } else if (word == "basic_scheduler" || word == "current_thread" || word == "single_threaded") {
    flavor = "current_thread";
  }
  std::string message;
  if (!flavor.empty()) {
    message =
        concat({"Set the runtime flavor with #[", macro_name, "(flavor = \"", flavor, "\")]."});
  } else if (word == "flavor" || word == "worker_threads" || word == "start_paused" ||
             word == "crate" || word == "unhandled_panic") {
    message = concat({"The `", word, "` attribute requires an argument."});
  } else {
    message = unknown_attribute(word) + ".";
  }
  return CompileError::over(path.tokens, std::move(message));
}

}  // namespace

std::vector<syn::Meta> parse_meta_list(ParseInput& input) {
  std::vector<syn::Meta> items;
  while (!input.is_empty()) {
    items.push_back(syn::parse_meta(input));
    // Input that ends after an item ends the list. After a consumed comma the loop condition
    // decides instead, which is what lets `a,` give one item, while `a b` fails at the missing
    // comma.
    if (input.is_empty()) break;
    if (!input.peek_punct(',')) throw input.error("expected `,`");
    input.next();
  }
  return items;
}

bool build_config(const ItemFn& input, std::vector<syn::Meta> args, bool for_test,
                  bool multi_thread_allowed, const Host& host, FinalConfig& out,
                  CompileError& error) {
  // Comes before any item is read, so a missing `async` is reported ahead of a bad option.
  if (!input.signature.asyncness) {
    error = CompileError::at(input.signature.fn_token.span(),
                             "the `async` keyword is missing from the function declaration");
    return false;
  }
  Configuration config(for_test, multi_thread_allowed);
  std::string_view macro_name = config.macro_name();
  for (syn::Meta& item : args) {
    switch (item.kind) {
      case syn::MetaKind::NameValue:
        if (!read_name_value(config, std::move(item), host, error)) return false;
        break;
      case syn::MetaKind::Path: error = bare_path_error(item.path, macro_name, host); return false;
      case syn::MetaKind::List:
        error = CompileError::over(item.tokens, "Unknown attribute inside the macro");
        return false;
    }
  }
  // Rules between options wait until every item is read, so `worker_threads = 2, flavor =
  // "multi_thread"` works in either order.
  return config.build(out, error);
}

}  // namespace zm::entry
