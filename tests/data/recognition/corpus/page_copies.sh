#!/usr/bin/env bash
# Writes the page images of one engraved page (a one-page PDF) for the
# recognition accuracy corpus:
#   <base>.tif       the page at 300 dpi, bilevel CCITT G4 (Ghostscript)
#   <base>-200.tif   the page rendered at 200 dpi, bilevel G4
#   <base>-scan.tif  the page as a scanner delivers it: rendered gray at
#                    300 dpi, turned by 0.5 to 2 degrees (either way), blurred,
#                    speckled with salt and pepper noise and thresholded, G4;
#                    the angle and the noise follow from the base name, so
#                    the same page gets the same copy every time
# Needs ghostscript (gs) and imagemagick (convert).
# Usage: page_copies.sh <page.pdf> <base>
set -euo pipefail
pdf=$1
base=$2
source "$(dirname "$0")/../engrave_common.sh"
require_tools page_copies "ghostscript imagemagick" gs convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
render() {  # device dpi output
  gs -q -dSAFER -dBATCH -dNOPAUSE -dTIFFDateTime=false -sDEVICE="$1" -r"$2" -sOutputFile="$3" "$pdf"
}
render tiffg4 300 "$work/p%d.tif"
if [[ -f "$work/p2.tif" ]]; then
  echo "page_copies: $pdf takes more than one page" >&2
  exit 1
fi
mv "$work/p1.tif" "$base.tif"
render tiffg4 200 "$base-200.tif"
render pnggray 300 "$work/gray.png"
size=$(identify -format %wx%h "$work/gray.png")
name=$(basename "$base")
sum=$(printf '%s' "$name" | cksum | cut -d' ' -f1)
tenths=$((5 + sum % 16))                       # 0.5 .. 2.0 degrees
sign=$((sum / 16 % 2 ? -1 : 1))
angle=$(printf '%d.%d' $((sign * tenths / 10)) $((tenths % 10)))
[[ $sign -lt 0 && $tenths -lt 10 ]] && angle="-0.$tenths"
convert "$work/gray.png" -background white -rotate "$angle" -gravity center -extent "$size" +repage -blur 0x0.8 \
  -seed "$((sum % 100000))" -attenuate 0.05 +noise Impulse -threshold 55% \
  -type bilevel -compress Group4 -density 300 -units PixelsPerInch "$base-scan.tif"
echo "$name: scan copy turned by $angle degrees"
