#!/usr/bin/env python3
"""Seeds for emfd_paste_fuzzer: "EMFD" clipboard data of the three kinds
(selected records, systems, a score part) as the copy writes them, and a
few damaged ones. Layouts: model/clipboard/ClipFormat.h."""
import os
import struct

HERE = os.path.join(os.path.dirname(__file__), "emfd_paste_fuzzer")
SIZES = {"vrte": 24, "stem": 36, "not~": 18, "beam": 24, "tupl": 30, "tieb": 42, "tie-": 42, "dyns": 18,
         "text": 20, "clef": 18, "tril": 22, "tri-": 22, "slur": 42, "slu-": 42, "cres": 26, "cre^": 20,
         "sbeg": 18, "send": 18}
TABLES = 20554
PART, PAGE, SYSTEM = 7570, 430, 596


def record(tag, box=None, fields=(), flags=0, anchor=0):
    size = SIZES[tag]
    out = bytearray(size)
    out[0:4] = tag.encode("latin-1")
    out[4] = size
    out[5] = flags
    struct.pack_into("<h", out, 6, anchor)
    if box is not None:
        struct.pack_into("<hhhh", out, 8, *box)
    for offset, value in fields:
        out[offset:offset + len(value)] = value
    return bytes(out)


def styles(count, used=()):
    out = struct.pack("<H", count)
    for i in range(count):
        style = bytearray(132)
        style[0:6] = b" Style"
        struct.pack_into("<i", style, 64, -16)
        if i in used:
            struct.pack_into("<I", style, 128, 1)
        out += bytes(style)
    return out


def chunk(records, height=40, clef=1, key=0):
    return bytes([1]) + struct.pack("<hii", height, clef, key) + b"".join(records) + bytes(16)


def chord(left, step, duration=4, bits=0x18, beams=0, attached=(), lyric=b""):
    return [record("vrte", (left, 0, left + 12, 40), [(16, b"\x01")]) + lyric + b"\0",
            record("stem", (left, -20, left + 12, 40), [(16, bytes([duration, 0, bits, 0, beams]))]),
            *attached,
            record("not~", None, [(9, bytes([step]))])]


RECORDS = chunk(
    chord(0, 132, lyric=b"la")
    + chord(100, 130, 5, 0x1A, 0x01, [record("beam", (100, -20, 150, -10), [(16, b"\x03\x00\x02\x02")])])
    + [record("tieb", (100, 0, 200, 10), [(16, struct.pack("<H", 7))])]
    + chord(200, 130, attached=[record("tupl", (200, -40, 260, -30), [(16, struct.pack("<H", 9)), (24, b"\x03\x02")])])
    + [record("tie-", (100, 0, 200, 10), [(16, struct.pack("<H", 7))])]
    + [record("vrte", (300, 0, 312, 40), [(16, b"\x01")]) + b"\0",
       record("stem", (300, 10, 312, 30), [(16, b"\x01")])]
    + [record("dyns", (400, -20, 420, -5), [(16, b"\x03")]),
       record("text", (450, -40, 520, -20)) + struct.pack("<H", 1) + b"dolce\0",
       record("clef", (600, 0, 620, 40), [(16, b"\x82")]),
       record("tril", (100, -30, 300, -20), [(16, struct.pack("<H", 5))]),
       record("tri-", (100, -30, 300, -20), [(16, struct.pack("<H", 5))]),
       record("slur", (0, -20, 200, -10), [(16, struct.pack("<H", 6))]),
       record("slu-", (0, -20, 200, -10), [(16, struct.pack("<H", 6))]),
       record("cres", (100, 50, 300, 60), [(16, struct.pack("<HH", 11, 2))]),
       record("cre^", None, [(8, struct.pack("<hH", 200, 11))])])
SECOND = chunk(chord(20, 134, 6), height=60, clef=2, key=-3)


def tables(staves):
    out = bytearray(TABLES)
    struct.pack_into("<Hhhh", out, 0, 1, 5, 40, 10)          # one staff type
    struct.pack_into("<H", out, 98, 1)                       # one instrument
    table = 98 + 13320
    struct.pack_into("<H", out, table + 6, staves)
    for i in range(staves):
        out[table + 8 + 12 * i + 1] = i
    return bytes(out)


def staff_image(top, notes=True):
    stream = record("sbeg", (-9, 0, -8, 40))
    if notes:
        stream += (record("vrte", (300, 0, 312, 40), [(16, b"\x01")])
                   + record("stem", (300, -20, 312, 40), [(16, bytes([4, 0, 0x18, 0]))])
                   + record("not~", None, [(9, b"\x83")]))
    send = len(stream)
    stream += record("send", (2349, 0, 2350, 40))
    image = bytearray(1024)
    struct.pack_into("<hhhh", image, 8, 50, top, 2400, top + 40)
    struct.pack_into("<HHHHH", image, 34, 1024, 1024 - 44 - len(stream) - 4, len(stream), send, 4)
    image[44:44 + len(stream)] = stream
    return bytes(image)


def system_image(top, staves):
    image = bytearray(SYSTEM)
    struct.pack_into("<H", image, 2 + 6, staves)
    for i in range(staves):
        image[2 + 8 + 12 * i + 1] = i
    struct.pack_into("<hhhh", image, 442, 50, top, 2400, top + 250)
    return bytes(image)


SYSTEMS = (styles(0) + bytes([3]) + struct.pack("<H", 1) + bytes([3]) + tables(2) + system_image(100, 2)
           + bytes([2]) + staff_image(100) + bytes([2]) + staff_image(180, False) + bytes([0]))
PART_IMAGE = bytearray(PART)
struct.pack_into("<H", PART_IMAGE, 28 + 6, 1)
SCORE_PART = (styles(0) + bytes([5]) + tables(1) + bytes(PART_IMAGE) + bytes([4]) + bytes(PAGE)
              + bytes([3]) + system_image(100, 1) + bytes([2]) + staff_image(100) + bytes([0]))
RECORDS_DATA = styles(2, used=(1,)) + RECORDS + SECOND + bytes([0])

SEEDS = {
    "records": RECORDS_DATA,
    "records_no_styles": styles(0) + chunk(chord(0, 128)) + bytes([0]),
    "systems": SYSTEMS,
    "score_part": SCORE_PART,
    "short": RECORDS_DATA[:300],
    "large_style_count": b"\xff\xff" + RECORDS_DATA[2:],
    "header_of_another_build": b"EMFD\x01\x00\x00\x00" + bytes(8) + struct.pack("<I", len(RECORDS_DATA)) + RECORDS_DATA,
    "arbitrary": bytes(range(256)),
    # What a broken clipboard can hold: a records kind over bytes that are no chunk.
    "corrupt_records": styles(0) + bytes([1, 0, 7, 7, 7, 7, 7, 7]),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
