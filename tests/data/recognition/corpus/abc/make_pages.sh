#!/usr/bin/env bash
# Engraves the abcm2ps pages of the recognition accuracy corpus. For every
# .abc tune of this folder (our own, one tune each) it writes:
#   <name>.tif, <name>-200.tif, <name>-scan.tif   the page (../page_copies.sh),
#                       engraved by abcm2ps on A4
#   <name>.midi         abc2midi's MIDI file of it (a track per voice), made
#                       from a copy without repeat signs and ending marks, so
#                       that the notes come once each in the order engraved
#   <name>.listing      the clefs, keys, times, barlines and rests printed on
#                       every staff, listed from the tune (abc_listing.py), sorted
# Needs abcm2ps, abcmidi, python3, ghostscript and imagemagick; the tests
# read only the files made. Run from anywhere, optionally with tune names.
set -euo pipefail
source "$(dirname "$0")/../../engrave_common.sh"
require_tools make_pages "abcm2ps abcmidi ghostscript" abcm2ps abc2midi ps2pdf
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
select_sources "$here" abc "$@"
for source in "${sources[@]}"; do
  name=$(basename "$source" .abc)
  abcm2ps -q --pagewidth 21cm --pageheight 29.7cm -O "$work/$name.ps" "$source"
  ps2pdf -sPAPERSIZE=a4 -dFIXEDMEDIA "$work/$name.ps" "$work/$name.pdf"
  "$here/../page_copies.sh" "$work/$name.pdf" "$here/$name"
  python3 "$here/abc_listing.py" "$source" |
    LC_ALL=C sort -t' ' -k1,1n -k2,2 -k3,3n -k4,4V -k5 -u > "$here/$name.listing"
  # abc2midi plays repeats and endings: the MIDI file comes from a copy without them.
  python3 -c 'import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r":\|[12]|\|[12]|:\||\|:|::", "|", text)
sys.stdout.write(re.sub(r"\[[12]", "", text))' "$source" > "$work/$name-unrepeated.abc"
  abc2midi "$work/$name-unrepeated.abc" -o "$work/$name.mid" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  if grep -qi "error" "$work/$name.log"; then cat "$work/$name.log" >&2; exit 1; fi
  cp "$work/$name.mid" "$here/$name.midi"
done
