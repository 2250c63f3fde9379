//! `#[zorva::test]` with each option, each valid combination of options and
//! the accepted spellings of names and values: every test checks, from inside
//! its body, the builder calls that its runtime received.

extern crate zorva as other_rt;

use zorva::future::{on_thread, yield_now};
use zorva::runtime::take_record;
use zorva_e2e::built_with;

/// The runtime re-exported under another path.
mod reexport {
    pub use zorva::*;
}

#[zorva::test]
async fn defaults_to_the_current_thread_flavor() {
    yield_now().await;
    assert_eq!(take_record(), built_with(&["new_current_thread"]));
}

#[zorva::test()]
async fn empty_parentheses() {
    assert_eq!(take_record(), built_with(&["new_current_thread"]));
}

#[zorva::test(flavor = "current_thread")]
async fn current_thread_named() {
    assert_eq!(take_record(), built_with(&["new_current_thread"]));
}

#[zorva::test(flavor = "multi_thread")]
async fn multi_thread_without_workers() {
    assert_eq!(take_record(), built_with(&["new_multi_thread"]));
}

#[zorva::test(flavor = "multi_thread", worker_threads = 2)]
async fn multi_thread_with_workers() {
    assert_eq!(on_thread(|| 5).await, 5);
    assert_eq!(
        take_record(),
        built_with(&["new_multi_thread", "worker_threads(2)"])
    );
}

#[zorva::test(worker_threads = 1, flavor = "multi_thread")]
async fn workers_before_the_flavor() {
    assert_eq!(
        take_record(),
        built_with(&["new_multi_thread", "worker_threads(1)"])
    );
}

#[zorva::test(flavor = "multi_thread", worker_threads = 18446744073709551615)]
async fn largest_worker_count() {
    assert_eq!(
        take_record(),
        built_with(&["new_multi_thread", "worker_threads(18446744073709551615)"])
    );
}

/// Each literal form of a count arrives as the same `usize`.
mod worker_count_forms {
    use super::{built_with, take_record};

    fn workers(count: &str) -> Vec<String> {
        built_with(&["new_multi_thread", &format!("worker_threads({count})")])
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 0x10)]
    async fn hexadecimal() {
        assert_eq!(take_record(), workers("16"));
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 16u8)]
    async fn suffixed() {
        assert_eq!(take_record(), workers("16"));
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 300u8)]
    async fn suffix_bounds_nothing() {
        assert_eq!(take_record(), workers("300"));
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 0o17)]
    async fn octal() {
        assert_eq!(take_record(), workers("15"));
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 0b101)]
    async fn binary() {
        assert_eq!(take_record(), workers("5"));
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 1_000usize)]
    async fn separated() {
        assert_eq!(take_record(), workers("1000"));
    }
}

#[zorva::test(start_paused = false)]
async fn start_paused_false() {
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "start_paused(false)"])
    );
}

#[zorva::test(flavor = "current_thread", start_paused = true)]
async fn start_paused_true_with_the_flavor() {
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "start_paused(true)"])
    );
}

#[zorva::test(unhandled_panic = "ignore")]
async fn unhandled_panic_ignore() {
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "unhandled_panic(Ignore)"])
    );
}

#[zorva::test(unhandled_panic = "shutdown_runtime", flavor = "current_thread")]
async fn unhandled_panic_shutdown_with_the_flavor() {
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "unhandled_panic(ShutdownRuntime)"])
    );
}

#[zorva::test(start_paused = true, unhandled_panic = "ignore")]
async fn current_thread_options() {
    assert_eq!(
        take_record(),
        built_with(&[
            "new_current_thread",
            "start_paused(true)",
            "unhandled_panic(Ignore)"
        ])
    );
}

#[zorva_macros::test_rt(flavor = "current_thread", unhandled_panic = "shutdown_runtime")]
async fn test_rt_with_current_thread() {
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "unhandled_panic(ShutdownRuntime)"])
    );
}

