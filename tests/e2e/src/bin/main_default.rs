//! `#[zorva::main]` without arguments: a multi-thread runtime.

use zorva::future::yield_now;

#[zorva::main]
async fn main() {
    yield_now().await;
    println!("{}", zorva::runtime::take_record().join(" "));
}
