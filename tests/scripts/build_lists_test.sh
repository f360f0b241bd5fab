#!/usr/bin/env bash
# Every folder and source is named in the build lists, so a missing build file
# stops the configuration instead of silently dropping a library or its tests.
# Configures a scratch copy of the source tree (without the user interface, to
# stay quick) once whole, then again with one file removed at a time; the later
# runs reuse the first one's compiler checks.
# Usage: build_lists_test.sh <source-root>
set -uo pipefail
root="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/src"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -

configure() {
  cmake -S "$work/src" -B "$work/build" -G Ninja -DLYR_BUILD_UI=OFF -DLYR_BUILD_TESTS=ON \
        >"$work/log" 2>&1
}

expect() {  # expect <pass|fail> <what> [text the failure must name]
  if configure; then got=pass; else got=fail; fi
  if [[ "$got" != "$1" ]]; then
    echo "FAILED: $2: expected $1, got $got"
    tail -5 "$work/log"
    failures=$((failures + 1))
  elif [[ -n "${3:-}" ]] && ! grep -qF "$3" "$work/log"; then
    echo "FAILED: $2: the error does not name $3"
    tail -5 "$work/log"
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}

expect pass "the whole tree"

cases=(
  "model/vov/CMakeLists.txt|a library folder"
  "recognition/analysis/CMakeLists.txt|an engine folder added later"
  "tests/store/edits/CMakeLists.txt|a test folder"
  "tests/model/vov/VovRoundTripTest.cpp|a listed test source"
)
for entry in "${cases[@]}"; do
  file=${entry%%|*}
  mv "$work/src/$file" "$work/removed" || { failures=$((failures + 1)); continue; }
  expect fail "missing ${entry#*|} ($file)" "$(dirname "$file")"
  mv "$work/removed" "$work/src/$file"
done
expect pass "the whole tree again"

((failures == 0))
