//! `#[zorva::main]` on functions other than `main`: parameters, generics and
//! `where` clauses, methods, `unsafe`, visibility, documentation. Each call
//! runs on its own runtime; the tests check its result and the builder calls.

use std::fmt::Display;
use zorva::future::{ready, yield_now};
use zorva::runtime::take_record;
use zorva_e2e::built_with;

#[zorva::main(flavor = "current_thread")]
async fn add(a: u32, b: u32) -> u32 {
    yield_now().await;
    a + b
}

#[test]
fn parameters() {
    assert_eq!(add(2, 3), 5);
    assert_eq!(take_record(), built_with(&["new_current_thread"]));
}

#[zorva::main(worker_threads = 2)]
async fn repeat<T, const N: usize>(value: T) -> Vec<T>
where
    T: Clone + Display,
{
    let copy = ready(value.clone()).await;
    vec![copy; N]
}

#[test]
fn generics_const_generics_and_where_clause() {
    assert_eq!(repeat::<_, 3>('x'), ['x', 'x', 'x']);
    assert_eq!(
        take_record(),
        built_with(&["new_multi_thread", "worker_threads(2)"])
    );
}

#[zorva::main(flavor = "current_thread", start_paused = true)]
async fn longest<'a>(first: &'a str, second: &'a str) -> &'a str {
    if second.len() > first.len() {
        second
    } else {
        first
    }
}

#[test]
fn lifetimes() {
    let owned = String::from("three");
    assert_eq!(longest("one", &owned), "three");
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "start_paused(true)"])
    );
}

#[zorva::main]
async fn total(items: impl IntoIterator<Item = u32>, (scale, offset): (u32, u32)) -> u32 {
    let mut sum = 0;
    for item in items {
        sum += ready(item).await;
    }
    sum * scale + offset
}

#[test]
fn impl_trait_and_pattern_parameters() {
    assert_eq!(total(vec![1, 2, 3], (10, 1)), 61);
    assert_eq!(take_record(), built_with(&["new_multi_thread"]));
}

struct Counter {
    base: u64,
}

impl Counter {
    #[zorva::main(flavor = "current_thread", unhandled_panic = "ignore")]
    async fn bump(&mut self, by: u64) -> u64 {
        yield_now().await;
        self.base += by;
        self.base
    }

    #[zorva::main(flavor = "multi_thread")]
    async fn make(base: u64) -> Self {
        Counter { base }
    }
}

#[test]
fn methods_and_associated_functions() {
    let mut counter = Counter::make(40);
    assert_eq!(counter.bump(2), 42);
    assert_eq!(counter.base, 42);
    assert_eq!(
        take_record(),
        [
            built_with(&["new_multi_thread"]),
            built_with(&["new_current_thread", "unhandled_panic(Ignore)"])
        ]
        .concat()
    );
}

/// Reads the value behind a raw pointer.
///
/// # Safety
///
/// `ptr` must be valid for reads.
#[zorva::main(flavor = "current_thread")]
async unsafe fn read_raw(ptr: *const i32) -> i32 {
    // SAFETY: the caller promises that `ptr` is valid for reads.
    unsafe { *ptr }
}

#[test]
fn unsafe_function() {
    let value = 7;
    // SAFETY: `value` lives for the whole call.
    assert_eq!(unsafe { read_raw(&value) }, 7);
    assert_eq!(take_record(), built_with(&["new_current_thread"]));
}

mod visibility {
    /// Documented, visible in the crate.
    #[doc(alias = "crate_visible")]
    #[zorva::main(flavor = "current_thread", crate = "::zorva")]
    pub(crate) async fn in_crate() -> &'static str {
        #![allow(clippy::needless_return)]
        //! Inner documentation.
        return "in crate";
    }

    #[zorva::main]
    pub async fn public() -> bool {
        true
    }

    #[zorva::main(flavor = "current_thread")]
    pub(super) async fn in_parent() {}
}

#[test]
fn visibilities_and_documentation() {
    assert_eq!(visibility::in_crate(), "in crate");
    assert!(visibility::public());
    visibility::in_parent();
    assert_eq!(
        take_record(),
        [
            built_with(&["new_current_thread"]),
            built_with(&["new_multi_thread"]),
            built_with(&["new_current_thread"])
        ]
        .concat()
    );
}

