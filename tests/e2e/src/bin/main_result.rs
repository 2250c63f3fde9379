//! An async main returning a `Result`, using `?` in its body; its inner
//! attribute covers the whole function (clippy runs with `-D warnings`).

use std::num::ParseIntError;

#[zorva::main(flavor = "current_thread")]
async fn main() -> Result<(), ParseIntError> {
    #![allow(unused_variables)]
    let unused = ();
    let n: u32 = "41".parse()?;
    let record = zorva::runtime::take_record();
    println!("{} {}", n + 1, record.join(" "));
    Ok(())
}
