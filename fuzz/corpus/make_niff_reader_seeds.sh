#!/usr/bin/env bash
# The NIFF reader's seeds are files of our own writer: the small files of the
# import tests and the scores the round-trip tests export. The test program
# copies each into the folder LYR_NIFF_SEEDS names.
# Usage: make_niff_reader_seeds.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
out=$root/fuzz/corpus/niff_reader_fuzzer
mkdir -p "$out"
LYR_NIFF_SEEDS=$out "$build/tests/niff/import/lyr_niff_import_tests" >/dev/null
