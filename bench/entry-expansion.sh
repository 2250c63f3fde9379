#!/usr/bin/env bash
# Prints two figures of the entry-point attributes:
#  1. the incremental rebuild of a crate with 1000 `#[zorva::test]` functions,
#     against the same crate written out by hand as the macro expands it;
#  2. the time rustc spends expanding one `#[zorva::main]` whose body holds
#     N tokens, for growing N (it should grow linearly).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# BENCH_DIR keeps the crates and their builds; a temporary folder is removed.
if [ -n "${BENCH_DIR:-}" ]; then
  work=$BENCH_DIR
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export CARGO_TARGET_DIR="$work/target"
runs=${RUNS:-3}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }

make_crate() { # name, source file, generator of its text
  local dir="$work/$1"
  mkdir -p "$dir/src"
  cat >"$dir/Cargo.toml" <<TOML
[package]
name = "$1"
version = "0.0.0"
edition = "2021"
publish = false
[dependencies]
zorva = { path = "$root/tests/zorva", features = ["rt-multi-thread"] }
[workspace]
TOML
  "$3" >"$dir/src/$2"
}

with_macro() {
  for i in $(seq 0 999); do
    printf '#[zorva::test]\nasync fn t%d() {\n    let v = vec![%d, 2, 3];\n    assert_eq!(v.len(), 3);\n}\n' "$i" "$i"
  done
}

by_hand() {
  for i in $(seq 0 999); do
    cat <<RS
#[::core::prelude::v1::test]
fn t$i() {
    let body = async {
        let v = vec![$i, 2, 3];
        assert_eq!(v.len(), 3);
    };
    zorva::pin!(body);
    let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = ()>> = body;
    #[allow(clippy::expect_used, clippy::diverging_sub_expression, clippy::needless_return)]
    {
        return zorva::runtime::Builder::new_current_thread()
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body);
    }
}
RS
  done
}

rebuild_time() { # crate dir
  (cd "$1" && cargo test --no-run -q 2>/dev/null)
  for _ in $(seq "$runs"); do
    echo "// $RANDOM" >>"$1/src/lib.rs"
    local start end
    start=$(now)
    (cd "$1" && cargo test --no-run -q 2>/dev/null)
    end=$(now)
    echo "$end - $start" | bc
  done | median
}

make_crate tests_macro lib.rs with_macro
make_crate tests_by_hand lib.rs by_hand
macro_time=$(rebuild_time "$work/tests_macro")
hand_time=$(rebuild_time "$work/tests_by_hand")
printf 'incremental rebuild, 1000 tests: macro %.2f s, by hand %.2f s, ratio %.3f\n' \
  "$macro_time" "$hand_time" "$(echo "$macro_time / $hand_time" | bc -l)"

# Expansion of one large body: rustc's own pass timing on the nightly
# toolchain, the macro crate against the same function without the attribute.
if ! rustup run nightly rustc --version >/dev/null 2>&1; then
  echo "body expansion: skipped (no nightly toolchain for -Z time-passes)"
  exit 0
fi
body() { # statements (about 10 tokens each)
  for i in $(seq "$1"); do printf '    let x%d = (x + %d) * 2;\n' "$i" "$i"; done
}
expand_ms() { # crate dir
  (cd "$1" && touch src/main.rs && cargo +nightly rustc -q --profile=check -- -Z time-passes 2>&1 |
    awk '!done && /expand_crate/ { for (i = 1; i <= NF; i++) if ($i == "time:") print $(i + 1) * 1000; done = 1 }')
}
big_main_macro() { echo '#[zorva::main]'; echo 'async fn main() {'; big_main_body; }
big_main_plain() { echo 'fn main() {'; big_main_body; }
big_main_body() { echo '    let x = 1u64;'; body "$statements"; echo '}'; }
for statements in 2500 5000 10000 20000; do
  tokens=$((statements * 10))
  for kind in macro plain; do
    make_crate "body_$kind" main.rs "big_main_$kind"
    (cd "$work/body_$kind" && cargo +nightly check -q 2>/dev/null || true)
  done
  m=$(for _ in $(seq "$runs"); do expand_ms "$work/body_macro"; done | median)
  p=$(for _ in $(seq "$runs"); do expand_ms "$work/body_plain"; done | median)
  printf 'body of %6d tokens: expansion %7.1f ms with the attribute, %7.1f ms without (%.2f ms per 1000 tokens)\n' \
    "$tokens" "$m" "$p" "$(echo "($m - $p) * 1000 / $tokens" | bc -l)"
done
