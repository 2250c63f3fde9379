//! Procedural macros of the `zorva` async runtime.
//!
//! The runtime re-exports these as `#[zorva::main]` and `#[zorva::test]`; the
//! two `select_priv_*` macros are implementation details of its `select!`.
//! The logic lives in the C++ core under `core/`; this crate only registers
//! the macros and hands every call to the bridge.

mod bridge;

use bridge::Macro;
use proc_macro::TokenStream;

/// Marks an async function to be run on a new `zorva` runtime.
///
/// The function becomes synchronous: its body builds a runtime, runs the
/// original body as a future on it and returns that future's result. A
/// function named `main` may not take parameters.
///
/// # Options
///
/// - `flavor = "multi_thread"` (the default) or `flavor = "current_thread"`:
///   the runtime flavor.
/// - `worker_threads = N`: the number of worker threads of the multi-thread
///   flavor (an integer literal, not 0). Left out, the runtime decides.
/// - `start_paused = true`: start with the clock paused; current-thread
///   flavor only.
/// - `unhandled_panic = "ignore"` (the runtime's default) or
///   `unhandled_panic = "shutdown_runtime"`: what a panic in a spawned task
///   does; current-thread flavor only.
/// - `crate = "path"`: the path by which the generated code reaches the
///   runtime, for a runtime that is re-exported or renamed. Default `zorva`.
///
/// # Examples
///
/// ```ignore
/// #[zorva::main]
/// async fn main() {
///     println!("Hello world");
/// }
/// ```
///
/// ```ignore
/// #[zorva::main(flavor = "multi_thread", worker_threads = 10)]
/// async fn main() {
///     println!("Hello world");
/// }
/// ```
///
/// ```ignore
/// #[zorva::main(flavor = "current_thread", start_paused = true)]
/// async fn main() {
///     println!("Hello world");
/// }
/// ```
#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand_attribute(Macro::Main, args, item)
}

/// Marks an async function to be run on a new current-thread `zorva` runtime,
/// for builds of the runtime without its multi-thread flavor.
///
/// It takes the options of `#[zorva::main]`, but the multi-thread flavor is
/// not available: the attribute must say `flavor = "current_thread"`.
///
/// # Examples
///
/// ```ignore
/// #[zorva::main(flavor = "current_thread")]
/// async fn main() {
///     println!("Hello world");
/// }
/// ```
#[proc_macro_attribute]
pub fn main_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand_attribute(Macro::MainRt, args, item)
}

/// Marks an async function as a test that runs on a new `zorva` runtime.
///
/// The function becomes a synchronous `#[test]` that builds a runtime and
/// blocks on its body. The default flavor is `current_thread`; the options are
/// those of `#[zorva::main]`. The function must not carry another test
/// attribute.
///
/// # Examples
///
/// ```ignore
/// #[zorva::test]
/// async fn my_test() {
///     assert!(true);
/// }
/// ```
///
/// ```ignore
/// #[zorva::test(flavor = "multi_thread", worker_threads = 2)]
/// async fn my_test() {
///     assert!(true);
/// }
/// ```
///
/// ```ignore
/// #[zorva::test(start_paused = true)]
/// async fn my_test() {
///     assert!(true);
/// }
/// ```
#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand_attribute(Macro::Test, args, item)
}

/// Marks an async function as a test that runs on a new current-thread
/// `zorva` runtime, for builds of the runtime without its multi-thread flavor.
///
/// It takes the options of `#[zorva::test]`, but `flavor = "multi_thread"` is
/// an error.
///
/// # Examples
///
/// ```ignore
/// #[zorva::test]
/// async fn my_test() {
///     assert!(true);
/// }
/// ```
#[proc_macro_attribute]
pub fn test_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand_attribute(Macro::TestRt, args, item)
}

/// Stands in for `#[zorva::main]` when the runtime is built without the `rt`
/// and `rt-multi-thread` features: always a compile error.
#[proc_macro_attribute]
pub fn main_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand_attribute(Macro::MainFail, args, item)
}

/// Stands in for `#[zorva::test]` when the runtime is built without the `rt`
/// and `rt-multi-thread` features: always a compile error.
#[proc_macro_attribute]
pub fn test_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand_attribute(Macro::TestFail, args, item)
}

/// Implementation detail of the `select!` macro. This macro is **not** intended
/// to be used as part of the public API and is permitted to change.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_declare_output_enum(input: TokenStream) -> TokenStream {
    bridge::expand(Macro::SelectPrivDeclareOutputEnum, input)
}

/// Implementation detail of the `select!` macro. This macro is **not** intended
/// to be used as part of the public API and is permitted to change.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_clean_pattern(input: TokenStream) -> TokenStream {
    bridge::expand(Macro::SelectPrivCleanPattern, input)
}
