//! Programs whose `main` is an annotated async function run, and report the
//! builder calls of their runtime and their exit status.

use std::process::{Command, Output};

fn run(exe: &str) -> Output {
    Command::new(exe).output().expect("running the program")
}

fn stdout(output: &Output) -> String {
    String::from_utf8_lossy(&output.stdout)
        .trim_end()
        .to_string()
}

#[test]
fn leading_colons_in_the_crate_path() {
    let output = run(env!("CARGO_BIN_EXE_entry_main_leading_colons"));
    assert!(output.status.success(), "{output:?}");
    assert_eq!(
        stdout(&output),
        "new_multi_thread worker_threads(2) enable_all build block_on"
    );
}

#[test]
fn crate_path_through_a_reexport() {
    let output = run(env!("CARGO_BIN_EXE_entry_main_reexport"));
    assert!(output.status.success(), "{output:?}");
    assert_eq!(
        stdout(&output),
        "new_current_thread start_paused(true) unhandled_panic(Ignore) enable_all build block_on"
    );
}

#[test]
fn error_from_question_mark_fails_the_program() {
    let output = run(env!("CARGO_BIN_EXE_entry_main_error_exit"));
    assert_eq!(output.status.code(), Some(1), "{output:?}");
    assert_eq!(
        stdout(&output),
        "new_current_thread start_paused(false) enable_all build block_on"
    );
    assert_eq!(
        String::from_utf8_lossy(&output.stderr).trim_end(),
        "Error: ParseIntError { kind: PosOverflow }"
    );
}

#[test]
fn exit_code_from_the_body() {
    let output = run(env!("CARGO_BIN_EXE_entry_main_exit_code"));
    assert_eq!(output.status.code(), Some(3), "{output:?}");
    assert_eq!(
        stdout(&output),
        "new_multi_thread enable_all build block_on"
    );
}
