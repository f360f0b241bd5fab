#!/usr/bin/env python3
"""Seeds for staff_row_fuzzer: a type byte, then the record's payload after its 5-byte header."""
import os
import struct

HERE = os.path.join(os.path.dirname(__file__), "staff_row_fuzzer")
# Type numbers of the record type table.
ARPG, BARL, BEAM, CLEF, KYSG, NOTE, STEM, TUPL, VRTE = 0, 1, 2, 4, 6, 7, 10, 13, 15
TEMP, REPE, TIEB, TIEEND, TRIL, SLUR, SLUEND, DYNA, TEXT = 17, 18, 19, 20, 21, 23, 24, 25, 31


def boxed(left, top, right, bottom, payload=b"", flags=0, anchor=0):
    return bytes([flags]) + struct.pack("<hhhhh", anchor, left, top, right, bottom) + payload


def chord(left, step, duration=4, bits=0x18, accidental=0):
    return (bytes([VRTE]) + boxed(left, 0, left + 12, 40, bytes([1]))
            + bytes([STEM]) + boxed(left, -10, left + 12, 40, bytes([duration, 1, bits, 0]))
            + bytes([NOTE]) + bytes([0, 0, 0, 0, step, 0, 0, accidental]))


SEEDS = {
    "clef_key_chords": bytes([CLEF]) + boxed(10, 0, 30, 40, bytes([1]))
    + bytes([KYSG]) + boxed(40, 0, 70, 40, bytes([0, 0, 0, 2, 16, 3, 1]))
    + chord(100, 124, accidental=0x80) + chord(140, 139, duration=5, bits=0x19),
    "barlines": bytes([BARL]) + boxed(200, 0, 204, 40, bytes([0] * 4) + struct.pack("<h", 3) + bytes([135, 0, 0x01, 2]))
    + bytes([BARL]) + boxed(2345, 0, 2349, 40, bytes([0] * 4) + struct.pack("<h", 4) + bytes([140])),
    "marks": bytes([TEMP]) + boxed(10, -30, 60, -10, bytes([9]))
    + bytes([REPE]) + boxed(10, -30, 60, -10, bytes([9]))
    + bytes([TRIL]) + boxed(100, -30, 104, -10, bytes([0, 0, 3]))
    + bytes([DYNA]) + boxed(100, 50, 200, 60, bytes([0, 0, 1])),
    "curves_tuplet": bytes([SLUR]) + boxed(100, -20, 200, 0, bytes([1] + [7] * 21))
    + bytes([TIEEND]) + boxed(210, -20, 300, 0, bytes([0, 0, 0x01] + [3] * 20))
    + bytes([TUPL]) + boxed(100, -40, 200, -20, bytes([0, 0, 0, 0x20, 5, 0, 9, 0, 5, 3, 0, 0, 0, 0x80]))
    + bytes([ARPG]) + boxed(90, 0, 96, 2, bytes([0, 0, 0, 1, 1])),
    "arbitrary": bytes(range(256)),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
