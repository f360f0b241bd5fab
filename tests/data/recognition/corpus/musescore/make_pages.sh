#!/usr/bin/env bash
# Engraves the MuseScore pages of the recognition accuracy corpus. For every
# .notes source of this folder (our own music, see notes2musicxml.py) it writes:
#   <name>.musicxml     the score, from the source
#   <name>.midi         MuseScore's MIDI file of it (a track per staff after
#                       the tempo track; repeats not played, so that the notes
#                       come in the order engraved)
#   <name>.listing      the clefs, keys, times, barlines and rests printed on
#                       every staff, listed from the MusicXML (musicxml_listing.py), sorted
# and for each of MuseScore's music fonts (Emmentaler, Bravura, Gonville and
# the jazz-style MuseJazz, each with its text font, set in the score's style)
# the page images <name>-<font>.tif, -200.tif and -scan.tif
# (../page_copies.sh). Each score must fit one A4 page.
# Needs musescore3, python3, ghostscript and imagemagick; the tests read
# only the files made. Run from anywhere, optionally with source names.
set -euo pipefail
source "$(dirname "$0")/../../engrave_common.sh"
require_tools make_pages "musescore3" mscore3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# MuseScore without a screen, with settings of its own.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
select_sources "$here" notes "$@"
for source in "${sources[@]}"; do
  name=$(basename "$source" .notes)
  python3 "$here/notes2musicxml.py" "$source" "$here/$name.musicxml"
  python3 "$here/musicxml_listing.py" "$here/$name.musicxml" |
    LC_ALL=C sort -t' ' -k1,1n -k2,2 -k3,3n -k4,4V -k5 -u > "$here/$name.listing"
  # MuseScore plays repeats: the MIDI file is made from a copy without them.
  sed '/<repeat /d' "$here/$name.musicxml" > "$work/$name-unrepeated.musicxml"
  mscore3 -o "$work/$name.mid" "$work/$name-unrepeated.musicxml" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  cp "$work/$name.mid" "$here/$name.midi"
  # The score in MuseScore's own form, whose style names the fonts.
  mscore3 -o "$work/$name.mscx" "$here/$name.musicxml" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  grep -q '<Style>' "$work/$name.mscx" || { echo "make_pages: $name.mscx has no style" >&2; exit 1; }
  for fonts in "emmentaler:Emmentaler:MScore Text" "bravura:Bravura:Bravura Text" \
               "gonville:Gonville:Gonville Text" "musejazz:MuseJazz:MuseJazz Text"; do
    IFS=: read -r font symbols text <<<"$fonts"
    sed "s|<Style>|<Style><musicalSymbolFont>$symbols</musicalSymbolFont><musicalTextFont>$text</musicalTextFont>|" \
      "$work/$name.mscx" > "$work/$name-$font.mscx"
    mscore3 -o "$work/$name-$font.pdf" "$work/$name-$font.mscx" >"$work/$name.log" 2>&1 ||
      { cat "$work/$name.log" >&2; exit 1; }
    "$here/../page_copies.sh" "$work/$name-$font.pdf" "$here/$name-$font"
  done
done
