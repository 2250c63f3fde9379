//! `main` reaching the runtime through a module that re-exports it, with
//! every current-thread option.

mod rt {
    pub use zorva::*;
}

#[zorva::main(
    crate = "crate::rt",
    flavor = "current_thread",
    start_paused = true,
    unhandled_panic = "ignore"
)]
async fn main() {
    println!("{}", rt::runtime::take_record().join(" "));
}
