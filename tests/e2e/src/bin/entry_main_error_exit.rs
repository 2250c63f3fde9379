//! `main` returning a `Result` whose `?` fails: the program reports the error
//! and exits with a failure status after its runtime was built.

use std::error::Error;

#[zorva::main(flavor = "current_thread", start_paused = false)]
async fn main() -> Result<(), Box<dyn Error>> {
    println!("{}", zorva::runtime::take_record().join(" "));
    let n: u8 = "300".parse()?;
    println!("not reached: {n}");
    Ok(())
}
