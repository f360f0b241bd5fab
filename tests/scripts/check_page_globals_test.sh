#!/usr/bin/env bash
# check-page-globals.sh passes on the stand-ins in their accessors' files and
# fails, naming the file and line, on page state kept process-wide elsewhere.
# Usage: check_page_globals_test.sh <check-page-globals.sh>
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_page_globals_test: $*" >&2; exit 1; }

mkdir -p "$tmp/recognition/analysis" "$tmp/recognition/localizer"
printf 'RlePageImage& RowRunImage() {\n    static AnalysisPage standIn;\n    return standIn.rowRuns;\n}\n' \
  > "$tmp/recognition/analysis/AnalysisPage.cpp"
printf 'namespace {\nCLocalizer* g_pLocalizer = nullptr;\n}\n' > "$tmp/recognition/localizer/Localizer.cpp"
bash "$check" "$tmp" > /dev/null 2>&1 || fail "the stand-ins in their own files were refused"

cases=(
  "recognition/analysis/StaffFinder.cpp|    static RlePageImage image;"
  "recognition/localizer/Curves.cpp|static CLocalizer localizer;"
  "recognition/localizer/PageRun.h|PageStaveTable* g_pTable = nullptr;"
  "store/blocks/Scale.cpp|    static BarlineTable bars{};"
)
for entry in "${cases[@]}"; do
  file=${entry%%|*}
  line=${entry#*|}
  mkdir -p "$tmp/$(dirname "$file")"
  printf '// planted\n%s\n' "$line" > "$tmp/$file"
  out=$(bash "$check" "$tmp" 2>&1) && fail "a planted '$line' in $file passed"
  [[ "$out" == *"$file:2:"* ]] || fail "the failure does not name $file:2: $out"
  rm "$tmp/$file"
done
# Calls of the accessors: any file outside their homes fails, naming the
# file and line.
mkdir -p "$tmp/recognition/notes"
for file in recognition/RecognitionSteps.cpp recognition/notes/RunLookup.cpp; do
  for call in "RowRunImage()" "TheLocalizer().Reset()" "AnalysisPageBarLines().m_aSlots[0]"; do
    printf '// planted\nauto& x = %s;\n' "$call" > "$tmp/$file"
    out=$(bash "$check" "$tmp" 2>&1) && fail "a planted call of $call in $file passed"
    [[ "$out" == *"$file:2:"* ]] || fail "the failure does not name the file and line: $out"
  done
  rm "$tmp/$file"
done
echo "check_page_globals_test: passed"
