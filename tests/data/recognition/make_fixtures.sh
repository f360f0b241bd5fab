#!/usr/bin/env bash
# Engraves the LilyPond sources of this folder to PDF and turns each page
# into a 300-dpi bilevel CCITT G4 TIFF with Ghostscript; for the sources that
# have a .staves file, writes it again from LilyPond's SVG output of the same
# page (engraving_truth.py: where LilyPond put every staff line), and the
# same with every stem for the sources that have a .stems file, and with the
# note heads and beams of every stem for those that have a .heads file, and
# every clef for those that have a .clefs file, and every printed word with
# its ink box for those that have a .words file (text_truth.py). A source
# with a line "% dpi: 200 300 600" is also made at each of those resolutions
# as <name>-<dpi>.tif. Needs lilypond, ghostscript (gs) and python3 (with numpy
# for the .words files). Run from
# anywhere, optionally with the names of the sources to make (default: all);
# writes the files beside the sources.
set -euo pipefail
# The engraver is only needed to make these pages again, not to build or test.
source "$(dirname "$0")/engrave_common.sh"
require_tools make_fixtures "lilypond ghostscript python3 python3-numpy" lilypond gs python3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
select_sources "$here" ly "$@"
for ly in "${sources[@]}"; do
  name=$(basename "$ly" .ly)
  lilypond --pdf -dno-point-and-click -o "$work/$name" "$ly" >/dev/null 2>&1
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r300 -sOutputFile="$here/$name.tif" "$work/$name.pdf"
  for dpi in $(sed -n 's/^%[[:space:]]*dpi:[[:space:]]*//p' "$ly"); do
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r"$dpi" -sOutputFile="$here/$name-$dpi.tif" "$work/$name.pdf"
  done
  if [[ -f "$here/$name.staves" || -f "$here/$name.stems" || -f "$here/$name.heads" || -f "$here/$name.clefs" || -f "$here/$name.words" ]]; then
    lilypond -dbackend=svg -dno-point-and-click -o "$work/$name" "$ly" >/dev/null 2>&1
  fi
  if [[ -f "$here/$name.staves" ]]; then
    python3 "$here/engraving_truth.py" "$work/$name.svg" > "$here/$name.staves"
  fi
  if [[ -f "$here/$name.stems" ]]; then
    python3 "$here/engraving_truth.py" --stems "$work/$name.svg" > "$here/$name.stems"
  fi
  if [[ -f "$here/$name.heads" ]]; then
    python3 "$here/engraving_truth.py" --heads "$work/$name.svg" > "$here/$name.heads"
  fi
  if [[ -f "$here/$name.clefs" ]]; then
    python3 "$here/engraving_truth.py" --clefs "$work/$name.svg" > "$here/$name.clefs"
  fi
  if [[ -f "$here/$name.words" ]]; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r300 -sOutputFile="$work/$name.pbm" "$work/$name.pdf"
    python3 "$here/text_truth.py" "$work/$name.svg" "$work/$name.pbm" 300 > "$here/$name.words"
  fi
done
