#!/usr/bin/env bash
# Installs every Debian package Lyrandelle needs to build, run and test.
# Idempotent: packages already present are left alone, and the package lists
# are refreshed only when something is missing.
set -euo pipefail

packages=(
  # compiler and build tools
  build-essential cmake ninja-build ccache pkg-config git lld
  clang libclang-rt-14-dev
  # user interface (Qt 6: core, gui, widgets, print support, network) and its
  # offscreen platform plugin used by the tests
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
  # page images, PDF, scanning
  libtiff-dev libtiff-tools libgs-dev libsane-dev sane-utils
  # MIDI output and a small General MIDI SoundFont
  libfluidsynth-dev libasound2-dev timgm6mb-soundfont
  # the music font is built from a free music font with fontTools
  python3-fonttools lilypond-fonts
  # word lists of the text-recognition dictionaries (English, French, Dutch)
  wamerican wbritish wfrench wdutch
  # metric-compatible faces for Times New Roman, Arial and MS Sans Serif
  fonts-liberation2 fontconfig
  # the faces the character classifier's tables are trained from and tested
  # on, and the library that renders them
  fonts-urw-base35 fonts-texgyre fonts-dejavu-core fonts-dejavu-extra
  fonts-freefont-ttf
  libfreetype-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Standard MIDI Files checked against other programs' readers and writers
  python3-mido midicsv
  # printed and exported PDF pages rasterised to compare them with the screen
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
