#!/usr/bin/env python3
"""Writes a generated piece (composition.py) for the recognition accuracy corpus:
  <out>/<name>.ly, .musicxml, .abc, .pmx   its sources for LilyPond, MuseScore 3, abcm2ps, PMX
  <out>/<name>.midi, .listing         its truth in the corpus format (truth.py)
  <out>/<name>.words                  the words LilyPond, MuseScore and abcm2ps print
With --notes, prints the notes of the truth instead, a line
"<staff> <MIDI key> <onset> <duration>" each (whole notes), and writes nothing.

Usage: generate.py --seed <n> [--out <folder> --name <name>] [--notes]"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import truth  # noqa: E402
from composition import generate  # noqa: E402
from make_corpus import SOURCES  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Writes a generated piece and its truth.")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--out", default=".")
    parser.add_argument("--name", default="piece")
    parser.add_argument("--notes", action="store_true")
    args = parser.parse_args()
    piece = generate(args.seed)
    if args.notes:
        for s in range(len(piece.staves)):
            for key, onset, duration in truth.staff_notes(piece, s):
                print(f"{s + 1} {key} {onset} {duration}")
        return
    base = os.path.join(args.out, args.name)
    for extension, writer in SOURCES:
        with open(base + extension, "w", encoding="utf-8") as f:
            f.write(writer.write(generate(args.seed)))
    with open(base + ".listing", "w", encoding="utf-8") as f:
        f.write(truth.listing_text(piece))
    with open(base + ".midi", "wb") as f:
        f.write(truth.midi_bytes(piece))
    with open(base + ".words", "w", encoding="utf-8") as f:
        f.write(truth.words_text(piece))


if __name__ == "__main__":
    main()
