#!/usr/bin/env python3
"""Writes the seed inputs of tiff_memory_fuzzer: small TIFF files laid out by
hand, in both byte orders and the four compressions the library writes, with
the tags its page reader looks at, and a few it must refuse."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiff_memory_fuzzer")
os.makedirs(here, exist_ok=True)

SHORT, LONG, RATIONAL, ASCII = 3, 4, 5, 2
SIZES = {SHORT: 2, LONG: 4, RATIONAL: 8, ASCII: 1}


# ---- compressions -------------------------------------------------------

def packbits(data):
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run > 1:
            out += struct.pack("b", 1 - run) + bytes([data[i]])
            i += run
        else:
            chunk = data[i:i + 128]
            out += bytes([len(chunk) - 1]) + chunk
            i += len(chunk)
    return bytes(out)


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, code):
        self.bits += [int(c) for c in code]

    def put_value(self, value, width):
        self.put(format(value, "0%db" % width))

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def lzw(data):
    # Clear, every byte as a literal, end of information: a valid stream while
    # the decoder's table stays below 511 entries, which short strips do.
    assert len(data) < 250
    bits = Bits()
    bits.put_value(256, 9)
    for b in data:
        bits.put_value(b, 9)
    bits.put_value(257, 9)
    return bits.bytes()


# CCITT T.4 run-length codes for runs of 0 to 8 pixels (enough for pages 8 wide).
WHITE = ["00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111", "10011"]
BLACK = ["0000110111", "010", "11", "10", "011", "0011", "0010", "00011", "000101"]
VERTICAL = {0: "1", 1: "011", -1: "010", 2: "000011", -2: "000010", 3: "0000011", -3: "0000010"}


def changes(row, width):
    """Positions where the colour changes, starting from an imaginary white pixel."""
    out, colour = [], 0
    for x in range(width):
        if row[x] != colour:
            out.append(x)
            colour = row[x]
    return out


def g4(rows, width):
    """T.6 coding of rows of 0 (white) and 1 (black) values, width at most 8."""
    assert width <= 8
    bits = Bits()
    reference = [0] * width
    for row in rows:
        ref_changes = changes(reference, width) + [width, width]
        cod_changes = changes(row, width) + [width, width]
        a0, colour = -1, 0
        while True:
            a1 = next(c for c in cod_changes if c > a0)
            a2 = next(c for c in cod_changes if c > a1) if a1 < width else width
            # b1: first change on the reference line right of a0 whose colour is opposite to a0's
            b1 = next(c for c in ref_changes if c > a0 and (c >= width or
                      (reference[c] != colour)))
            b2 = next(c for c in ref_changes if c > b1) if b1 < width else width
            if b2 < a1:
                bits.put("0001")  # pass
                a0 = b2
            elif abs(a1 - b1) <= 3:
                bits.put(VERTICAL[a1 - b1])
                a0 = a1
                colour ^= 1
            else:
                start = max(a0, 0)
                first, second = (WHITE, BLACK) if colour == 0 else (BLACK, WHITE)
                bits.put("001" + first[a1 - start] + second[a2 - a1])
                a0 = a2
            if a0 >= width:
                break
        reference = row
    bits.put("000000000001" * 2)
    return bits.bytes()


def pack_bilevel(rows, width):
    out = bytearray()
    for row in rows:
        line = bytearray((width + 7) // 8)
        for x, v in enumerate(row):
            if v:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


# ---- files --------------------------------------------------------------

def page(width, height, strip, bits=1, photometric=0, compression=1, samples=1, extra=None):
    tags = {256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [bits] * samples),
            259: (SHORT, [compression]), 262: (SHORT, [photometric]), 277: (SHORT, [samples]),
            278: (LONG, [height])}
    tags.update(extra or {})
    return {"tags": tags, "strip": strip}


def tiff(pages, big_endian=False, link=None):
    e = ">" if big_endian else "<"
    out = bytearray(b"MM\x00\x2a" if big_endian else b"II\x2a\x00") + bytearray(4)
    ifd_offsets, link_spots = [], []
    for p in pages:
        strip_offset = len(out)
        out += p["strip"]
        tags = dict(p["tags"])
        tags.setdefault(273, (LONG, [strip_offset]))
        tags.setdefault(279, (LONG, [len(p["strip"])]))
        # values that do not fit in an entry go before the directory
        entries = []
        for tag in sorted(tags):
            kind, values = tags[tag]
            if kind == ASCII:
                raw = values.encode() + b"\0"
                count = len(raw)
            elif kind == RATIONAL:
                raw = b"".join(struct.pack(e + "II", n, d) for n, d in values)
                count = len(values)
            else:
                raw = b"".join(struct.pack(e + ("H" if kind == SHORT else "I"), v) for v in values)
                count = len(values)
            if len(raw) <= 4:
                field = raw + bytes(4 - len(raw))
            else:
                if len(out) % 2:
                    out += b"\0"
                field = struct.pack(e + "I", len(out))
                out += raw
            entries.append(struct.pack(e + "HHI", tag, kind, count) + field)
        if len(out) % 2:
            out += b"\0"
        ifd_offsets.append(len(out))
        out += struct.pack(e + "H", len(entries)) + b"".join(entries)
        link_spots.append(len(out))
        out += bytes(4)
    struct.pack_into(e + "I", out, 4, ifd_offsets[0])
    for i, spot in enumerate(link_spots[:-1]):
        struct.pack_into(e + "I", out, spot, ifd_offsets[i + 1])
    if link is not None:
        struct.pack_into(e + "I", out, link_spots[-1], ifd_offsets[link])
    return bytes(out)


W, H = 8, 4
picture = [[1, 0, 0, 1, 1, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0], [1, 1, 1, 1, 1, 1, 1, 1], [0, 1, 0, 1, 0, 1, 0, 1]]
bilevel = pack_bilevel(picture, W)
gray = bytes(range(0, 256, 8))  # 8 × 4
resolution = {282: (RATIONAL, [(300, 1)]), 283: (RATIONAL, [(300, 1)]), 296: (SHORT, [2]),
              305: (ASCII, "RAZAR"), 306: (ASCII, "2024:03:02 14:05:09")}
colormap = [(255 - i) * 257 for i in range(256)] * 3

seeds = {
    "bilevel_none_le": tiff([page(W, H, bilevel, extra=resolution)]),
    "bilevel_none_be": tiff([page(W, H, bilevel, extra=resolution)], big_endian=True),
    "bilevel_minisblack_bottomleft": tiff([page(W, H, bytes(~b & 0xFF for b in bilevel), photometric=1,
                                                extra={274: (SHORT, [4])})]),
    "bilevel_packbits": tiff([page(W, H, packbits(bilevel), compression=32773)]),
    "bilevel_lzw": tiff([page(W, H, lzw(bilevel), compression=5)]),
    "bilevel_g4": tiff([page(W, H, g4(picture, W), compression=4)]),
    "bilevel_palette": tiff([page(W, H, bilevel, photometric=3, extra={320: (SHORT, [0, 65535] * 3)})]),
    "gray_lzw": tiff([page(8, 4, lzw(gray), bits=8, photometric=1, compression=5)]),
    "gray_miniswhite_packbits": tiff([page(8, 4, packbits(gray), bits=8, photometric=0, compression=32773)]),
    "gray_palette": tiff([page(8, 4, gray, bits=8, photometric=3, extra={320: (SHORT, colormap)})]),
    "resolution_no_unit": tiff([page(W, H, bilevel, extra={282: (RATIONAL, [(2, 1)]), 283: (RATIONAL, [(1, 1)]),
                                                          296: (SHORT, [1])})]),
    "resolution_centimetre": tiff([page(W, H, bilevel, extra={282: (RATIONAL, [(11811, 100)]),
                                                             283: (RATIONAL, [(11811, 100)]), 296: (SHORT, [3])})]),
    "two_strips": tiff([page(W, H, bilevel, extra={278: (LONG, [2]), 273: (LONG, [8, 10]),
                                                  279: (LONG, [2, 2])})]),
    "three_pages_g4": tiff([page(W, H, g4(picture, W), compression=4),
                            page(W, 2, g4(picture[2:], W), compression=4, extra=resolution),
                            page(W, H, g4(picture[::-1], W), compression=4)]),
    "three_pages_bad_third": tiff([page(W, H, bilevel), page(8, 4, gray, bits=8, photometric=1),
                                   page(2, 1, bytes([1, 2, 3, 4, 5, 6]), bits=8, photometric=2, samples=3)]),
    "four_bits": tiff([page(8, 1, bytes([0x12, 0x34, 0x56, 0x78]), bits=4, photometric=1)]),
    "tiled": tiff([page(W, H, bilevel, extra={322: (LONG, [16]), 323: (LONG, [16])})]),
    "too_wide": tiff([page(40000, 1, bilevel)]),
    "directory_loop": tiff([page(W, H, bilevel), page(W, H, bilevel)], link=0),
    "strip_past_end": tiff([page(W, H, bilevel, extra={273: (LONG, [100000])})]),
}


def white_g4(height):
    """T.6 coding of white rows (of any width): each is one vertical-mode 0 code."""
    bits = Bits()
    bits.put("1" * height + "000000000001" * 2)
    return bits.bytes()


def shared_strip_pages(width, height, count):
    """`count` white G4 pages that all point at one strip: a small file of many pixels."""
    strip = white_g4(height)
    shared = {273: (LONG, [8]), 279: (LONG, [len(strip)])}
    return tiff([page(width, height, strip, compression=4)] + [page(width, height, b"", compression=4, extra=shared)
                                                  for _ in range(count - 1)])


# 6 KB asking for 2.1 GB, and 114 KB of 1000 pages asking for 750 MB.
seeds["sixteen_white_pages_32767"] = shared_strip_pages(32767, 32767, 16)
seeds["thousand_white_pages_2000x3000"] = shared_strip_pages(2000, 3000, 1000)
for name, data in seeds.items():
    with open(os.path.join(here, name + ".tif"), "wb") as f:
        f.write(data)
