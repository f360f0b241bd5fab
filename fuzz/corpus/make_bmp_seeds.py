#!/usr/bin/env python3
"""Writes the seed inputs of bmp_fuzzer: small BMP files of every depth the
library reads, both row orders and palette directions, and a few it refuses."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bmp_fuzzer")
os.makedirs(here, exist_ok=True)


def bmp(bits, width, height, palette, rows, compression=0, info_size=40, clr_used=0,
        pels=11811, size_delta=0):
    """rows: stored rows, first in the file first, unpadded; palette: (r, g, b) entries."""
    stride = (bits * width + 31) // 32 * 4
    pixels = b"".join(bytes(r) + bytes(stride - len(r)) for r in rows)
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression, len(pixels),
                       pels, pels, clr_used, 0)
    info += bytes(info_size - len(info))
    pal = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    off_bits = 14 + len(info) + len(pal)
    total = off_bits + len(pixels)
    header = struct.pack("<HIHHI", 0x4D42, total + size_delta, 0, 0, off_bits)
    return header + info + pal + pixels


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
ramp = [(i, i, i) for i in range(256)]
bilevel_rows = [[0x98], [0x00], [0xFF], [0x55]]  # stored bottom row first
gray_rows = [list(range(y * 8, y * 8 + 8)) for y in range(4)]

seeds = {
    "bilevel_white_black": bmp(1, 8, 4, [WHITE, BLACK], bilevel_rows),
    "bilevel_black_white": bmp(1, 8, 4, [BLACK, WHITE], [[~r[0] & 0xFF] for r in bilevel_rows]),
    "bilevel_top_down": bmp(1, 8, -4, [WHITE, BLACK], bilevel_rows[::-1]),
    "bilevel_odd_width": bmp(1, 13, 3, [WHITE, BLACK], [[0xA5, 0xF8], [0x00, 0x08], [0xFF, 0xF8]]),
    "gray4": bmp(4, 5, 2, [(17 * i,) * 3 for i in range(16)], [[0x01, 0x23, 0x40], [0xFE, 0xDC, 0xB0]]),
    "gray8_ramp": bmp(8, 8, 4, ramp, gray_rows),
    "gray8_reversed_ramp": bmp(8, 8, 4, ramp[::-1], gray_rows, clr_used=256),
    "colour24": bmp(24, 3, 2, [], [[1, 2, 3, 4, 5, 6, 7, 8, 9], [9, 8, 7, 6, 5, 4, 3, 2, 1]]),
    "v5_header": bmp(1, 8, 4, [WHITE, BLACK], bilevel_rows, info_size=124),
    "rle8": bmp(8, 8, 4, ramp, gray_rows, compression=1),
    "bfsize_short": bmp(1, 8, 4, [WHITE, BLACK], bilevel_rows, size_delta=-1),
    "pixels_missing": bmp(1, 8, 4, [WHITE, BLACK], bilevel_rows)[:-3],
    "sixteen_bits": bmp(16, 2, 2, [], [[1, 2, 3, 4], [5, 6, 7, 8]]),
}
# A truncated file keeps its bfSize consistent so that the pixel check is reached.
data = bytearray(seeds["pixels_missing"])
struct.pack_into("<I", data, 2, len(data))
seeds["pixels_missing"] = bytes(data)

for name, data in seeds.items():
    with open(os.path.join(here, name + ".bmp"), "wb") as f:
        f.write(data)
