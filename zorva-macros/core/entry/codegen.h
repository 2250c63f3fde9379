// The rewritten function: synchronous, building a runtime and blocking on
// the function's body.
#pragma once

#include "../tokens.h"
#include "final_config.h"
#include "item_fn.h"

namespace zm::entry {

// The function without `async`, its body bound to `body` as an async block
// and run to completion on a new runtime built as `config` says. Tests get
// the test attribute and a pinned future.
TokenStream parse_knobs(ItemFn input, bool for_test, FinalConfig config);

// `<runtime_path> :: runtime :: UnhandledPanic :: <variant>`, the written
// tokens at the call site.
TokenStream unhandled_panic_into_tokens(UnhandledPanic value, const TokenStream& runtime_path);

}  // namespace zm::entry
