//! The program's `main` documented, crate-visible, with an inner attribute,
//! reaching the runtime by `crate = "::other_rt"` with a worker count.

extern crate zorva as other_rt;

/// Prints the builder calls of its own runtime.
#[allow(clippy::needless_return)]
#[zorva::main(crate = "::other_rt", flavor = "multi_thread", worker_threads = 0x2)]
pub(crate) async fn main() {
    #![allow(unused_mut)]
    let mut calls = other_rt::runtime::take_record();
    other_rt::future::yield_now().await;
    println!("{}", calls.join(" "));
    return;
}
