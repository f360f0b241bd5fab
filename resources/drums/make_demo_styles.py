#!/usr/bin/env python3
"""Writes the demo drum styles the program installs: ".qvd" files (magic
"QVDP", version 1, little-endian) of a few patterns, into the folder given.

Each hit is (measure, beat, fraction, key, duration, velocity): positions
and lengths in thousandths of a beat, keys General MIDI drum notes."""
import os
import struct
import sys

KICK, SNARE, CLOSED_HAT, OPEN_HAT, RIDE, SIDE_STICK = 36, 38, 42, 46, 51, 37


def eighths(measure, beats, key, velocity):
    return [(measure, beat, half * 500, key, 250, velocity - 20 * half) for beat in range(beats) for half in (0, 1)]


STYLES = {
    # name: (style index, beats per measure, measures, hits)
    "Rock": (0, 4, 1, eighths(0, 4, CLOSED_HAT, 90)
             + [(0, 0, 0, KICK, 500, 110), (0, 2, 0, KICK, 500, 100), (0, 2, 500, KICK, 400, 80),
                (0, 1, 0, SNARE, 500, 110), (0, 3, 0, SNARE, 500, 110)]),
    "Pop": (1, 4, 2, eighths(0, 4, CLOSED_HAT, 80) + eighths(1, 4, CLOSED_HAT, 80)
            + [(0, 0, 0, KICK, 500, 110), (0, 1, 0, SNARE, 500, 100), (0, 2, 0, KICK, 500, 100),
               (0, 3, 0, SNARE, 500, 100), (1, 0, 0, KICK, 500, 110), (1, 1, 0, SNARE, 500, 100),
               (1, 2, 500, KICK, 400, 90), (1, 3, 0, SNARE, 500, 100), (1, 3, 500, OPEN_HAT, 400, 70)]),
    "Swing": (16, 4, 1, [(0, beat, 0, RIDE, 600, 90) for beat in range(4)]
              + [(0, 1, 667, RIDE, 300, 70), (0, 3, 667, RIDE, 300, 70),
                 (0, 1, 0, CLOSED_HAT + 2, 300, 80), (0, 3, 0, CLOSED_HAT + 2, 300, 80)]),
    "Waltz": (23, 3, 1, [(0, 0, 0, KICK, 500, 110), (0, 1, 0, CLOSED_HAT, 400, 80), (0, 2, 0, CLOSED_HAT, 400, 80)]),
    "Bossa": (9, 4, 2, eighths(0, 4, CLOSED_HAT, 70) + eighths(1, 4, CLOSED_HAT, 70)
              + [(0, 0, 0, KICK, 400, 100), (0, 1, 500, KICK, 400, 90), (0, 2, 0, KICK, 400, 100),
                 (0, 3, 500, KICK, 400, 90), (0, 0, 0, SIDE_STICK, 300, 90), (0, 1, 500, SIDE_STICK, 300, 90),
                 (0, 3, 0, SIDE_STICK, 300, 90), (1, 0, 0, KICK, 400, 100), (1, 1, 500, KICK, 400, 90),
                 (1, 2, 0, KICK, 400, 100), (1, 3, 500, KICK, 400, 90), (1, 1, 0, SIDE_STICK, 300, 90),
                 (1, 2, 500, SIDE_STICK, 300, 90)]),
}


def style_bytes(style, beats, measures, hits):
    out = b"QVDP" + struct.pack("<HBHHI", 1, style, beats, measures, len(hits))
    for hit in hits:
        out += struct.pack("<HBHBHB", *hit)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (style, beats, measures, hits) in STYLES.items():
        with open(os.path.join(folder, name + ".qvd"), "wb") as f:
            f.write(style_bytes(style, beats, measures, hits))


if __name__ == "__main__":
    main()
