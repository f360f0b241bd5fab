#!/usr/bin/env python3
"""Writes the seed inputs of array_dword_fuzzer: stored value arrays, whole and broken."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "array_dword_fuzzer")
os.makedirs(here, exist_ok=True)

def stored(values): return struct.pack("<I", len(values)) + b"".join(struct.pack("<I", v) for v in values)

seeds = {
    "empty_array": stored([]),
    "three_values": stored([1, 0xDEADBEEF, 0x7FFFFFFF]),
    "trailing_bytes": stored([5, 6]) + b"\x01\x02\x03",
    "count_past_end": struct.pack("<I", 4) + struct.pack("<II", 1, 2),
    "huge_count": struct.pack("<I", 0xFFFFFFFF) + b"\x00" * 8,
    "short_count": b"\x02\x00",
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
