/*
 * Gathers the options of one attribute use and checks them in two phases. A setter refuses a
 * repeated option, reads its literal through the option readers and stores the result. `build`
 * then settles the flavor, explicit or default, and tests the other options against it. Worker
 * threads, start paused and unhandled panic keep their spans because `build` may still refuse
 * them.
 */
#include "configuration.h"

#include <string>
#include <utility>

#include "option_readers.h"

namespace zm::entry {

namespace {

// False, with the error at `span`, when the option `name` is set already.
bool not_set_yet(bool set, Span span, std::string_view name, CompileError& error) {
  // Setters ask this before they read the value, so `flavor = "current_thread", flavor = 7` is
  // reported as a repeat, not as a bad string.
  if (!set) return true;
  error = CompileError::at(span, concat({"`", name, "` set multiple times."}));
  return false;
}

// The hint names the macro in use, for example `#[zorva::test(flavor = "multi_thread")]` when a
// test sets `worker_threads` without that flavor.
CompileError needs_flavor(Span span, std::string_view option, std::string_view flavor,
                          std::string_view macro_name) {
  return CompileError::at(
      span, concat({"The `", option, "` option requires the `", flavor, "` runtime flavor. Use `#[",
                    macro_name, "(flavor = \"", flavor, "\")]`"}));
}

}  // namespace

// The default is held apart from `flavor_`, so that `build` can tell a flavor that was written
// from one that was assumed.
Configuration::Configuration(bool for_test, bool multi_thread_allowed)
    : multi_thread_allowed_(multi_thread_allowed),
      default_runtime_flavor_(for_test ? RuntimeFlavor::CurrentThread : RuntimeFlavor::MultiThread),
      for_test_(for_test) {}

bool Configuration::set_flavor(syn::Lit lit, Span span, CompileError& error) {
  if (!not_set_yet(flavor_.has_value(), span, "flavor", error)) return false;
  std::string text;
  if (!parse_string(std::move(lit), span, "flavor", text, error)) return false;
  RuntimeFlavor flavor;
  std::string message;
  // The text is a string by now but may be any word. The local `flavor` reaches the member only
  // after a match, which keeps a failed call from marking the option as set.
  if (!runtime_flavor_from_str(text, flavor, message)) {
    error = CompileError::at(span, std::move(message));
    return false;
  }
  flavor_ = flavor;
  return true;
}

bool Configuration::set_worker_threads(syn::Lit lit, Span span, CompileError& error) {
  if (!not_set_yet(worker_threads_.has_value(), span, "worker_threads", error)) return false;
  uint64_t count = 0;
  if (!parse_int(std::move(lit), span, "worker_threads", count, error)) return false;
  // Zero reads as a valid integer, so it has to be refused separately.
  if (count == 0) {
    error = CompileError::at(span, "`worker_threads` may not be 0.");
    return false;
  }
  worker_threads_ = WorkerThreads{count, span};
  return true;
}

bool Configuration::set_start_paused(syn::Lit lit, Span span, CompileError& error) {
  if (!not_set_yet(start_paused_.has_value(), span, "start_paused", error)) return false;
  bool value = false;
  if (!parse_bool(std::move(lit), span, "start_paused", value, error)) return false;
  // A written `false` counts as set too: `start_paused = false` blocks a second use and is refused
  // by `build` under the multi-thread flavor.
  start_paused_ = StartPaused{value, span};
  return true;
}

bool Configuration::set_crate_name(syn::Lit lit, Span span, CompileError& error) {
  if (!not_set_yet(crate_name_.has_value(), span, "crate", error)) return false;
  syn::Path path;
  if (!parse_path(std::move(lit), span, "crate", path, error)) return false;
  // Stored without a span, since `build` accepts a crate path with either flavor.
  crate_name_ = std::move(path);
  return true;
}

bool Configuration::set_unhandled_panic(syn::Lit lit, Span span, CompileError& error) {
  if (!not_set_yet(unhandled_panic_.has_value(), span, "unhandled_panic", error)) return false;
  std::string text;
  if (!parse_string(std::move(lit), span, "unhandled_panic", text, error)) return false;
  UnhandledPanic value;
  std::string message;
  if (!unhandled_panic_from_str(text, value, message)) {
    error = CompileError::at(span, std::move(message));
    return false;
  }
  unhandled_panic_ = UnhandledPanicOption{value, span};
  return true;
}

std::string_view Configuration::macro_name() const {
  return for_test_ ? "zorva::test" : "zorva::main";
}

bool Configuration::build(FinalConfig& out, CompileError& error) const {
  RuntimeFlavor flavor = flavor_ ? *flavor_ : default_runtime_flavor_;
  bool current_thread = flavor == RuntimeFlavor::CurrentThread;

  std::optional<uint64_t> worker_threads;
  // With current-thread, a worker count is an error rather than ignored. This also hits a test
  // that gives `worker_threads = 2` and no flavor, because its default is current-thread.
  if (current_thread) {
    if (worker_threads_) {
      error = needs_flavor(worker_threads_->span, "worker_threads", "multi_thread", macro_name());
      return false;
    }
  } else {
    // Reported at the call site, as there may be no written flavor to point at; `flavor_` picks
    // the wording that fits.
    if (!multi_thread_allowed_) {
      error = CompileError::at(
          Span::call_site(),
          flavor_ ? "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature."
                  : "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` "
                    "feature is disabled.");
      return false;
    }
    if (worker_threads_) worker_threads = worker_threads_->count;
  }

  std::optional<bool> start_paused;
  if (start_paused_) {
    // A `main` without a flavor defaults to multi-thread, so `start_paused = true` alone ends here
    // when that flavor is allowed.
    if (!current_thread) {
      error = needs_flavor(start_paused_->span, "start_paused", "current_thread", macro_name());
      return false;
    }
    start_paused = start_paused_->value;
  }

  std::optional<UnhandledPanic> unhandled_panic;
  if (unhandled_panic_) {
    if (!current_thread) {
      error =
          needs_flavor(unhandled_panic_->span, "unhandled_panic", "current_thread", macro_name());
      return false;
    }
    unhandled_panic = unhandled_panic_->value;
  }

  // Written only after the last check, so a failed build leaves `out` as it was.
  out.flavor = flavor;
  out.worker_threads = worker_threads;
  out.start_paused = start_paused;
  out.crate_name = crate_name_;
  out.unhandled_panic = unhandled_panic;
  return true;
}

}  // namespace zm::entry
