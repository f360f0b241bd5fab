#!/usr/bin/env python3
"""Writes the seed inputs of score_temp_file_fuzzer: work copies of a score of two staves."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "score_temp_file_fuzzer")
os.makedirs(here, exist_ok=True)


def record(tag, size, box=(0, 0, 0, 40), extra=b""):
    body = tag.encode() + bytes([size, 0]) + struct.pack("<h", 0) + struct.pack("<4h", *box) + extra
    return body + bytes(size - len(body))


def staff(records, allocated=1024, pool=4):
    stream = b"".join(records)
    send = len(stream) - 18
    free = allocated - 44 - len(stream) - pool
    head = bytearray(44)
    struct.pack_into("<4h", head, 8, 0, 0, 100, 40)
    struct.pack_into("<HHHHH", head, 34, allocated, free, len(stream), send, pool)
    return bytes(head) + stream + bytes(free + pool)


sbeg = record("sbeg", 18, (-9, 0, -8, 40))
send = record("send", 18, (2399, 0, 2400, 40))
clef = record("clef", 18, (10, 0, 20, 40), bytes([1]))
slur = record("slur", 42, (30, 0, 60, 40))

seeds = {
    "two_empty_staves": staff([sbeg, send]) * 2,
    "clef_and_slur": staff([sbeg, clef, slur, send]) + staff([sbeg, send]),
    "grown_staff": staff([sbeg] + [slur] * 30 + [send], allocated=2048) + staff([sbeg, send]),
    "short": staff([sbeg, send])[:700],
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
