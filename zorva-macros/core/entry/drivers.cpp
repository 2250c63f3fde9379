/*
 * Carries an entry-point attribute from received tokens to generated ones. `main` and `test`
 * differ only in the flag they give `drive`, which parses the function, checks it, reads the
 * arguments and generates code. An error is appended to the output: behind the item as received if
 * that did not parse, otherwise behind a function built with the fallback configuration.
 */
#include "drivers.h"

#include <utility>
#include <vector>

#include "args.h"
#include "codegen.h"
#include "entry.h"
#include "item_fn.h"

namespace zm::entry {

namespace {

// A segment with arguments, such as `test<T>`, never matches.
bool is_path_segment(const syn::PathSegment& segment, std::string_view text) {
  return !segment.has_arguments && segment.ident.is_ident(text);
}

// The check that belongs to the macro: a `main` taking parameters, or a test
// that already carries a test attribute.
bool check_item(const ItemFn& input, bool for_test, CompileError& error) {
  if (!for_test) {
    const syn::Signature& sig = input.signature;
    // Only a function really named `main` is held to this; `async fn serve(port: u16)` passes.
    if (sig.ident.is_ident("main") && (sig.input_count != 0 || sig.variadic)) {
      error = CompileError::at(sig.ident.span(), "the main function cannot accept arguments");
      return false;
    }
    return true;
  }
  // `attrs()` runs over inner attributes as well, so a test attribute inside the body braces is
  // found too.
  for (const syn::Attribute& attr : input.attrs()) {
    if (is_test_attribute(attr)) {
      error = CompileError::over(syn::attribute_tokens(attr),
                                 "second test attribute is supplied, consider removing or "
                                 "changing the order of your test attributes");
      return false;
    }
  }
  return true;
}

TokenStream drive(TokenStream args, TokenStream item, bool for_test, bool multi_thread_allowed,
                  const Host& host) {
  ItemFn input;
  CompileError error;
  // The parse only reads `item`, which stays as received for the error output.
  if (!syn::parse_tokens(item, &ItemFn::parse, input, error)) {
    return token_stream_with_error(std::move(item), error);
  }
  item = TokenStream();

  FinalConfig config;
  std::vector<syn::Meta> list;
  // The order of the `&&` chain decides which error is reported, and `list` must be filled before
  // it is moved into `build_config`.
  bool ok =
      check_item(input, for_test, error) &&
      syn::parse_tokens(args, &parse_meta_list, list, error) &&
      build_config(input, std::move(list), for_test, multi_thread_allowed, host, config, error);
  if (ok) return parse_knobs(std::move(input), for_test, std::move(config));
  // Still emitting the function keeps its name defined, so code that refers to it does not fail as
  // well.
  return token_stream_with_error(parse_knobs(std::move(input), for_test, fallback_config()), error);
}

}  // namespace

bool is_test_attribute(const syn::Attribute& attr) {
  if (attr.meta.kind != syn::MetaKind::Path) return false;
  const syn::Path& path = attr.meta.path;
  const std::vector<syn::PathSegment>& segments = path.segments;
  // The bare form excludes `::test`, while the four-segment form below ignores a leading `::`.
  if (!path.leading_colon && segments.size() == 1 && is_path_segment(segments[0], "test")) {
    return true;
  }
  if (segments.size() != 4) return false;
  for (const syn::PathSegment& segment : segments) {
    if (segment.has_arguments) return false;
  }
  // The third segment is left out on purpose of the name tests: `core::prelude::v1::test` and
  // `std::prelude::rust_2021::test` both match.
  bool root = is_path_segment(segments[0], "core") || is_path_segment(segments[0], "std");
  return root && is_path_segment(segments[1], "prelude") && is_path_segment(segments[3], "test");
}

TokenStream main(TokenStream args, TokenStream item, bool multi_thread_allowed, const Host& host) {
  return drive(std::move(args), std::move(item), false, multi_thread_allowed, host);
}

TokenStream test(TokenStream args, TokenStream item, bool multi_thread_allowed, const Host& host) {
  return drive(std::move(args), std::move(item), true, multi_thread_allowed, host);
}

}  // namespace zm::entry
