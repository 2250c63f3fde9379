#!/usr/bin/env bash
# The core's unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short bounded fuzz run of the lexer and the parsers. Fails on any test
# failure, sanitizer report or fuzzer crash.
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

echo "== fuzzing the lexer and parsers for ${seconds}s ($build/fuzz)"
cmake -S "$core" -B "$build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZM_FUZZ=ON >/dev/null
cmake --build "$build/fuzz" -j"$jobs" --target fuzz_lexer
# New inputs go to a scratch corpus; the committed seeds stay as they are.
mkdir -p "$build/fuzz/corpus" "$build/fuzz/artifacts"
"$build/fuzz/fuzz_lexer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/" \
  "$build/fuzz/corpus" "$core/fuzz/corpus"
echo "== all checks passed"
