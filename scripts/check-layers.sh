#!/usr/bin/env bash
# Fails when an engine folder reaches for Qt: engines run headless and never
# include a Qt header or link a Qt library, nor a library of ours that does.
# Fails too when the libraries of the score store link each other in a cycle.
# Usage: check-layers.sh [source-root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# Engine folders, each a library named lyr_<folder with / as _>.
engines=(platform/core platform/midi store model imaging/library imaging/interface imaging/scan recognition ocr midi/sequencer niff)
# Headless libraries whose folder also holds a Qt subfolder: only the folder's
# own files are checked, and engines may link the library itself.
headless=(platform/gfx)

engine_lib_pattern=$(printf '%s\n' "${engines[@]}" | tr '/' '_' | sed 's/^/lyr_/; s/$/([_a-z]*)?/' | paste -sd'|')
engine_lib_pattern+="|$(printf '%s\n' "${headless[@]}" | tr '/' '_' | sed 's/^/lyr_/' | paste -sd'|')"

failed=0
report() { echo "check-layers: $*" >&2; failed=1; }

for dir in "${engines[@]}"; do
  [[ -d "$root/$dir" ]] || continue
  # Qt headers: <QString>, <QtCore/...>, "qglobal.h" and the like.
  while IFS= read -r hit; do
    report "Qt header in an engine: $hit"
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*|q[a-z]+\.h)[>"]' \
             "$root/$dir" | sed "s|^$root/||" || true)
  while IFS= read -r cml; do
    rel=${cml#"$root/"}
    if grep -nE 'Qt[0-9]*::|find_package\([[:space:]]*Qt|CMAKE_AUTOMOC|qt_add_|qt6_' "$cml" >/dev/null; then
      report "Qt library in an engine build file: $rel"
    fi
    # Our own libraries it links must be engines too.
    for lib in $(grep -oE '\blyr_[a-z_]+' "$cml" | sort -u); do
      # Our CMake helpers, not libraries.
      [[ "$lib" == lyr_library || "$lib" == lyr_soname || "$lib" == lyr_test* ]] && continue
      if ! [[ "$lib" =~ ^($engine_lib_pattern)$ ]]; then
        report "engine build file $rel links the non-engine library $lib"
      fi
    done
  done < <(find "$root/$dir" -name CMakeLists.txt)
done

for dir in "${headless[@]}"; do
  [[ -d "$root/$dir" ]] || continue
  while IFS= read -r hit; do
    report "Qt header in a headless library: $hit"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*|q[a-z]+\.h)[>"]' \
             "$root/$dir"/*.h "$root/$dir"/*.cpp 2>/dev/null | sed "s|^$root/||" || true)
  if grep -nE 'Qt[0-9]*::|find_package\([[:space:]]*Qt|CMAKE_AUTOMOC' "$root/$dir/CMakeLists.txt" | grep -v add_subdirectory >/dev/null; then
    report "Qt library in a headless build file: $dir/CMakeLists.txt"
  fi
done

# The store's libraries: every "lyr_library(<name> ... DEPS ...)" and
# "target_link_libraries(<name> ...)" in store/ gives edges; tsort reports a loop.
store_edges() {
  local cml
  while IFS= read -r cml; do
    { tr '\n' ' ' < "$cml" | grep -oE '(lyr_library|target_link_libraries)\([^)]*\)' || true; } |
      while read -r call; do
        set -- $(echo "$call" | tr '()' '  ')
        local name=$2
        shift 2
        for lib in "$@"; do
          if [[ "$lib" =~ ^lyr_store && "$lib" != "$name" ]]; then echo "$name $lib"; fi
        done
      done
  done < <(find "$root/store" -name CMakeLists.txt 2>/dev/null)
}
if [[ -d "$root/store" ]]; then
  if ! store_edges | tsort >/dev/null 2>"${TMPDIR:-/tmp}/check-layers-tsort.$$"; then
    report "the store's libraries link each other in a cycle: $(tr '\n' ' ' < "${TMPDIR:-/tmp}/check-layers-tsort.$$")"
  fi
  rm -f "${TMPDIR:-/tmp}/check-layers-tsort.$$"
fi

if ((failed)); then
  exit 1
fi
echo "check-layers: engines are free of Qt; the store's libraries form no cycle"
