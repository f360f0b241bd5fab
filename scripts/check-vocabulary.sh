#!/usr/bin/env bash
# Each kind of id has one home, and the code names ids from there:
# - palette tool ids (16400 to 16572): store/records/ToolIds.h;
# - the bits of the palette manager's tool state word: model/score/EditModeBits.h;
# - the shared cursor rows: store/cursor/ScoreCursor.h.
# Fails, naming the file and line, on a constant that defines one of them
# again elsewhere in the program's folders (tests may name their own).
# Usage: check-vocabulary.sh [source-root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

failed=0
# check <home> <what> <extended regex>
check() {
  local home=$1 what=$2 pattern=$3 hit
  while IFS= read -r hit; do
    echo "check-vocabulary: $hit: defines $what, whose home is $home" >&2
    failed=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" . 2>/dev/null |
             sed 's|^\./||' | grep -vE "^($home|tests/|fuzz/|bench/|build[^/]*/)" || true)
}

constant='constexpr[[:space:]]+[A-Za-z_:0-9]+[[:space:]]+k[A-Za-z0-9_]*[[:space:]]*=[[:space:]]*'
check store/records/ToolIds.h "a palette tool id" "${constant}16(4[0-9][0-9]|5[0-6][0-9]|57[0-2])[[:space:]]*[;,]"
check model/score/EditModeBits.h "an edit-mode mask" "0x30[Bb][Ff][Ff]8|0x303[Ff][Ff]8"
check store/cursor/ScoreCursor.h "a cursor row" "constexpr[[:space:]]+int[[:space:]]+k[A-Za-z]*Row[[:space:]]*=[[:space:]]*[0-3][[:space:]]*;"

if ((failed)); then
  exit 1
fi
echo "check-vocabulary: tool ids, edit-mode masks and cursor rows are defined in their homes only"
