#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it.
# Arguments are passed on to the program (a file argument opens that file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
exec "$root/build/release/app/lyrandelle" "$@"
