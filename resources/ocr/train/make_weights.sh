#!/usr/bin/env bash
# Trains the character classifier's networks from the free faces Debian
# packages install (nothing is downloaded) and writes their tables,
# ocr/engine/CharNetWeights.inc, and resources/ocr/train/report.txt.
#
#   make_weights.sh          train and write both files
#   make_weights.sh --check  train into a scratch folder and compare the tables
#                            byte for byte with the committed ones
#
# One thread and fixed seeds: the same Debian release gives the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: make_weights.sh [--check]" >&2; exit 2 ;;
esac

packages=(fonts-liberation2 fonts-urw-base35 fonts-texgyre fonts-dejavu-core fonts-dejavu-extra fonts-freefont-ttf
          libfreetype-dev)
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    echo "make_weights.sh: the package $p is missing; install it (scripts/install-deps.sh does)" >&2
    exit 1
  fi
done

build=$root/build/ocr-trainer
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLYR_BUILD_OCR_TRAINER=ON \
      -DLYR_BUILD_UI=OFF -DLYR_BUILD_TESTS=OFF -DLYR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target ocr_trainer >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-query -W -f='${Package} ${Version}\n' "${packages[@]}" > "$scratch/versions"
if ((check)); then
  weights=$scratch/CharNetWeights.inc
  report=$scratch/report.txt
else
  weights=$root/ocr/engine/CharNetWeights.inc
  report=$root/resources/ocr/train/report.txt
fi
# Three in ten of the upright lines drawn as a scanned copy shows them (drawn at
# 3/2 the resolution, turned, resampled and thresholded again).
"$build/resources/ocr/train/ocr_trainer" --weights "$weights" --report "$report" --versions "$scratch/versions" \
    --upright-scanned 0.3

if ((check)); then
  if cmp -s "$weights" "$root/ocr/engine/CharNetWeights.inc"; then
    echo "make_weights.sh: same bytes as the committed ocr/engine/CharNetWeights.inc"
  else
    echo "make_weights.sh: the tables differ from the committed ocr/engine/CharNetWeights.inc" >&2
    exit 1
  fi
fi
