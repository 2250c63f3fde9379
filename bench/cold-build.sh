#!/usr/bin/env bash
# Cold build of zorva-macros as a user's crate builds it (a dependency in the
# dev profile, from clean, in a temporary folder): prints the wall time of the
# whole build and the part spent in the build script, which compiles and
# archives the C++ core.
#
# The build script's span runs from cargo starting it to cargo starting the
# crate's own rustc, read from cargo's verbose output as it appears.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/zorva-cold-build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/user/src"
cat >"$work/user/Cargo.toml" <<TOML
[package]
name = "cold-build-user"
version = "0.0.0"
edition = "2021"
publish = false
[dependencies]
zorva-macros = { path = "$root/zorva-macros" }
[workspace]
TOML
echo 'pub use zorva_macros::main;' >"$work/user/src/lib.rs"

now() { printf '%s\n' "${EPOCHREALTIME/,/.}"; }

start="$(now)"
script_start=""
script_end=""
finished=""
while IFS= read -r line; do
  stamp="$(now)"
  case "$line" in
    *"Running \`"*build-script-build*) script_start="$stamp" ;;
    *"Running \`"*"--crate-name zorva_macros "*) script_end="$stamp" ;;
    *"Finished "*) finished=1 ;;
    error:*|error\[*) printf '%s\n' "$line" >&2 ;;
  esac
done < <(cd "$work/user" && cargo build -v --target-dir "$work/target" 2>&1)
end="$(now)"

if [ -z "$script_start" ] || [ -z "$script_end" ]; then
  echo "could not find the build script's run in cargo's output" >&2
  exit 1
fi
if [ -z "$finished" ]; then
  echo "the build failed" >&2
  exit 1
fi

awk -v s="$start" -v e="$end" -v bs="$script_start" -v be="$script_end" -v cores="$(nproc)" 'BEGIN {
  total = e - s; core = be - bs
  printf "cold dev build of zorva-macros: %.2f s wall (%d cores)\n", total, cores
  printf "C++ core (build script run):    %.2f s wall, %.0f%% of the build\n", core, 100 * core / total
  printf "rest (build.rs, bridge, link):  %.2f s wall\n", total - core
}'
