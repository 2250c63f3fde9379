// The validated runtime configuration that code generation consumes.
#pragma once

#include <cstdint>
#include <optional>

#include "../syntax/syntax.h"

namespace zm::entry {

enum class RuntimeFlavor : uint8_t { CurrentThread, MultiThread };
enum class UnhandledPanic : uint8_t { Ignore, ShutdownRuntime };

struct FinalConfig {
  RuntimeFlavor flavor = RuntimeFlavor::CurrentThread;
  std::optional<uint64_t> worker_threads;
  std::optional<bool> start_paused;
  std::optional<syn::Path> crate_name;
  std::optional<UnhandledPanic> unhandled_panic;
};

// The configuration a function is still generated with after a failed check:
// current-thread flavor and nothing else.
inline FinalConfig fallback_config() { return FinalConfig{}; }

}  // namespace zm::entry
