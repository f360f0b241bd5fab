#!/usr/bin/env bash
# Checks the layer order of docs/layers.md (its "layers" block, the one list
# of the folders top to bottom) against the code:
# - every include runs down the order: a folder includes its own files and
#   those of the groups below it, never one above it or beside it in its group;
# - every folder that holds sources is in the order, and every folder the
#   order names exists;
# - the libraries a build file links lie below its folder too;
# - no folder below the "no Qt" line includes a Qt header, links a Qt library
#   or links one of our libraries above the line;
# - the libraries of the score store, should it be split, link no cycle.
# Each failure names the file, the line and the include or library at fault.
# Usage: check-layers.sh [source-root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
root=${root%/}
order_doc=docs/layers.md

failed=0
report() { echo "check-layers: $*" >&2; failed=1; }

if [[ ! -f "$root/$order_doc" ]]; then
  report "$order_doc is missing: it holds the layer order"
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The order as "folder unit layer headless", one folder a line. A group is a
# run of lines without a blank line; an indented folder joins the unit above.
awk -v doc="$order_doc" '
  /^```layers[[:space:]]*$/ { inside = 1; layer = 0; fresh = 1; next }
  inside && /^```/ { inside = 0; done = 1; next }
  !inside { next }
  /^[[:space:]]*#/ { next }
  /^[[:space:]]*$/ { fresh = 1; next }
  /^[[:space:]]*---[[:space:]]*no Qt below[[:space:]]*---[[:space:]]*$/ { headless = 1; fresh = 1; next }
  {
    folder = $1
    sub(/\/$/, "", folder)
    if ($0 ~ /^[[:space:]]/) {
      if (unit == "") { print "check-layers: " doc ": the indented " folder " follows no folder" > "/dev/stderr"; bad = 1; next }
      print folder, unit, layer, unitHeadless
      next
    }
    if (fresh) { layer++; fresh = 0 }
    unit = folder
    unitHeadless = headless
    print folder, unit, layer, headless
  }
  END {
    if (!done) { print "check-layers: " doc " holds no ```layers block" > "/dev/stderr"; exit 1 }
    if (bad) exit 1
  }
' "$root/$order_doc" > "$scratch/order" || { echo "check-layers: cannot read the layer order" >&2; exit 1; }

if [[ ! -s "$scratch/order" ]]; then
  report "the layers block of $order_doc names no folder"
  exit 1
fi

while read -r folder _; do
  [[ -d "$root/$folder" ]] || report "$order_doc names $folder, which does not exist"
done < "$scratch/order"

# The sources and build files of the tree, relative to the root.
(cd "$root" && find . \( -name build -o -name 'build-*' -o -name .git \) -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \
       -o -name '*.h.in' -o -name '*.cpp.in' -o -name CMakeLists.txt \) -print |
  sed 's|^\./||' | LC_ALL=C sort) > "$scratch/files"

# Every quoted include: file, line, included name.
(cd "$root" && grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' $(grep -v 'CMakeLists.txt$' "$scratch/files") /dev/null || true) |
  sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1 \2 \3/' > "$scratch/includes"

# Every Qt include: file, line and text.
qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*|q[a-z]+\.h)[>"]'
(cd "$root" && grep -nE "$qt_include" $(grep -v 'CMakeLists.txt$' "$scratch/files") /dev/null || true) > "$scratch/qt"

awk -v orderFile="$scratch/order" -v filesFile="$scratch/files" -v qtFile="$scratch/qt" -v root="$root" '
  function unitOf(path,    d) {
    d = path
    while (d != "") {
      if (d in unitOfFolder) return unitOfFolder[d]
      if (d !~ /\//) return ""
      sub(/\/[^\/]*$/, "", d)
    }
    return ""
  }
  function dirOf(path) { if (path !~ /\//) return ""; sub(/\/[^\/]*$/, "", path); return path }
  function normal(path,    n, parts, out, i, k) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == "..") { if (k > 0) k--; continue }
      out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
  function fail(msg) { print "check-layers: " msg > "/dev/stderr"; failed = 1 }
  function where(from, to) { return layerOf[to] > layerOf[from] ? "" : (layerOf[to] == layerOf[from] ? "beside it" : "above it") }
  BEGIN {
    while ((getline line < orderFile) > 0) {
      split(line, f, " ")
      unitOfFolder[f[1]] = f[2]
      layerOf[f[2]] = f[3] + 0
      headless[f[2]] = f[4] + 0
    }
    while ((getline line < filesFile) > 0) {
      known[line] = 1
      if (line ~ /CMakeLists\.txt$/) cmake[line] = 1
      d = dirOf(line)
      # A build file alone (the top one, model/CMakeLists.txt) only names the folders below it.
      if (line !~ /CMakeLists\.txt$/ && unitOf(line) == "" && !(d in reported)) { reported[d] = 1; fail(d " holds sources but is in no layer of docs/layers.md") }
    }
  }
  # The includes: file line name.
  {
    file = $1; line = $2; name = $3
    from = unitOf(file)
    if (from == "") next
    target = ""
    if (name in known) target = name
    else {
      rel = normal(dirOf(file) "/" name)
      if (rel in known) target = rel
    }
    if (target == "") next  # a system or generated header
    to = unitOf(target)
    if (to == "" || to == from) next
    w = where(from, to)
    if (w != "") fail(file ":" line " includes \"" name "\": " from " may not include " to ", which is " w " in docs/layers.md")
  }
  END {
    # Qt headers below the line.
    while ((getline line < qtFile) > 0) {
      file = line; sub(/:.*/, "", file)
      u = unitOf(file)
      if (u != "" && headless[u]) fail("Qt header in " u ", below the no-Qt line: " line)
    }
    # Build files: the libraries they name lie below them; no Qt below the line.
    for (file in cmake) {
      from = unitOf(file)
      if (from == "") continue
      n = 0
      while ((getline l < (root "/" file)) > 0) {
        n++
        if (headless[from] && l !~ /add_subdirectory/ && l ~ /Qt[0-9]*::|find_package\([[:space:]]*Qt|CMAKE_AUTOMOC|qt_add_|qt6_/)
          fail(file ":" n " links Qt, but " from " is below the no-Qt line")
        rest = l
        while (match(rest, /lyr_[a-z0-9_]+/)) {
          lib = substr(rest, RSTART, RLENGTH)
          rest = substr(rest, RSTART + RLENGTH)
          # lyr_<folder with / as _>, or a library of a folder inside it.
          path = substr(lib, 5); gsub(/_/, "/", path)
          to = unitOf(path)
          if (to == "" || to == from) continue
          w = where(from, to)
          if (w != "") fail(file ":" n " names " lib ": " from " may not depend on " to ", which is " w " in docs/layers.md")
        }
      }
      close(root "/" file)
    }
    exit failed
  }
' "$scratch/includes" || failed=1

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
  if ! store_edges | tsort >/dev/null 2>"$scratch/tsort"; then
    report "the store's libraries link each other in a cycle: $(tr '\n' ' ' < "$scratch/tsort")"
  fi
fi

if ((failed)); then
  exit 1
fi
echo "check-layers: every include and link runs down the order of $order_doc; no Qt below its line"
