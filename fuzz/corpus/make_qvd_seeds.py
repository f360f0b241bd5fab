#!/usr/bin/env python3
"""Writes the seed inputs of qvd_fuzzer: drum style files as the writer forms them, and broken ones."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "qvd_fuzzer")
os.makedirs(here, exist_ok=True)


def style(hits, version=1, style_index=0, beats=4, measures=1, count=None, magic=b"QVDP"):
    out = magic + struct.pack("<HBHHI", version, style_index, beats, measures, len(hits) if count is None else count)
    for hit in hits:
        out += struct.pack("<HBHBHB", *hit)
    return out


rock = [(0, 0, 0, 36, 500, 110), (0, 1, 0, 38, 500, 100), (0, 2, 500, 42, 250, 70), (0, 3, 0, 38, 500, 100)]
seeds = {
    "rock": style(rock),
    "two_measures": style(rock + [(1, 0, 0, 36, 500, 100), (1, 3, 999, 46, 0, 60)], measures=2),
    "version_0": style(rock, version=0),
    "version_2": style(rock, version=2),
    "bad_magic": style(rock, magic=b"QVDX"),
    "count_zero": style(rock, measures=0),
    "measure_65535": style([(65535, 0, 0, 36, 100, 100)]),
    "huge_count": style(rock, count=0xFFFFFFFF),
    "cut_in_hits": style(rock)[:-4],
    "header_only": style([])[:11],
    "beats_grow": style([(0, 9, 0, 36, 100, 100), (4, 0, 0, 38, 100, 100)], beats=1, measures=1),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
