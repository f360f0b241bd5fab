#!/usr/bin/env python3
"""Writes the seed inputs of hand_over_fuzzer: hand-over messages whole and damaged."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hand_over_fuzzer")
os.makedirs(here, exist_ok=True)

def message(*files):
    out = b"LYHO" + struct.pack("<I", len(files))
    for f in files:
        data = f.encode("utf-8")
        out += struct.pack("<I", len(data)) + data
    return out

two = message("/home/ann/My Scores/page one.tif", "/tmp/b.vov")
seeds = {
    "no_files": message(),
    "two_files": two,
    "utf8_path": message("/home/zoë/Partitur für Chor.vov"),
    "cut_short": two[:-3],
    "length_past_end": b"LYHO" + struct.pack("<II", 1, 1000) + b"abc",
    "count_too_big": b"LYHO" + struct.pack("<I", 0xFFFFFFFF),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
