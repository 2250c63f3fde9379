#!/usr/bin/env bash
# The core's unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then short bounded fuzz runs of the lexer and the parsers, and of every
# macro. Fails on any test failure, sanitizer report or fuzzer crash.
#
#   ZM_BUILD_ROOT   build folder (default: <repo>/build)
#   ZM_FUZZ_SECONDS fuzzing time (default: 30)
set -euo pipefail

core="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$core/../.." && pwd)"
build="${ZM_BUILD_ROOT:-$root/build}"
seconds="${ZM_FUZZ_SECONDS:-30}"
jobs="$(nproc 2>/dev/null || echo 4)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

echo "== unit tests under ASan+UBSan ($build/sanitize)"
cmake -S "$core" -B "$build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DZM_SANITIZE=ON >/dev/null
cmake --build "$build/sanitize" -j"$jobs"
ctest --test-dir "$build/sanitize" --output-on-failure -j"$jobs"

cmake -S "$core" -B "$build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZM_FUZZ=ON >/dev/null
cmake --build "$build/fuzz" -j"$jobs" --target fuzz_lexer fuzz_macros
# New inputs go to a scratch corpus; the committed seeds stay as they are.
fuzz() { # target, seed corpus
  echo "== fuzzing $1 for ${seconds}s ($build/fuzz)"
  mkdir -p "$build/fuzz/$1-corpus" "$build/fuzz/artifacts"
  "$build/fuzz/$1" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/" \
    "$build/fuzz/$1-corpus" "$2"
}
fuzz fuzz_lexer "$core/fuzz/corpus"
fuzz fuzz_macros "$core/fuzz/corpus_macros"
echo "== all checks passed"
