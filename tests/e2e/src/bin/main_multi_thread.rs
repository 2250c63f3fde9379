//! `#[zorva::main]` with the multi-thread flavor named and a worker count.

#[zorva::main(flavor = "multi_thread", worker_threads = 0x3)]
async fn main() {
    let value = zorva::future::on_thread(|| 3).await;
    assert_eq!(value, 3);
    println!("{}", zorva::runtime::take_record().join(" "));
}
