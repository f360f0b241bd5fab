#!/usr/bin/env bash
# The program starts without the libraries it loads when it first needs
# them: the synthesizer's (FluidSynth and the forty-odd it needs) and the
# scanner's (SANE). Neither is among the libraries the dynamic loader maps.
set -uo pipefail
program="$1"
libraries=$(ldd "$program") || { echo "FAILED: ldd $program"; exit 1; }
failures=0
for library in libfluidsynth libsane; do
  if grep -q "$library" <<<"$libraries"; then
    echo "FAILED: $program loads $library at start"
    failures=$((failures + 1))
  else
    echo "ok: no $library at start"
  fi
done
exit "$failures"
