#!/usr/bin/env python3
"""Writes the seed inputs of gcl_fuzzer: guitar-chord library files of every
version as the tests make them, broken ones, and packed forms of built-in
chords (the program's own among them)."""
import os
import re
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gcl_fuzzer")
os.makedirs(here, exist_ok=True)
source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "libraries", "DefaultChordBytes.cpp")


def entry(root, items, position=1, size=0x65, tonality=b"", extension=b"", augmentation=b"", bass=0):
    out = bytes([root, bass]) + tonality.ljust(4, b"\0") + extension.ljust(6, b"\0") + augmentation.ljust(10, b"\0")
    out += bytes([size, position]) + b"".join(struct.pack("<H", i) for i in items).ljust(32, b"\0")
    assert len(out) == 56
    return out


def gcl(version, entries, count=None, magic=b"glib"):
    out = magic + struct.pack("<Ii", version, len(entries) if count is None else count)
    for e in entries:
        out += (b"\xee" * 14 if version < 3 else b"") + e
    return out


open_c = entry(1, [0x20, 0x13, 0x12, 0x10, 0x11, 0x10], position=0x81)
barre_f = entry(4, [0x0280 | 0x5000 | 0x11, 0x13, 0x13, 0x12, 0x0080 | 0x11, 0x11])
flagged = entry(5, [0x11, 0x13, 0x11, 0x11, 0x11, 0x11], position=0x73, tonality=b"m", extension=b"7", augmentation=b"(B5)")
with open(source) as f:
    default = bytes(int(x, 16) for x in re.findall(r"0x([0-9A-F]{2})", f.read().split("{", 1)[1]))
seeds = {
    "version_3": gcl(3, [open_c, flagged]),
    "version_2": gcl(2, [open_c, barre_f]),
    "version_1": gcl(1, [open_c, barre_f]),
    "version_0": gcl(0, [barre_f]),
    "version_4": gcl(4, [open_c]),
    "no_chords": gcl(3, []),
    "cut_v3": gcl(3, [open_c, flagged])[:-1],
    "cut_v1": gcl(1, [open_c, barre_f])[:-30],
    "count_minus_1": gcl(3, [open_c], count=-1),
    "count_past_any_file": gcl(3, [open_c], count=0x7FFFFFFF),
    "cut_header": gcl(3, [])[:8],
    "packed_three": struct.pack("<i", 3) + b"".join(
        bytes([1, 0, 0, 0, 0, 0x65, 0x81]) + struct.pack("<6H", 0x20, 0x13, 0x12, 0x10, 0x11, 0x10) for _ in range(3)),
    "packed_default": default,
    "packed_long_text": struct.pack("<i", 1) + bytes([1, 0]) + b"maj7\0\0\0\x65\x01" + b"\0" * 12,
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
