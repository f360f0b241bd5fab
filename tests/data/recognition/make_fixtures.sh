#!/usr/bin/env bash
# Engraves the LilyPond sources of this folder to PDF and turns each page
# into a 300-dpi bilevel CCITT G4 TIFF with Ghostscript. Needs lilypond and
# ghostscript (gs). Run from anywhere; writes the .tif files beside the sources.
set -euo pipefail
# The engraver is only needed to make these pages again, not to build or test.
for tool in lilypond gs; do
  command -v "$tool" >/dev/null || { echo "make_fixtures: install $tool (apt-get install lilypond ghostscript)" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ly in "$here"/*.ly; do
  name=$(basename "$ly" .ly)
  lilypond --pdf -dno-point-and-click -o "$work/$name" "$ly" >/dev/null 2>&1
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r300 -sOutputFile="$here/$name.tif" "$work/$name.pdf"
done
