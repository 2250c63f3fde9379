//! The runtime reached under another name through `crate = "..."`, also with a
//! leading `::`.

extern crate zorva as renamed;

#[zorva::main(
    crate = "::renamed",
    flavor = "current_thread",
    unhandled_panic = "ignore"
)]
async fn main() {
    let first = renamed::runtime::take_record();
    let second = helper();
    println!("{} | {}", first.join(" "), second.join(" "));
}

#[zorva::main(crate = "renamed", worker_threads = 1)]
async fn helper() -> Vec<String> {
    renamed::runtime::take_record()
}
