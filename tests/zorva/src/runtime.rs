//! The runtime and its builder.

use std::cell::RefCell;
use std::future::Future;
use std::io;
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};
use std::thread::{self, Thread};

thread_local! {
    static RECORD: RefCell<Vec<String>> = const { RefCell::new(Vec::new()) };
}

fn record(call: String) {
    RECORD.with(|r| r.borrow_mut().push(call));
}

/// Takes the calls made on this thread to `Builder` and `Runtime` since the
/// last take, in order, e.g. `["new_current_thread", "start_paused(true)",
/// "enable_all", "build", "block_on"]`.
#[must_use]
pub fn take_record() -> Vec<String> {
    RECORD.with(|r| std::mem::take(&mut *r.borrow_mut()))
}

/// What a panic in a spawned task does.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum UnhandledPanic {
    Ignore,
    ShutdownRuntime,
}

/// Builds a `Runtime`; every call is recorded.
#[derive(Debug)]
pub struct Builder(());

impl Builder {
    #[must_use]
    pub fn new_current_thread() -> Builder {
        record("new_current_thread".to_string());
        Builder(())
    }

    #[cfg(feature = "rt-multi-thread")]
    #[must_use]
    pub fn new_multi_thread() -> Builder {
        record("new_multi_thread".to_string());
        Builder(())
    }

    #[cfg(feature = "rt-multi-thread")]
    pub fn worker_threads(&mut self, count: usize) -> &mut Self {
        assert!(count > 0, "worker_threads must be at least 1");
        record(format!("worker_threads({count})"));
        self
    }

    pub fn start_paused(&mut self, paused: bool) -> &mut Self {
        record(format!("start_paused({paused})"));
        self
    }

    pub fn unhandled_panic(&mut self, behavior: UnhandledPanic) -> &mut Self {
        record(format!("unhandled_panic({behavior:?})"));
        self
    }

    pub fn enable_all(&mut self) -> &mut Self {
        record("enable_all".to_string());
        self
    }

    /// Builds the runtime.
    ///
    /// # Errors
    ///
    /// Never fails; the signature is the runtime's.
    pub fn build(&mut self) -> io::Result<Runtime> {
        record("build".to_string());
        Ok(Runtime(()))
    }
}

/// Runs futures to completion on the calling thread.
#[derive(Debug)]
pub struct Runtime(());

struct ThreadWaker(Thread);

impl Wake for ThreadWaker {
    fn wake(self: Arc<Self>) {
        self.0.unpark();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        self.0.unpark();
    }
}

impl Runtime {
    /// Polls `future` until it completes, parking the thread while it is
    /// pending; its waker unparks the thread.
    pub fn block_on<F: Future>(&self, future: F) -> F::Output {
        record("block_on".to_string());
        let mut future = std::pin::pin!(future);
        let waker = Waker::from(Arc::new(ThreadWaker(thread::current())));
        let mut cx = Context::from_waker(&waker);
        loop {
            if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
                return output;
            }
            thread::park();
        }
    }
}
