/*
 * Converts option literals into typed values for the `Configuration` setters. The `parse_` readers
 * check the literal's kind and report a refusal at the given span. The `_from_str` functions match
 * text that was already read against the known words and return just a message, leaving the caller
 * to attach the span.
 */
#include "option_readers.h"

#include "../lexer.h"
#include "../literal.h"

namespace zm::entry {

namespace {

// "Failed to parse value of `<field_name>` as <rest>"
CompileError refusal(Span span, std::string_view field_name, std::string_view rest) {
  return CompileError::at(span, concat({"Failed to parse value of `", field_name, "` as ", rest}));
}

// Whether a type path carries parenthesized arguments (`Fn(A) -> B`), which
// no crate path has; those inside angle brackets belong to a type argument.
bool has_parenthesized_arguments(const TokenStream& tokens) {
  // Counts open angle brackets, so only a group outside them is found: `Fn(A)` gives true, while
  // in `a<(B)>` the group sits at depth 1 and is passed over.
  int depth = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& tree = tokens[i];
    // An arrow is two trees, a joint `-` and a `>`. That `>` closes nothing; counting it in
    // `a<fn(B) -> C>` would bring the depth to 0 before the real closing bracket.
    bool arrow = i > 0 && tokens[i - 1].is_punct('-') && tokens[i - 1].spacing() == Spacing::Joint;
    if (tree.is_punct('<')) {
      ++depth;
    } else if (tree.is_punct('>') && !arrow) {
      --depth;
    } else if (depth == 0 && tree.is_group(Delimiter::Parenthesis)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool runtime_flavor_from_str(std::string_view text, RuntimeFlavor& out, std::string& message) {
  if (text == "current_thread") {
    out = RuntimeFlavor::CurrentThread;
    return true;
  }
  if (text == "multi_thread") {
    out = RuntimeFlavor::MultiThread;
    return true;
  }
  // These names are refused like any unknown word but get a message with the right one. The match
  // is exact, so `Multi_Thread` falls through to the general message.
  if (text == "single_thread") {
    message = "The single threaded runtime flavor is called `current_thread`.";
  } else if (text == "basic_scheduler") {
    message = "The `basic_scheduler` runtime flavor has been renamed to `current_thread`.";
  } else if (text == "threaded_scheduler") {
    message = "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`.";
  } else {
    message = concat({"No such runtime flavor `", text,
                      "`. The runtime flavors are `current_thread` and `multi_thread`."});
  }
  return false;
}

bool unhandled_panic_from_str(std::string_view text, UnhandledPanic& out, std::string& message) {
  if (text == "ignore") {
    out = UnhandledPanic::Ignore;
    return true;
  }
  if (text == "shutdown_runtime") {
    out = UnhandledPanic::ShutdownRuntime;
    return true;
  }
  message = concat({"No such unhandled panic behavior `", text,
                    "`. The unhandled panic behaviors are `ignore` and `shutdown_runtime`."});
  return false;
}

bool parse_int(syn::Lit lit, Span span, std::string_view field_name, uint64_t& out,
               CompileError& error) {
  std::string decimal;
  if (lit.kind != LitKind::Int || !integer_decimal(lit.text, decimal)) {
    error = refusal(span, field_name, "integer.");
    return false;
  }
  std::string reader_error;
  // The first step gives a plain refusal; a failure here adds the number reader's own reason to
  // the message.
  if (!parse_u64(decimal, out, reader_error)) {
    error = refusal(span, field_name, "integer: " + reader_error);
    return false;
  }
  return true;
}

bool parse_string(syn::Lit lit, Span span, std::string_view field_name, std::string& out,
                  CompileError& error) {
  if (lit.kind == LitKind::Str && string_value(lit.text, out)) return true;
  // Text of a verbatim literal is passed on unread, so for `flavor` it is the word match that then
  // accepts or refuses it.
  if (lit.kind == LitKind::Verbatim) {
    out = std::move(lit.text);
    return true;
  }
  error = refusal(span, field_name, "string.");
  return false;
}

bool parse_path(syn::Lit lit, Span span, std::string_view field_name, syn::Path& out,
                CompileError& error) {
  std::string value;
  if (lit.kind != LitKind::Str || !string_value(lit.text, value)) {
    error = refusal(span, field_name, "path.");
    return false;
  }
  TokenStream tokens;
  // Details from the lexer and the parser are dropped; whatever fails below, the message quotes
  // the whole string.
  CompileError ignored;
  syn::Path path;
  // Each test needs the one before it: text to tokens, tokens to a type path, then the two things
  // a type path or literal may have but a crate path may not, parenthesized arguments and a
  // literal suffix.
  if (lex(value, span, tokens, ignored) &&
      syn::parse_tokens(tokens, syn::parse_type_path, path, ignored) &&
      !has_parenthesized_arguments(path.tokens) && literal_suffix(lit.text).empty()) {
    out = std::move(path);
    return true;
  }
  error = refusal(span, field_name, "path: \"" + value + "\"");
  return false;
}

bool parse_bool(syn::Lit lit, Span span, std::string_view field_name, bool& out,
                CompileError& error) {
  if (lit.kind != LitKind::Bool) {
    error = refusal(span, field_name, "bool.");
    return false;
  }
  // The kind check leaves two possible texts, so anything but `true` means false.
  out = lit.text == "true";
  return true;
}

}  // namespace zm::entry