#[zorva::test(
    unhandled_panic = "ignore",
    crate = "zorva",
    start_paused = false,
    flavor = "current_thread"
)]
async fn every_current_thread_option_in_reverse_order() {
    assert_eq!(
        take_record(),
        built_with(&[
            "new_current_thread",
            "start_paused(false)",
            "unhandled_panic(Ignore)"
        ])
    );
}

#[zorva::test(FLAVOR = "multi_thread", Worker_Threads = 3, Crate = "zorva")]
async fn option_names_in_any_case() {
    assert_eq!(
        take_record(),
        built_with(&["new_multi_thread", "worker_threads(3)"])
    );
}

#[zorva::test(START_PAUSED = true, Unhandled_Panic = "shutdown_runtime")]
async fn current_thread_option_names_in_any_case() {
    assert_eq!(
        take_record(),
        built_with(&[
            "new_current_thread",
            "start_paused(true)",
            "unhandled_panic(ShutdownRuntime)"
        ])
    );
}

#[zorva::test(flavor = r"multi_thread")]
async fn raw_string_value() {
    assert_eq!(take_record(), built_with(&["new_multi_thread"]));
}

#[zorva::test(flavor = r#"multi_thread"#, worker_threads = 2)]
async fn raw_string_value_with_hashes() {
    assert_eq!(
        take_record(),
        built_with(&["new_multi_thread", "worker_threads(2)"])
    );
}

#[zorva::test(flavor = "multi\x5fthread")]
async fn escaped_string_value() {
    assert_eq!(take_record(), built_with(&["new_multi_thread"]));
}

#[zorva::test(unhandled_panic = "shutdown\u{5f}runtime")]
async fn unicode_escape_in_value() {
    assert_eq!(
        take_record(),
        built_with(&["new_current_thread", "unhandled_panic(ShutdownRuntime)"])
    );
}

#[zorva::test(flavor = "multi_thread"suffix)]
async fn string_suffix_left_out() {
    assert_eq!(take_record(), built_with(&["new_multi_thread"]));
}

/// `crate = "..."`: every place the runtime is named goes through the path
/// (the builder, `UnhandledPanic` and `pin!`).
mod renamed_runtime {
    use super::built_with;

    #[zorva::test(crate = "other_rt", unhandled_panic = "shutdown_runtime")]
    async fn extern_crate_name() {
        assert_eq!(
            other_rt::runtime::take_record(),
            built_with(&["new_current_thread", "unhandled_panic(ShutdownRuntime)"])
        );
    }

    #[zorva::test(crate = "::other_rt", unhandled_panic = "ignore", start_paused = true)]
    async fn leading_colons() {
        assert_eq!(
            other_rt::runtime::take_record(),
            built_with(&[
                "new_current_thread",
                "start_paused(true)",
                "unhandled_panic(Ignore)"
            ])
        );
    }

    #[zorva::test(crate = "::other_rt", flavor = "multi_thread", worker_threads = 4)]
    async fn leading_colons_multi_thread() {
        assert_eq!(
            other_rt::runtime::take_record(),
            built_with(&["new_multi_thread", "worker_threads(4)"])
        );
    }

    #[zorva::test(crate = "crate::reexport", unhandled_panic = "ignore")]
    async fn reexport_module() {
        assert_eq!(
            crate::reexport::runtime::take_record(),
            built_with(&["new_current_thread", "unhandled_panic(Ignore)"])
        );
    }

    #[zorva::test(crate = " super :: reexport ")]
    async fn relative_path_with_blanks() {
        assert_eq!(
            crate::reexport::runtime::take_record(),
            built_with(&["new_current_thread"])
        );
    }

    mod in_module {
        extern crate zorva as other_rt;

