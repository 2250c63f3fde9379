// Readers that turn an option's literal into its typed value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../compile_error.h"
#include "../syntax/syntax.h"
#include "../tokens.h"
#include "final_config.h"

namespace zm::entry {

// `RuntimeFlavor::from_str`: the exact text "current_thread" or
// "multi_thread"; any other text gives false and the refusal's message.
bool runtime_flavor_from_str(std::string_view text, RuntimeFlavor& out, std::string& message);
// `UnhandledPanic::from_str`: the exact text "ignore" or "shutdown_runtime".
bool unhandled_panic_from_str(std::string_view text, UnhandledPanic& out, std::string& message);

// Each reader takes the literal, the span its errors lie at and the option
// name its messages insert; on refusal it gives false and an error at `span`.

// An integer literal of any radix and suffix whose value fits a `usize`.
bool parse_int(syn::Lit lit, Span span, std::string_view field_name, uint64_t& out,
               CompileError& error);
// A string literal's value, or an unrecognized literal's text as written.
bool parse_string(syn::Lit lit, Span span, std::string_view field_name, std::string& out,
                  CompileError& error);
// A string literal without suffix whose value is one type path; every token
// of the path carries `span`.
bool parse_path(syn::Lit lit, Span span, std::string_view field_name, syn::Path& out,
                CompileError& error);
// `true` or `false`.
bool parse_bool(syn::Lit lit, Span span, std::string_view field_name, bool& out,
                CompileError& error);

}  // namespace zm::entry