#[zorva::main(flavor = "current_thread")]
async fn parse_sum(a: &str, b: &str) -> Result<i64, std::num::ParseIntError> {
    let a: i64 = a.parse()?;
    let b: i64 = b.parse()?;
    Ok(a + b)
}

#[test]
fn result_with_question_mark() {
    assert_eq!(parse_sum("40", "2"), Ok(42));
    assert!(parse_sum("40", "two").is_err());
    assert_eq!(take_record().len(), 8);
}

/// A `main` that is not the program's: with no parameters it is accepted in
/// any module, and a test may call it.
mod program {
    #[zorva::main(flavor = "current_thread", start_paused = false)]
    pub async fn main() {
        zorva::future::yield_now().await;
    }
}

#[test]
fn main_in_a_module() {
    program::main();
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "start_paused(false)"])
    );
}

/// Functions assembled by `macro_rules!`: the visibility, body and statements
/// arrive as fragments in invisible groups.
macro_rules! runtime_fn {
    ($vis:vis $name:ident($($arg:ident: $ty:ty),*) -> $ret:ty $body:block) => {
        #[zorva::main(flavor = "current_thread")]
        $vis async fn $name($($arg: $ty),*) -> $ret $body
    };
}

macro_rules! statements_fn {
    ($name:ident, $first:stmt, $tail:expr) => {
        #[zorva::main(flavor = "current_thread")]
        async fn $name() -> u32 {
            $first;
            $tail
        }
    };
}

macro_rules! item_fn {
    ($item:item) => {
        #[zorva::main(flavor = "current_thread", start_paused = true)]
        $item
    };
}

macro_rules! options_fn {
    ($name:ident, $flavor:tt, $paused:tt) => {
        #[zorva::main(flavor = $flavor, start_paused = $paused)]
        async fn $name() -> bool {
            true
        }
    };
}

/// A `literal` or `expr` fragment as the last option value.
macro_rules! last_value_fn {
    ($name:ident, $paused:literal, $count:expr) => {
        #[zorva::main(flavor = "current_thread", start_paused = $paused)]
        async fn $name() -> u8 {
            inner()
        }

        #[zorva::main(worker_threads = $count)]
        async fn inner() -> u8 {
            $count
        }
    };
}

runtime_fn!(pub(crate) double(x: u32) -> u32 { x * 2 });
last_value_fn!(from_last_values, true, 4);
runtime_fn!(halve(x: u32) -> u32 { x / 2 });
options_fn!(from_literal_fragments, "current_thread", false);
statements_fn!(from_fragments, let base = 20, base + 1);
item_fn!(
    async fn whole_item(text: &str) -> usize {
        text.len()
    }
);

#[test]
fn fragments_from_macro_rules() {
    assert_eq!(double(21), 42);
    assert_eq!(halve(42), 21);
    assert_eq!(from_fragments(), 21);
    assert_eq!(whole_item("four"), 4);
    assert!(from_literal_fragments());
    assert_eq!(from_last_values(), 4);
    assert_eq!(
        take_record(),
        [
            built_with(&["new_current_thread"]),
            built_with(&["new_current_thread"]),
            built_with(&["new_current_thread"]),
            built_with(&["new_current_thread", "start_paused(true)"]),
            built_with(&["new_current_thread", "start_paused(false)"]),
            built_with(&["new_current_thread", "start_paused(true)"]),
            built_with(&["new_multi_thread", "worker_threads(4)"])
        ]
        .concat()
    );
}

#[zorva_macros::main_rt(
    flavor = "current_thread",
    unhandled_panic = "shutdown_runtime",
    crate = "zorva"
)]
async fn rt_only(value: u8) -> u8 {
    value
}

#[zorva_macros::test_rt(flavor = "current_thread", start_paused = true)]
async fn test_rt_with_start_paused() {
    assert_eq!(rt_only(3), 3);
    assert_eq!(
        take_record(),
        [
            built_with(&["new_current_thread", "start_paused(true)"]),
            built_with(&["new_current_thread", "unhandled_panic(ShutdownRuntime)"])
        ]
        .concat()
    );
}

#[zorva_macros::test_rt]
async fn test_rt_defaults_to_the_current_thread_flavor() {
    assert_eq!(take_record(), built_with(&["new_current_thread"]));
}
