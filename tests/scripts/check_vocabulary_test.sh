#!/usr/bin/env bash
# The vocabulary check fails, naming the file, line and call, on a bare row
# number passed as the row of a call that takes one (nested first arguments,
# a call over two lines, the second row of EmfCopyCursor, CursorRow, SyncRow),
# and lets named rows, numbers in other arguments and the tests' own calls
# pass. A copy of the real tree passes, and fails once a bare row is planted.
# Usage: check_vocabulary_test.sh <check-vocabulary.sh> <source-root>
set -uo pipefail
script="$1"
real_root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/store/cursor" "$work/tree/model/score" "$work/tree/document" "$work/tree/tests/document"
  cat > "$work/tree/store/cursor/ScoreCursor.h" <<'EOF'
#pragma once
inline constexpr int kEditRow = 0;
inline constexpr int kScratchRow = 3;
int EmfSeekStaff(ScoreData data, int row, int n);
int EmfCopyCursor(ScoreData data, int from, int to);
EOF
  cat > "$work/tree/model/score/EMFScore.h" <<'EOF'
#pragma once
int EmfClipWriteStaff(CEMFScore& score, int row, MemBlock& handle);
class CEMFScore { int SyncRow(int rowA, int rowB, int depth) const; };
EOF
  printf 'void Walk(ScoreData data) { EmfSeekStaff(data, kEditRow, 3); }\n' > "$work/tree/document/Walk.cpp"
  printf 'void Probe(ScoreData data) { EmfSeekStaff(data, 3, 0); }\n' > "$work/tree/tests/document/WalkTest.cpp"
}

# expect <pass|fail> <name> <expected message or ""> <root>
expect() {
  local want=$1 name=$2 message=$3 root=$4 out status
  cases=$((cases + 1))
  out=$(bash "$script" "$root" 2>&1)
  status=$?
  if [[ $want == pass && $status -ne 0 ]]; then
    echo "FAIL: $name: expected to pass, got: $out"
    failures=$((failures + 1))
  elif [[ $want == fail && $status -eq 0 ]]; then
    echo "FAIL: $name: expected to fail, passed: $out"
    failures=$((failures + 1))
  elif [[ -n $message && $out != *"$message"* ]]; then
    echo "FAIL: $name: expected \"$message\" in: $out"
    failures=$((failures + 1))
  fi
}

make_tree
expect pass "named rows, and bare numbers in tests" "" "$work/tree"

# A call planted in document/Planted.cpp: expected result and message.
planted=(
  'fail|EmfSeekStaff(data, 0, n);|document/Planted.cpp:1: EmfSeekStaff passes row 0 bare'
  'fail|EmfSeekStaff(doc.Data(a, Pick(b, c)), 3, n);|EmfSeekStaff passes row 3 bare'
  'fail|EmfCopyCursor(data, kEditRow, 1);|EmfCopyCursor passes row 1 bare'
  'fail|EmfCopyCursor(data, 2, kScratchRow);|EmfCopyCursor passes row 2 bare'
  'fail|EmfClipWriteStaff(score, 0, handle);|EmfClipWriteStaff passes row 0 bare'
  'fail|CursorRow row(data, 0);|CursorRow passes row 0 bare'
  'fail|CursorRow(data, 3).SetCurrentRecord(x);|CursorRow passes row 3 bare'
  'fail|score.SyncRow(3, row, 128);|SyncRow passes row 3 bare'
  'fail|score.SyncRow(kScratchRow, 0, 128);|SyncRow passes row 0 bare'
  'pass|EmfSeekStaff(data, kScratchRow, 0);|'
  'pass|EmfSeekStaff(data, row, 3);|'
  'pass|EmfCopyCursor(data, kEditRow, kScratchRow);|'
  'pass|EmfSeekStaff(data, row + 1, 0);|'
  'pass|CursorRow row(data, kEditRow);|'
)
for entry in "${planted[@]}"; do
  IFS='|' read -r want call message <<< "$entry"
  make_tree
  printf 'void Planted() { %s }\n' "$call" > "$work/tree/document/Planted.cpp"
  expect "$want" "$call" "$message" "$work/tree"
done

make_tree
printf 'void Planted() {\n    EmfSeekStaff(data,\n                 3, n);\n}\n' > "$work/tree/document/Planted.cpp"
expect fail "a call over two lines" "document/Planted.cpp:2: EmfSeekStaff passes row 3 bare" "$work/tree"

# A copy of the real tree's sources.
mkdir -p "$work/real"
(cd "$real_root" && find . \( -name 'build*' -o -name .git \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
  tar -cf - -T -) | tar -C "$work/real" -xf -
expect pass "the real tree" "" "$work/real"
planted_file=document/view/EMFView.cpp
line=$(($(wc -l < "$work/real/$planted_file") + 1))
printf 'void Planted(ScoreData data) { EmfSeekPart(data, 0, 0); }\n' >> "$work/real/$planted_file"
expect fail "the real tree with a bare row planted" "$planted_file:$line: EmfSeekPart passes row 0 bare" "$work/real"
# Recognition names its rows like every other folder.
planted_file=recognition/RecognitionSteps.cpp
line=$(($(wc -l < "$work/real/$planted_file") + 1))
printf 'void PlantedRows(ScoreData data) { EmfSeekPart(data, 0, 0); }\n' >> "$work/real/$planted_file"
expect fail "recognition with a bare row planted" "$planted_file:$line: EmfSeekPart passes row 0 bare" "$work/real"

echo "$((cases - failures)) of $cases cases pass"
((failures == 0))
