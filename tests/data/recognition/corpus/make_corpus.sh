#!/usr/bin/env bash
# Engraves the pages of the recognition accuracy corpus. For every LilyPond
# source of this folder (one A4 page each; a source that needs more pages is
# an error) it writes beside the source:
#   <name>.tif        the page at 300 dpi, bilevel CCITT G4 (Ghostscript)
#   <name>-<dpi>.tif  the same at each resolution of a line "% dpi: ..." other than 300
#   <name>.midi       LilyPond's MIDI file of it (a track per staff)
#   <name>.listing    the clefs, keys, times, barlines and rests printed on
#                     every staff, as listing.ily writes them, sorted
# Needs lilypond, ghostscript (gs) and imagemagick; the tests read only the
# files made.
# Run from anywhere, optionally with the names of the sources to make.
set -euo pipefail
source "$(dirname "$0")/../engrave_common.sh"
require_tools make_corpus "lilypond ghostscript" lilypond gs
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
select_sources "$here" ly "$@"
for ly in "${sources[@]}"; do
  name=$(basename "$ly" .ly)
  (cd "$work" && lilypond --pdf -dno-point-and-click -dpaper-size=\"a4\" -I "$here" -o "$name" "$ly" 2>"$name.log" >/dev/null) ||
    { cat "$work/$name.log" >&2; exit 1; }
  "$here/page_copies.sh" "$work/$name.pdf" "$here/$name"
  cp "$work/$name.midi" "$here/$name.midi"
  sed -n 's/^listing //p' "$work/$name.log" | LC_ALL=C sort -t' ' -k1,1n -k2,2 -k3,3n -k4,4V -k5 -u > "$here/$name.listing"
done
