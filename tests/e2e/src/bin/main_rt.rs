//! `main_rt`, the attribute of a runtime built without its multi-thread
//! flavor, with `flavor = "current_thread"`.

#[zorva_macros::main_rt(flavor = "current_thread", start_paused = false)]
async fn main() {
    println!("{}", zorva::runtime::take_record().join(" "));
}