        #[zorva::test(crate = "other_rt", flavor = "multi_thread")]
        async fn reaches_a_renamed_runtime() {
            assert_eq!(
                other_rt::runtime::take_record(),
                super::built_with(&["new_multi_thread"])
            );
        }
    }

    mod inner {
        use zorva as local_name;

        #[zorva::test(crate = "self::local_name", flavor = "multi_thread")]
        async fn through_a_use_in_this_module() {
            assert_eq!(
                local_name::runtime::take_record(),
                super::built_with(&["new_multi_thread"])
            );
        }
    }
}

/// Return types, `?`, the function's other attributes and its body's inner
/// attributes.
mod signatures {
    use super::{built_with, take_record};
    use std::error::Error;
    use std::num::ParseIntError;
    use std::process::ExitCode;

    #[zorva::test]
    async fn returns_a_result() -> Result<(), ParseIntError> {
        let n: i32 = "-7".parse()?;
        assert_eq!(n, -7);
        Ok(())
    }

    #[zorva::test]
    #[should_panic(expected = "from the body")]
    async fn keeps_other_attributes() {
        zorva::future::yield_now().await;
        panic!("from the body");
    }

    #[zorva::test]
    async fn boxed_error_with_question_mark() -> Result<(), Box<dyn Error>> {
        let n: u16 = "512".parse()?;
        assert_eq!(n, 512);
        assert_eq!(take_record(), built_with(&["new_current_thread"]));
        Ok(())
    }

    #[zorva::test(flavor = "multi_thread", worker_threads = 2)]
    async fn result_on_multi_thread() -> Result<(), String> {
        let value = zorva::future::on_thread(|| 9).await;
        if value == 9 {
            Ok(())
        } else {
            Err(format!("got {value}"))
        }
    }

    #[zorva::test]
    async fn early_return_of_a_result() -> Result<(), String> {
        if take_record().len() == 4 {
            return Ok(());
        }
        Err("the record is not that of a plain runtime".to_string())
    }

    #[zorva::test]
    async fn exit_code() -> ExitCode {
        ExitCode::SUCCESS
    }

    #[zorva::test]
    #[should_panic(expected = "sum was 3")]
    async fn should_panic_after_the_attribute() {
        let sum = zorva::future::ready(1).await + 2;
        panic!("sum was {sum}");
    }

    #[should_panic = "before the attribute"]
    #[zorva::test(start_paused = true)]
    async fn should_panic_before_the_attribute() {
        zorva::future::yield_now().await;
        panic!("before the attribute");
    }

    #[zorva::test]
    #[ignore = "must not run: its body fails"]
    async fn ignored_is_not_run() {
        panic!("an ignored test ran");
    }

    #[zorva::test]
    async fn inner_attributes() {
        #![allow(clippy::let_unit_value, unused_variables)]
        #![deny(unreachable_code)]
        let unused = ();
        assert_eq!(take_record(), built_with(&["new_current_thread"]));
    }

    /// A documented test.
    #[zorva::test]
    #[allow(non_snake_case)]
    /// More documentation after the attribute.
    async fn Documented_Test() {
        //! Inner documentation.
        assert_eq!(take_record().len(), 4);
    }

    #[zorva::test]
    async fn empty_body() {}

    #[zorva::test]
    async fn body_of_one_semicolon() {
        #![allow(redundant_semicolons)]
    }

    #[zorva::test]
    async fn borrows_across_awaits() {
        let words = ["a".to_string(), "b".to_string()];
        let first = &words[0];
        zorva::future::yield_now().await;
        let mut joined = first.clone();
        for word in &words[1..] {
            zorva::future::yield_now().await;
            joined.push_str(word);
        }
        assert_eq!(joined, "ab");
    }

    #[zorva::test]
    async fn nested_blocks_and_semicolons() {
        #![allow(redundant_semicolons)]
        let v = {
            let a = 1;
            a + 1
        };
        let w = [v; 3];
        assert_eq!(w, [2, 2, 2]);
    }
}
