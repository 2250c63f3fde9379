#!/usr/bin/env bash
# Runs every check of the project: formatting, clippy, the C++ unit tests, the
# core's sanitizer and fuzz checks, and the Rust and end-to-end tests.
# Missing system tools are installed with apt-get, only when they are missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 4)"

step() { printf '\n== %s\n' "$*"; }

apt_install() {
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "installing with apt-get: $*"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$@"
}

ensure_tools() {
  local missing=()
  command -v cmake >/dev/null || missing+=(cmake)
  command -v clang++ >/dev/null || missing+=(clang)
  command -v clang-format >/dev/null || missing+=(clang-format)
  command -v g++ >/dev/null || command -v c++ >/dev/null || missing+=(g++)
  if [ ! -f /usr/include/gtest/gtest.h ] && [ ! -f /usr/local/include/gtest/gtest.h ]; then
    missing+=(libgtest-dev)
  fi
  if [ "${#missing[@]}" -gt 0 ]; then apt_install "${missing[@]}"; fi
  if ! command -v cargo >/dev/null; then
    echo "cargo is missing: install a Rust toolchain (https://rustup.rs)" >&2
    exit 1
  fi
  if ! cargo fmt --version >/dev/null 2>&1 || ! cargo clippy --version >/dev/null 2>&1; then
    rustup component add rustfmt clippy
  fi
}

step "tools"
ensure_tools

step "cargo fmt --all --check"
cargo fmt --all --check

step "clang-format check of zorva-macros/core"
find zorva-macros/core \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 clang-format --style=file --dry-run --Werror

step "cargo clippy --workspace --all-targets -- -D warnings"
cargo clippy --workspace --all-targets -- -D warnings

step "C++ unit tests (build/core)"
cmake -S zorva-macros/core -B build/core -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/core -j"$jobs"
(cd build/core && ctest --output-on-failure -j"$jobs") | tee build/core/ctest.log

step "sanitizers and fuzzing (zorva-macros/core/run-checks.sh)"
bash zorva-macros/core/run-checks.sh

step "cargo test --workspace"
cargo test --workspace 2>&1 | tee build/cargo-test.log

step "all checks passed"
# One closing line for the whole suite: the C++ unit tests and every Rust test.
awk '/tests passed, [0-9]+ tests failed out of/ { passed += $NF - $4; failed += $4 }
     /^test result:/ { passed += $4; failed += $6 }
     END { printf "suite: %d passed, %d failed\n", passed, failed }' \
  build/core/ctest.log build/cargo-test.log
