#!/usr/bin/env bash
# The state of the page under recognition lives in the page object
# (recognition/PageRecognition.h): the run images and segment list
# (AnalysisPage), the stave and barline tables (PageAnalysisBuffers) and the
# localizer. Their process-wide accessors forward to the one in use; each
# keeps one stand-in for code that runs outside a page (tests, benchmarks).
# This check fails on any other process-wide object of those kinds: a static
# or namespace-scope variable of the type anywhere in the engines, or a
# stand-in outside its accessor's file. Usage: check-page-globals.sh [root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# type, the one file allowed a stand-in of it
allowed=(
  "RlePageImage recognition/analysis/AnalysisPage.cpp"
  "BarSegmentList recognition/analysis/AnalysisPage.cpp"
  "AnalysisPage recognition/analysis/AnalysisPage.cpp"
  "PageStaveTable recognition/analysis/PageStaveTable.cpp"
  "BarlineTable recognition/analysis/BarlineTables.cpp"
  "CLocalizer recognition/localizer/Localizer.cpp"
  "PageRecognition recognition/PageRecognition.cpp"
)
status=0
for entry in "${allowed[@]}"; do
  type=${entry%% *}
  home=${entry#* }
  # A static local or member, or a variable at namespace scope (no indent).
  while IFS= read -r hit; do
    file=${hit%%:*}
    [[ "$file" == "$home" ]] && continue
    echo "check-page-globals: $hit: a process-wide $type; the page's state belongs in the page object (recognition/PageRecognition.h)" >&2
    status=1
  done < <(grep -rnE "^\s*static\s+(const\s+)?$type\s+[A-Za-z_]+\s*[;({=]|^$type\s*[*&]?\s*g_[A-Za-z_]+" \
             --include='*.cpp' --include='*.h' platform store model imaging recognition notation midi 2>/dev/null || true)
done

# The rows of the step table and the functions they call take the page
# object, or the part of it they work on, as a parameter: no file calls an
# accessor but the accessors' own files and the page object, which answer
# from the page in use.
accessors='RowRunImage|ColumnRunImage|AnalysisSegmentList|AnalysisStaveTable|AnalysisPageBarLines|AnalysisSpaceBarLines|TheLocalizer|CurrentAnalysisPage'
homes='^recognition/(PageRecognition|analysis/(AnalysisPage|BarlineTables|PageStaveTable|ProfileSegments|RlePageImage)|localizer/Localizer)\.(h|cpp)$'
while IFS= read -r hit; do
  file=${hit%%:*}
  [[ "$file" =~ $homes ]] && continue
  echo "check-page-globals: $hit: reaches the page through a process-wide accessor; take the page object or its part as a parameter" >&2
  status=1
done < <(grep -rnE "\b($accessors)\(\)" --include='*.cpp' --include='*.h' \
           platform store model imaging recognition notation midi document app 2>/dev/null || true)

if [[ $status -eq 0 ]]; then
  echo "check-page-globals: the page's state has no process-wide home but the page object and the accessors' stand-ins, and no file outside their homes reaches it through the accessors"
fi
exit $status
