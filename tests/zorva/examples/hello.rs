//! Runs an async main on the stand-in runtime and waits on two futures with
//! `select!`.

use zorva::future::{on_thread, pending, yield_now};

#[zorva::main(worker_threads = 2)]
async fn main() {
    yield_now().await;
    let answer = zorva::select! {
        Some(ref n) = on_thread(|| Some(6 * 7)) => *n,
        () = pending::<()>() => 0,
    };
    println!("Hello from zorva: the answer is {answer}");
    println!(
        "builder calls: {}",
        zorva::runtime::take_record().join(", ")
    );
}
