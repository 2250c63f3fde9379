//! `#[zorva::test]` functions: each checks, from inside its body, which
//! builder calls its runtime received.

use std::num::ParseIntError;
use zorva::future::{on_thread, yield_now};
use zorva::runtime::take_record;

#[zorva::test]
async fn defaults_to_the_current_thread_flavor() {
    yield_now().await;
    assert_eq!(
        take_record(),
        ["new_current_thread", "enable_all", "build", "block_on"]
    );
}

#[zorva::test(flavor = "multi_thread", worker_threads = 2)]
async fn multi_thread_with_workers() {
    assert_eq!(on_thread(|| 5).await, 5);
    assert_eq!(
        take_record(),
        [
            "new_multi_thread",
            "worker_threads(2)",
            "enable_all",
            "build",
            "block_on"
        ]
    );
}

#[zorva::test(start_paused = true, unhandled_panic = "ignore")]
async fn current_thread_options() {
    assert_eq!(
        take_record(),
        [
            "new_current_thread",
            "start_paused(true)",
            "unhandled_panic(Ignore)",
            "enable_all",
            "build",
            "block_on"
        ]
    );
}

#[zorva::test]
async fn returns_a_result() -> Result<(), ParseIntError> {
    let n: i32 = "-7".parse()?;
    assert_eq!(n, -7);
    Ok(())
}

#[zorva::test]
#[should_panic(expected = "from the body")]
async fn keeps_other_attributes() {
    yield_now().await;
    panic!("from the body");
}

#[zorva_macros::test_rt(flavor = "current_thread", unhandled_panic = "shutdown_runtime")]
async fn test_rt_with_current_thread() {
    assert_eq!(
        take_record(),
        [
            "new_current_thread",
            "unhandled_panic(ShutdownRuntime)",
            "enable_all",
            "build",
            "block_on"
        ]
    );
}

mod renamed {
    extern crate zorva as other_rt;

    #[zorva::test(crate = "other_rt", flavor = "multi_thread")]
    async fn reaches_a_renamed_runtime() {
        assert_eq!(
            other_rt::runtime::take_record(),
            ["new_multi_thread", "enable_all", "build", "block_on"]
        );
    }
}
