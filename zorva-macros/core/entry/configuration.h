// The options of one entry-point attribute use, collected and checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "../compile_error.h"
#include "../syntax/syntax.h"
#include "../tokens.h"
#include "final_config.h"

namespace zm::entry {

class Configuration {
 public:
  // `Configuration::new`: no options; the default flavor is current-thread
  // for tests, multi-thread otherwise.
  Configuration(bool for_test, bool multi_thread_allowed);

  // Each setter reads its option's literal; `span` is the literal's span,
  // where its errors and the later errors of `build` lie. A second call for
  // the same option fails without reading the literal. On failure the
  // configuration is unchanged.
  bool set_flavor(syn::Lit lit, Span span, CompileError& error);
  bool set_worker_threads(syn::Lit lit, Span span, CompileError& error);
  bool set_start_paused(syn::Lit lit, Span span, CompileError& error);
  bool set_crate_name(syn::Lit lit, Span span, CompileError& error);
  bool set_unhandled_panic(syn::Lit lit, Span span, CompileError& error);

  // "zorva::test" or "zorva::main", for the hints of messages.
  std::string_view macro_name() const;

  // The checked configuration, or the first error: worker threads and the
  // availability of the multi-thread flavor, then start paused, then
  // unhandled panic.
  bool build(FinalConfig& out, CompileError& error) const;

 private:
  struct WorkerThreads {
    uint64_t count;
    Span span;
  };
  struct StartPaused {
    bool value;
    Span span;
  };
  struct UnhandledPanicOption {
    UnhandledPanic value;
    Span span;
  };

  bool multi_thread_allowed_;
  RuntimeFlavor default_runtime_flavor_;
  std::optional<RuntimeFlavor> flavor_;
  std::optional<WorkerThreads> worker_threads_;
  std::optional<StartPaused> start_paused_;
  bool for_test_;
  std::optional<syn::Path> crate_name_;
  std::optional<UnhandledPanicOption> unhandled_panic_;
};

}  // namespace zm::entry
