#!/usr/bin/env bash
# The program starts without the synthesizer's libraries (FluidSynth and the
# forty-odd it needs): they are loaded by name on the thread that opens the
# synthesizer, once the main window is up, not by the dynamic loader.
set -uo pipefail
program="$1"
libraries=$(ldd "$program") || { echo "FAILED: ldd $program"; exit 1; }
if grep -q libfluidsynth <<<"$libraries"; then
  echo "FAILED: $program loads libfluidsynth at start"
  exit 1
fi
echo "ok: no libfluidsynth at start"
