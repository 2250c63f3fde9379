//! `select!` of the stand-in runtime, built on the two support macros.

use std::future::Future;
use zorva::future::{on_thread, pending, ready, yield_now};
use zorva::runtime::Builder;

fn run<F: Future>(future: F) -> F::Output {
    Builder::new_current_thread()
        .build()
        .unwrap()
        .block_on(future)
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

struct S {
    f: String,
    g: u32,
}

enum E {
    A(u32),
    B(u32),
    C,
}

#[test]
fn branch_patterns_with_binding_modes_match_and_bind() {
    let got = run(async {
        let first = zorva::select! {
            Some(ref mut x) = ready(Some(String::from("a"))) => {
                x.push('b');
                x.clone()
            },
            () = pending::<()>() => String::new(),
        };
        let second = zorva::select! {
            (ref a, mut b) = ready((String::from("c"), 1u32)) => {
                b += 1;
                format!("{a}{b}")
            },
        };
        let third = zorva::select! {
            S { ref f, .. } = ready(S { f: String::from("d"), g: 9 }) => f.clone(),
        };
        let fourth = zorva::select! {
            Some(E::A(n) | E::B(n)) = ready(Some(E::B(4))) => n,
        };
        let fifth = zorva::select! {
            E::A(n) = ready(E::A(6)) => n,
        };
        (first, second, third, fourth + fifth)
    });
    assert_eq!(
        got,
        ("ab".to_string(), "c2".to_string(), "d".to_string(), 10)
    );
}

#[test]
fn branch_whose_pattern_does_not_match_is_skipped() {
    let got = run(async {
        zorva::select! {
            Some(E::A(ref mut n) | E::B(ref mut n)) = ready(Some(E::C)) => {
                *n += 1;
                *n
            },
            S { mut g, .. } = on_thread(|| S { f: String::new(), g: 2 }) => {
                g *= 10;
                g
            },
        }
    });
    assert_eq!(got, 20);
}

/// A `select!` with one branch per number whose output never matches, then a
/// branch that is pending once and yields `last`.
macro_rules! disabled_then_pending {
    ($($n:literal)*; $last:literal) => {
        zorva::select! {
            $(Some(v) = ready(None::<u32>) => v + $n,)*
            v = yield_now() => {
                let () = v;
                $last
            },
        }
    };
}

// Branches past the eighth and the thirty-second use the wider mask types;
// every disabled branch must stay disabled while the last one is pending.
#[test]
fn nine_branches_disable_past_the_eighth_bit() {
    let got = run(async { disabled_then_pending!(1 2 3 4 5 6 7 8; 9) });
    assert_eq!(got, 9);
}

#[test]
fn thirty_three_branches_disable_past_the_thirty_second_bit() {
    let got = run(async {
        disabled_then_pending!(
            1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
            17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32;
            33
        )
    });
    assert_eq!(got, 33);
}
