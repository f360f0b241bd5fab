#!/usr/bin/env bash
# The layer check passes a tree whose includes and links run down the order of
# its docs/layers.md and fails, naming the culprit, on an include or link that
# runs up or sideways, on a folder the order leaves out or names wrongly, on
# each way of reaching Qt below the "no Qt" line, and on store libraries that
# link each other in a cycle. A copy of the real tree passes, and fails once an
# upward include is planted in it.
# Usage: check_layers_test.sh <check-layers.sh> <source-root>
set -uo pipefail
script="$1"
real_root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/docs" "$work/tree/app/program" "$work/tree/document" "$work/tree/midi/document" \
           "$work/tree/platform/gfx/qt" "$work/tree/store" "$work/tree/platform/core"
  cat > "$work/tree/docs/layers.md" <<'EOF'
# Layers

```layers
# top first
app                  the program
  app/program        the shell's parts

document             the score document
midi/document        the MIDI document

platform/gfx/qt      drawing with Qt

--- no Qt below ---

store                the score store

platform/gfx         the drawing interface

platform/core        memory blocks
```
EOF
  printf 'add_subdirectory(app)\n' > "$work/tree/CMakeLists.txt"
  printf '#include "app/program/Shell.h"\n#include "document/Doc.h"\n' > "$work/tree/app/Main.cpp"
  printf '#include "app/Main.h"\n' > "$work/tree/app/program/Shell.h"
  printf '#pragma once\n' > "$work/tree/app/Main.h"
  printf 'lyr_library(lyr_app SOURCES Main.cpp DEPS lyr_document lyr_midi_document)\n' > "$work/tree/app/CMakeLists.txt"
  # Qt above the line is fine.
  printf '#include <QWidget>\n#include "store/Store.h"\n' > "$work/tree/document/Doc.h"
  printf 'lyr_library(lyr_document SOURCES Doc.cpp DEPS lyr_store Qt6::Widgets)\n' > "$work/tree/document/CMakeLists.txt"
  printf '#include "platform/gfx/qt/PainterDC.h"\n' > "$work/tree/midi/document/MidDoc.h"
  printf '#include <QPainter>\n#include "../DeviceContext.h"\n' > "$work/tree/platform/gfx/qt/PainterDC.h"
  printf '#pragma once\n' > "$work/tree/platform/gfx/DeviceContext.h"
  printf 'lyr_library(lyr_platform_gfx SOURCES DeviceContext.cpp)\nadd_subdirectory(qt)\n' > "$work/tree/platform/gfx/CMakeLists.txt"
  printf '#pragma once\n#include <vector>\n#include "platform/core/MemBlock.h"\n' > "$work/tree/store/Store.h"
  printf '#include "store/Store.h"\n' > "$work/tree/store/Store.cpp"
  printf 'lyr_library(lyr_store SOURCES Store.cpp DEPS lyr_platform_core lyr_platform_gfx)\n' > "$work/tree/store/CMakeLists.txt"
  printf '#pragma once\n' > "$work/tree/platform/core/MemBlock.h"
}

# expect <pass|fail> <what> [text the failure must name] [tree]
expect() {
  local tree=${4:-$work/tree}
  cases=$((cases + 1))
  if bash "$script" "$tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [[ "$got" != "$1" ]]; then
    echo "FAILED: $2: expected $1, got $got"
    sed 's/^/  /' "$work/out" | head -5
    failures=$((failures + 1))
  elif [[ -n "${3:-}" ]] && ! grep -qF -- "$3" "$work/out"; then
    echo "FAILED: $2: the report does not name $3"
    sed 's/^/  /' "$work/out" | head -5
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}

make_tree
expect pass "clean tree"

# Includes against the order.
make_tree
printf '#include "document/Doc.h"\n' >> "$work/tree/store/Store.cpp"
expect fail "upward include" 'store/Store.cpp:2 includes "document/Doc.h": store may not include document, which is above it'

make_tree
printf '#include "../document/Doc.h"\n' >> "$work/tree/store/Store.h"
expect fail "upward include by a relative path" 'store/Store.h:4 includes "../document/Doc.h"'

make_tree
printf '#include "midi/document/MidDoc.h"\n' >> "$work/tree/document/Doc.h"
expect fail "include sideways within a group" 'document may not include midi/document, which is beside it'

