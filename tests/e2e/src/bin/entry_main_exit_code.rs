//! `main` returning an `ExitCode` computed by the async body.

use std::process::ExitCode;

#[zorva::main]
async fn main() -> ExitCode {
    let code = zorva::future::on_thread(|| 3u8).await;
    println!("{}", zorva::runtime::take_record().join(" "));
    ExitCode::from(code)
}
