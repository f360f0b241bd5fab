#!/usr/bin/env python3
"""Writes the seed inputs of vov_record_fuzzer: a version pick, then records as a score file holds them."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vov_record_fuzzer")
os.makedirs(here, exist_ok=True)

VERSIONS = [264, 265, 271, 272, 273, 274, 275, 276] + list(range(281, 300))

def pick(version, room_byte=8):
    """The first word: its high byte also sets the room (64 + byte % 193)."""
    index = VERSIONS.index(version)
    word = room_byte << 8
    word += (index - word) % len(VERSIONS)
    assert VERSIONS[word % len(VERSIONS)] == version and word < 0x10000
    return struct.pack(">H", word)

def b(*v): return bytes(v)
def w(*v): return b"".join(struct.pack(">H", x & 0xFFFF) for x in v)
def d(v):  return struct.pack(">I", v)

def head(version, tag, length, box=True, flags=0, anchor=6):
    if version >= 285:
        out = tag.encode() + b(length, flags) + w(anchor)
    else:
        out = tag.encode() + b(length, anchor & 0xFF)
    return out + (w(1, 2, 3, 4) if box else b"")

def text(s, size):
    raw = s.encode()[: size - 1] + b"\0"
    return w(len(raw)) + raw

seeds = {
    "current_stream": pick(299) + head(299, "sbeg", 18)
        + head(299, "barl", 32, flags=3) + w(100, 1) + b(129, 0, 0, 0)
        + head(299, "vrte", 24) + d(960) + b(0x11, 0) + w(0)
        + head(299, "stem", 36) + bytes(range(16, 29)) + b(30, 29) + b(31, 72, 25, 50, 25)
        + head(299, "not~", 18, box=False) + b(0, 132, 6, 0, 0) + w(0x200) + b(85, 0)
        + head(299, "slur", 42) + w(7) + b(2) + w(0, 0, 5, -9, 40, -9, 45, 0) + w(0, 0) + w(0xFFFF) + b(25)
        + head(299, "sfzd", 26) + w(9, 2, 0, 100, 0xFFFF)
        + head(299, "sfz^", 20, box=False) + w(30, 9, 1, 0, 60, 0xFFFF)
        + head(299, "send", 18),
    "chord_symbol": pick(299, 200) + head(299, "guch", 72) + b(0x41, 0) + text("m7", 4) + text("sus4", 6)
        + text("add9", 10) + b(0x65, 1) + w(*range(6)),
    "overlong_text": pick(298) + head(298, "guch", 72) + b(1, 0) + w(9) + b"abcdefghi" + text("", 6)
        + text("x", 10) + b(0x20, 0) + w(1, 2),
    "old_stem_272": pick(272) + head(272, "stem", 36) + b(1, 2, 3, 4, 5, 6, 0xF3, 7, 8)
        + head(272, "not~", 18, box=False) + b(0, 130, 6, 0, 0, 0x80),
    "old_pedal_274": pick(274) + head(274, "pedd", 22) + w(3) + b(2, 1)
        + head(274, "ped~", 16, box=False) + w(0x0A0B) + b(0x0C, 0x0E) + w(0x0809),
    "old_curves_265": pick(265) + head(265, "tieb", 42) + w(4) + b(2) + w(0, 0, 0, 0, 0, 2, 80, 2) + w(0, 0)
        + head(265, "slur", 42) + w(5) + b(2) + w(0, 0, 0, 0, 10, 30, 10, 30) + w(0, 0)
        + head(265, "vrte", 24) + d(0) + b(1, 0),
    "seven_bit_length_284": pick(284) + head(284, "cre^", 0x80 | 20, box=False) + w(5, 9, 1, 1)
        + head(284, "dyns", 18) + b(7, 0) + head(284, "temp", 22) + b(4, 0),
    "unknown_tags": pick(299) + head(299, "xyzw", 21) + b(1, 2, 3, 4, 5)
        + head(299, "abc~", 12, box=False) + b(9, 9, 9, 9) + head(299, "qrs^", 4, box=False),
    "cut_short": pick(291) + head(291, "tupl", 30) + w(3) + b(3, 0) + w(0),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
