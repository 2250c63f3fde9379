//! Simple futures for tests.

use std::future::Future;
use std::pin::Pin;
use std::sync::{Arc, Mutex};
use std::task::{Context, Poll, Waker};
use std::thread;

/// Pending once (after waking itself), then ready.
pub fn yield_now() -> YieldNow {
    YieldNow { yielded: false }
}

#[derive(Debug)]
#[must_use = "futures do nothing unless polled"]
pub struct YieldNow {
    yielded: bool,
}

impl Future for YieldNow {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        if self.yielded {
            return Poll::Ready(());
        }
        self.yielded = true;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

/// Ready with `value` on the first poll.
pub fn ready<T>(value: T) -> std::future::Ready<T> {
    std::future::ready(value)
}

/// Never ready.
pub fn pending<T>() -> std::future::Pending<T> {
    std::future::pending()
}

/// Runs `f` on a new thread; ready with its result once that thread wakes
/// the task.
pub fn on_thread<T, F>(f: F) -> OnThread<T>
where
    T: Send + 'static,
    F: FnOnce() -> T + Send + 'static,
{
    let shared = Arc::new(Mutex::new(Shared {
        value: None,
        waker: None,
    }));
    let theirs = Arc::clone(&shared);
    thread::spawn(move || {
        let value = f();
        let mut shared = theirs.lock().unwrap();
        shared.value = Some(value);
        if let Some(waker) = shared.waker.take() {
            waker.wake();
        }
    });
    OnThread { shared }
}

struct Shared<T> {
    value: Option<T>,
    waker: Option<Waker>,
}

#[must_use = "futures do nothing unless polled"]
pub struct OnThread<T> {
    shared: Arc<Mutex<Shared<T>>>,
}

impl<T> Future for OnThread<T> {
    type Output = T;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        let mut shared = self.shared.lock().unwrap();
        match shared.value.take() {
            Some(value) => Poll::Ready(value),
            None => {
                shared.waker = Some(cx.waker().clone());
                Poll::Pending
            }
        }
    }
}