make_tree
printf '#include "platform/gfx/qt/PainterDC.h"\n' >> "$work/tree/platform/gfx/DeviceContext.h"
expect fail "a folder including its own subfolder that sits above it" 'platform/gfx may not include platform/gfx/qt'

make_tree
printf '#include <vector>\n#include "NotOurs.h"\n' >> "$work/tree/store/Store.cpp"
expect pass "system and unknown headers are left alone"

# The order itself.
make_tree
mkdir -p "$work/tree/niff"
printf '#include "store/Store.h"\n' > "$work/tree/niff/Niff.cpp"
expect fail "a folder with sources left out of the order" 'niff holds sources but is in no layer'

make_tree
sed -i 's/^store /ocr    the page texts\nstore /' "$work/tree/docs/layers.md"
expect fail "the order naming a folder that does not exist" 'names ocr, which does not exist'

make_tree
sed -i 's/^```layers/```/' "$work/tree/docs/layers.md"
expect fail "no order block" 'holds no ```layers block'

# Links against the order.
make_tree
printf 'target_link_libraries(lyr_document PRIVATE lyr_app)\n' >> "$work/tree/document/CMakeLists.txt"
expect fail "a library linking one above it" 'document/CMakeLists.txt:2 names lyr_app: document may not depend on app'

# Qt below the line.
make_tree
printf '#include <QString>\n' >> "$work/tree/store/Store.cpp"
expect fail "Qt class header below the line" 'Qt header in store, below the no-Qt line: store/Store.cpp:2'

make_tree
mkdir -p "$work/tree/store/records"
printf '  #  include "QtCore/qglobal.h"\n' > "$work/tree/store/records/Record.h"
expect fail "Qt module header in a nested folder below the line" 'store/records/Record.h:1'

make_tree
printf 'target_link_libraries(lyr_store PRIVATE Qt6::Core)\n' >> "$work/tree/store/CMakeLists.txt"
expect fail "Qt library linked below the line" 'store/CMakeLists.txt:2 links Qt'

make_tree
printf 'target_link_libraries(lyr_store PRIVATE lyr_platform_gfx_qt)\n' >> "$work/tree/store/CMakeLists.txt"
expect fail "a headless library linking a Qt library of ours" 'names lyr_platform_gfx_qt'

make_tree
printf '#include <QImage>\n' > "$work/tree/platform/gfx/Bitmap.h"
expect fail "Qt header in the headless drawing layer itself, beside its Qt subfolder" 'platform/gfx/Bitmap.h:1'

# The store's libraries.
make_tree
mkdir -p "$work/tree/store/cursor" "$work/tree/store/undo"
sed -i 's/^store .*/&\n  store\/cursor      rows\n  store\/undo        undo/' "$work/tree/docs/layers.md"
printf 'lyr_library(lyr_store_cursor SOURCES Cursor.cpp DEPS lyr_platform_core)\n' > "$work/tree/store/cursor/CMakeLists.txt"
printf 'lyr_library(lyr_store_undo SOURCES Undo.cpp\n  DEPS lyr_platform_core lyr_store_cursor)\n' > "$work/tree/store/undo/CMakeLists.txt"
expect pass "store libraries stacked without a cycle"
printf 'target_link_libraries(lyr_store_cursor PUBLIC lyr_store_undo)\n' >> "$work/tree/store/cursor/CMakeLists.txt"
expect fail "store libraries linking each other in a cycle" "link each other in a cycle"

# A copy of the real tree's sources, build files and order.
mkdir -p "$work/real"
(cd "$real_root" && find . \( -name build -o -name 'build-*' -o -name .git \) -prune -o -type f \
    \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' -o -name '*.cpp.in' -o -name CMakeLists.txt \) -print |
  tar -cf - -T - docs/layers.md) | tar -C "$work/real" -xf -
expect pass "the real tree" "" "$work/real"
planted="platform/core/HookSlot.h"
line=$(($(wc -l < "$work/real/$planted") + 1))
printf '#include "app/MainFrame.h"\n' >> "$work/real/$planted"
expect fail "the real tree with an upward include planted" \
       "$planted:$line includes \"app/MainFrame.h\": platform/core may not include app, which is above it" "$work/real"

echo "$((cases - failures)) passed, $failures failed"
((failures == 0))
