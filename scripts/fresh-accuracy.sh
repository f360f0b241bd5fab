#!/usr/bin/env bash
# Recognition accuracy on fresh pieces: generates N new pieces
# (scripts/fresh_corpus), engraves each with LilyPond, MuseScore 3 in its four
# music fonts and abcm2ps (and, asked for with --engravers ...,pmx, PMX with
# MusiXTeX), makes their scanner-made copies, and prints
# recognition_accuracy's tables over them. The seed is printed first and last;
# without --seed it is a new one every run, and --seed repeats a run exactly.
# The engravers are tools of this run alone, never of the build or the tests:
# what is missing is installed here (apt-get, as root) or named.
#
# Usage: scripts/fresh-accuracy.sh [--seed <n>] [--pieces <N>] [--keep <folder>]
#                                  [--build <build folder>] [--engravers lilypond,musescore,abcm2ps,pmx]
#                                  [-- recognition_accuracy options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seed=""
pieces=5
keep=""
build=""
engravers="lilypond,musescore,abcm2ps"
while (($#)); do
  case $1 in
    --seed) seed=$2; shift 2 ;;
    --pieces) pieces=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --engravers) engravers=$2; shift 2 ;;
    --) shift; break ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ -n $seed ]] || seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
[[ $seed =~ ^[0-9]+$ && $pieces =~ ^[0-9]+$ && $pieces -gt 0 ]] || { echo "fresh-accuracy: seed and pieces are whole numbers" >&2; exit 2; }

# The programs of a build: the release build when it has them, else the test build.
if [[ -z $build ]]; then
  for candidate in "$root/build/release" "$root/build/test"; do
    if [[ -x $candidate/bench/recognition_accuracy && -x $candidate/bench/accuracy/corpus_copies ]]; then
      build=$candidate
      break
    fi
  done
fi
if [[ -z $build ]]; then
  echo "fresh-accuracy: build recognition_accuracy and corpus_copies first:" >&2
  echo "  cmake --preset release && cmake --build --preset release -j 3 --target recognition_accuracy corpus_copies" >&2
  exit 1
fi

# The engravers and tools this run needs: program, then its Debian package.
needed=(python3:python3 gs:ghostscript)
[[ $engravers == *lilypond* ]] && needed+=(lilypond:lilypond)
[[ $engravers == *musescore* ]] && needed+=(mscore3:musescore3)
[[ $engravers == *abcm2ps* ]] && needed+=(abcm2ps:abcm2ps ps2pdf:ghostscript)
[[ $engravers == *pmx* ]] && needed+=(pmxab:texlive-music musixflx:texlive-music etex:texlive-binaries
                                      dvips:texlive-binaries ps2pdf:ghostscript)
missing=()
for pair in "${needed[@]}"; do
  command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
done
# MusiXTeX sets PMX's texts in Helvetica and Times.
if [[ $engravers == *pmx* ]] && ! { command -v kpsewhich >/dev/null && kpsewhich phvr8t.tfm >/dev/null; }; then
  missing+=(texlive-fonts-recommended)
fi
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u | sed '/^$/d')
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "fresh-accuracy: installing ${missing[*]}"
    apt-get install -y "${missing[@]}" >/dev/null
  else
    echo "fresh-accuracy: install ${missing[*]} (apt-get install -y ${missing[*]})" >&2
    exit 1
  fi
fi

corpus=${keep:-$(mktemp -d)}
[[ -n $keep ]] || trap 'rm -rf "$corpus"' EXIT
mkdir -p "$corpus"
echo "fresh-seed run: seed $seed, $pieces pieces per engraver and font, in $corpus"
python3 "$root/scripts/fresh_corpus/make_corpus.py" --seed "$seed" --pieces "$pieces" --out "$corpus" \
  --copies "$build/bench/accuracy/corpus_copies" --engravers "$engravers" --jobs 3
"$build/bench/recognition_accuracy" --corpus "$corpus" "$@"
echo "fresh-seed run: seed $seed, $pieces pieces per engraver and font"
