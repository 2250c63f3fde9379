//! `select!` of the stand-in runtime, built on the two support macros.

use std::future::Future;
use zorva::future::{on_thread, pending, ready, yield_now};
use zorva::runtime::Builder;

fn run<F: Future>(future: F) -> F::Output {
    Builder::new_current_thread().build().unwrap().block_on(future)
}

#[test]
fn first_ready_branch_wins() {
    let got = run(async {
        zorva::select! {
            v = pending::<u32>() => v,
            v = ready(7u32) => v + 1,
        }
    });
    assert_eq!(got, 8);
}

#[test]
fn awaits_a_future_woken_from_another_thread() {
    let got = run(async {
        yield_now().await;
        zorva::select! {
            v = on_thread(|| 40) => v + 2,
            () = pending::<()>() => 0,
        }
    });
    assert_eq!(got, 42);
}

#[test]
fn non_matching_branch_is_disabled_and_others_keep_running() {
    let got = run(async {
        zorva::select! {
            Some(v) = ready(None::<u32>) => v,
            Ok(v) = on_thread(|| Ok::<u32, ()>(5)) => v * 10,
        }
    });
    assert_eq!(got, 50);
}

#[test]
fn else_runs_when_every_branch_is_disabled() {
    let got = run(async {
        zorva::select! {
            Some(v) = ready(None::<u32>) => v,
            Err(()) = ready(Ok::<(), ()>(())) => 1,
            else => 99,
        }
    });
    assert_eq!(got, 99);
}

#[test]
#[should_panic(expected = "all branches are disabled and there is no else branch")]
fn no_else_panics_when_every_branch_is_disabled() {
    run(async {
        zorva::select! {
            Some(()) = ready(None::<()>) => {},
        }
    });
}
