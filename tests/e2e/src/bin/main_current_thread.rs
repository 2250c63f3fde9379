//! `#[zorva::main]` with the current-thread flavor and its options, given in an
//! order other than the one the builder receives them in.

#[zorva::main(
    unhandled_panic = "shutdown_runtime",
    start_paused = true,
    flavor = "current_thread"
)]
async fn main() {
    println!("{}", zorva::runtime::take_record().join(" "));
}
