//! Programs with `#[zorva::main]` run, and print the builder calls that the
//! stand-in runtime recorded.

use std::process::Command;

fn run(exe: &str) -> String {
    let output = Command::new(exe).output().expect("running the program");
    assert!(
        output.status.success(),
        "{exe} failed: {}\n{}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
    );
    String::from_utf8(output.stdout)
        .expect("UTF-8 output")
        .trim_end()
        .to_string()
}

#[test]
fn main_defaults_to_the_multi_thread_flavor() {
    assert_eq!(
        run(env!("CARGO_BIN_EXE_main_default")),
        "new_multi_thread enable_all build block_on"
    );
}

#[test]
fn main_passes_the_worker_count() {
    assert_eq!(
        run(env!("CARGO_BIN_EXE_main_multi_thread")),
        "new_multi_thread worker_threads(3) enable_all build block_on"
    );
}

#[test]
fn main_passes_current_thread_options_in_builder_order() {
    assert_eq!(
        run(env!("CARGO_BIN_EXE_main_current_thread")),
        "new_current_thread start_paused(true) unhandled_panic(ShutdownRuntime) enable_all build block_on"
    );
}

#[test]
fn main_returns_a_result_and_uses_question_mark() {
    assert_eq!(
        run(env!("CARGO_BIN_EXE_main_result")),
        "42 new_current_thread enable_all build block_on"
    );
}

#[test]
fn main_reaches_a_renamed_runtime() {
    assert_eq!(
        run(env!("CARGO_BIN_EXE_main_renamed_crate")),
        "new_current_thread unhandled_panic(Ignore) enable_all build block_on | \
         new_multi_thread worker_threads(1) enable_all build block_on"
    );
}

#[test]
fn main_rt_runs_on_a_current_thread_runtime() {
    assert_eq!(
        run(env!("CARGO_BIN_EXE_main_rt")),
        "new_current_thread start_paused(false) enable_all build block_on"
    );
}
