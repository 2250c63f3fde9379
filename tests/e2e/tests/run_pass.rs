//! Programs whose `main` is an annotated async function run, and print the
//! builder calls that the stand-in runtime recorded; some exit with the status
//! their `main` returns.

use std::process::{Command, Output};

fn run(exe: &str) -> Output {
    Command::new(exe).output().expect("running the program")
}

fn stdout(output: &Output) -> String {
    String::from_utf8(output.stdout.clone())
        .expect("UTF-8 output")
        .trim_end()
        .to_string()
}

/// The output of a program that must succeed.
fn run_ok(exe: &str) -> String {
    let output = run(exe);
    assert!(
        output.status.success(),
        "{exe} failed: {}\n{}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
    );
    stdout(&output)
}

/// One test per program that must succeed and print the given line.
macro_rules! prints {
    ($($name:ident: $bin:literal => $want:expr;)*) => {$(
        #[test]
        fn $name() {
            assert_eq!(run_ok(env!(concat!("CARGO_BIN_EXE_", $bin))), $want);
        }
    )*};
}

prints! {
    main_defaults_to_the_multi_thread_flavor: "main_default" =>
        "new_multi_thread enable_all build block_on";
    main_passes_the_worker_count: "main_multi_thread" =>
        "new_multi_thread worker_threads(3) enable_all build block_on";
    main_passes_current_thread_options_in_builder_order: "main_current_thread" =>
        "new_current_thread start_paused(true) unhandled_panic(ShutdownRuntime) enable_all build block_on";
    main_returns_a_result_and_uses_question_mark: "main_result" =>
        "42 new_current_thread enable_all build block_on";
    main_reaches_a_renamed_runtime: "main_renamed_crate" =>
        "new_current_thread unhandled_panic(Ignore) enable_all build block_on | \
         new_multi_thread worker_threads(1) enable_all build block_on";
    main_rt_runs_on_a_current_thread_runtime: "main_rt" =>
        "new_current_thread start_paused(false) enable_all build block_on";
    leading_colons_in_the_crate_path: "entry_main_leading_colons" =>
        "new_multi_thread worker_threads(2) enable_all build block_on";
    crate_path_through_a_reexport: "entry_main_reexport" =>
        "new_current_thread start_paused(true) unhandled_panic(Ignore) enable_all build block_on";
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
