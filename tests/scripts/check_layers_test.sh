#!/usr/bin/env bash
# The layer check passes a clean engine and fails on each way of reaching Qt,
# and on store libraries that link each other in a cycle.
set -uo pipefail
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/store" "$work/tree/document"
  printf '#include <vector>\n#include "platform/core/MemBlock.h"\n' > "$work/tree/store/Store.cpp"
  printf 'lyr_library(lyr_store SOURCES Store.cpp DEPS lyr_platform_core)\n' > "$work/tree/store/CMakeLists.txt"
  # Qt outside the engines is fine.
  printf '#include <QWidget>\n' > "$work/tree/document/View.cpp"
  printf 'lyr_library(lyr_document SOURCES View.cpp DEPS lyr_store Qt6::Widgets)\n' > "$work/tree/document/CMakeLists.txt"
}

expect() {  # expect <pass|fail> <what>
  if bash "$script" "$work/tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [[ "$got" != "$1" ]]; then
    echo "FAILED: $2: expected $1, got $got"
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}

make_tree
expect pass "clean tree"

make_tree
printf '#include <QString>\n' >> "$work/tree/store/Store.cpp"
expect fail "Qt class header in an engine source"

make_tree
mkdir -p "$work/tree/midi/sequencer"
printf '  #  include "QtCore/qglobal.h"\n' > "$work/tree/midi/sequencer/Song.h"
expect fail "Qt module header in a nested engine folder"

make_tree
printf 'target_link_libraries(lyr_store PRIVATE Qt6::Core)\n' >> "$work/tree/store/CMakeLists.txt"
expect fail "Qt library linked by an engine"

make_tree
printf 'target_link_libraries(lyr_store PRIVATE lyr_document)\n' >> "$work/tree/store/CMakeLists.txt"
expect fail "engine linking a user-interface library of ours"

make_tree
mkdir -p "$work/tree/store/cursor" "$work/tree/store/undo"
printf 'lyr_library(lyr_store_cursor SOURCES Cursor.cpp DEPS lyr_platform_core)\n' > "$work/tree/store/cursor/CMakeLists.txt"
printf 'lyr_library(lyr_store_undo SOURCES Undo.cpp\n  DEPS lyr_platform_core lyr_store_cursor)\n' > "$work/tree/store/undo/CMakeLists.txt"
expect pass "store libraries stacked without a cycle"
printf 'target_link_libraries(lyr_store_cursor PUBLIC lyr_store_undo)\n' >> "$work/tree/store/cursor/CMakeLists.txt"
expect fail "store libraries linking each other in a cycle"

# The headless drawing layer: engines may link it; its own files stay free of
# Qt while its qt/ subfolder draws with Qt.
make_tree
mkdir -p "$work/tree/platform/gfx/qt" "$work/tree/imaging/scan"
printf '#include <vector>\n' > "$work/tree/platform/gfx/DeviceContext.cpp"
printf 'lyr_library(lyr_platform_gfx SOURCES DeviceContext.cpp)\nadd_subdirectory(qt)\n' > "$work/tree/platform/gfx/CMakeLists.txt"
printf '#include <QPainter>\n' > "$work/tree/platform/gfx/qt/PainterDC.cpp"
printf 'lyr_library(lyr_imaging_scan SOURCES Scan.cpp DEPS lyr_platform_gfx)\n' > "$work/tree/imaging/scan/CMakeLists.txt"
expect pass "engine linking the headless drawing layer, which has a Qt subfolder"
printf '#include <QImage>\n' > "$work/tree/platform/gfx/Bitmap.h"
expect fail "Qt header in the headless drawing layer itself"

make_tree
mkdir -p "$work/tree/imaging/scan"
printf '#include <QThread>\n' > "$work/tree/imaging/scan/Worker.cpp"
expect fail "Qt header in the scanning engine"

echo "$((10 - failures)) passed, $failures failed"
((failures == 0))
