//! A stand-in for the `zorva` runtime, for the tests of `zorva-macros`.
//!
//! It offers what the macros' generated code calls (`runtime::Builder`,
//! `runtime::UnhandledPanic`, `pin!`), a small `select!` built on the two
//! support macros, and a few simple futures. The builder records every call
//! it receives, so a test can check which options arrived.
//!
//! Its features pick the entry-point attributes as a runtime would:
//! `rt-multi-thread` re-exports `main` and `test`, `rt` alone `main_rt` and
//! `test_rt`, and neither `main_fail` and `test_fail`.

#[cfg(feature = "rt-multi-thread")]
pub use zorva_macros::{main, test};

#[cfg(all(feature = "rt", not(feature = "rt-multi-thread")))]
pub use zorva_macros::{main_rt as main, test_rt as test};

#[cfg(not(feature = "rt"))]
pub use zorva_macros::{main_fail as main, test_fail as test};

#[doc(hidden)]
pub use zorva_macros::{select_priv_clean_pattern, select_priv_declare_output_enum};

pub mod future;
#[cfg(feature = "rt")]
pub mod runtime;
mod select;

/// Pins each named local in place: afterwards the name is a `Pin<&mut T>`
/// to the value it held.
#[macro_export]
macro_rules! pin {
    ($($x:ident),* $(,)?) => { $(
        let $x = ::core::pin::pin!($x);
    )* };
}
