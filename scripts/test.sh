#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers, warnings
# as errors) and runs every test with CTest, headless and with a throw-away
# settings folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# How many compilations came from the cache (a clone in another folder shares it).
cache_counts() {
  command -v ccache >/dev/null || return 0
  ccache --print-stats 2>/dev/null |
    awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ {h += $2} $1 == "cache_miss" {m += $2} END {print h + 0, m + 0}'
}
before=$(cache_counts)

cmake --preset test
cmake --build --preset test

if [[ -n "$before" ]]; then
  read -r hits0 misses0 <<<"$before"
  read -r hits1 misses1 <<<"$(cache_counts)"
  echo "ccache: $((hits1 - hits0)) compilations from the cache, $((misses1 - misses0)) compiled"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data"
export XDG_STATE_HOME="$scratch/state"
export XDG_RUNTIME_DIR="$scratch/runtime"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

ctest --preset test -j "$(nproc)"
