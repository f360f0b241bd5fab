#!/usr/bin/env python3
"""Writes the seed inputs of wdc_dictionary_fuzzer: a small ".wdc" dictionary as
the build makes them (records children first, the root last, a byte 255 at
the end) and damaged ones: a short record, links past the records, links in
circles, the terminator alone."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wdc_dictionary_fuzzer")
os.makedirs(here, exist_ok=True)


def record(char, end, child, sibling):
    flags = (1 if end else 0) | ((child >> 16) & 7) << 1 | ((sibling >> 16) & 7) << 4
    return struct.pack("<BBHH", char, flags, child & 0xFFFF, sibling & 0xFFFF)


def build(words):
    """Records of the trie of the words (not minimised), children first."""
    records = []

    def chain(group, depth):
        letters = sorted({w[depth] for w in group})
        sibling = 0
        for letter in reversed(letters):
            same = [w for w in group if w[depth] == letter]
            end = any(len(w) == depth + 1 for w in same)
            longer = [w for w in same if len(w) > depth + 1]
            child = chain(longer, depth + 1) if longer else 0
            records.append(record(letter, end, child, sibling))
            sibling = len(records)
        return sibling

    first = chain(sorted(set(words)), 0)
    records.append(record(0, False, first, 0))
    return b"".join(records)


words = [w.encode("cp1252") for w in
         ["house", "houses", "John", "self", "made", "recognition", "e'cole", "il", "caf\u00e9", "co^te", "cote"]]
small = build(words)
seeds = {
    "small": small + b"\xff",
    "small_without_terminator": small,
    "terminator_only": b"\xff",
    "short_record": small[:-3],
    "child_past_the_records": record(ord("a"), True, 0, 0) + record(0, False, 3, 0) + b"\xff",
    "sibling_high_bits_past": record(ord("a"), True, 0, 0x10000) + record(0, False, 1, 0) + b"\xff",
    "circles": record(ord("a"), False, 1, 1) + record(ord("'"), True, 2, 1) + record(0, False, 1, 0) + b"\xff",
    # An apostrophe that leads back to the root: suggestions must keep the word's length.
    "apostrophe_loop": record(ord("'"), True, 2, 1) + record(0, False, 1, 0) + b"\xff",
    "bytes_after_terminator": small + b"\xff" + b"\x01\x02\x03",
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
