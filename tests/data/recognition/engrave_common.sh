# Sourced by the scripts that engrave test pages: the tools they need and the
# sources they make.

# require_tools <script> "<packages>" <tool>...: stops the script naming the
# first tool that is missing and the packages that hold the tools.
require_tools() {
  local script=$1 packages=$2
  shift 2
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$script: install $tool (apt-get install $packages)" >&2; exit 1; }
  done
}

# select_sources <folder> <extension> [name...]: sets the array `sources` to
# the named sources of the folder, or to all of them when none is named.
select_sources() {
  local folder=$1 extension=$2
  shift 2
  sources=()
  if (($#)); then
    local name
    for name in "$@"; do sources+=("$folder/$name.$extension"); done
  else
    sources=("$folder"/*."$extension")
  fi
}
