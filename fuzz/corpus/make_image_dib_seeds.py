#!/usr/bin/env python3
"""Writes the seed inputs of image_dib_fuzzer: packed DIBs (info header,
palette, rows) as the clipboard carries page images, of every depth the
library reads, both row orders and palette directions, and a few it refuses."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "image_dib_fuzzer")
os.makedirs(here, exist_ok=True)


def dib(bits, width, height, palette, rows, compression=0, info_size=40, clr_used=0, pels=11811):
    """rows: stored rows, first stored first, unpadded; palette: (r, g, b) entries."""
    stride = (bits * width + 31) // 32 * 4
    pixels = b"".join(bytes(r) + bytes(stride - len(r)) for r in rows)
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression, len(pixels),
                       pels, pels, clr_used, 0)
    info += bytes(info_size - len(info))
    pal = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    return info + pal + pixels


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
ramp = [(i, i, i) for i in range(256)]
rows = [[0x98, 0x0F], [0x00, 0xF0], [0xFF, 0x00], [0x55, 0xAA]]

seeds = {
    # The layer's own polarity, as its clipboard writes it: {black, white}.
    "layer_bilevel": dib(1, 16, 4, [BLACK, WHITE], rows, clr_used=2),
    "library_bilevel": dib(1, 16, 4, [WHITE, BLACK], rows),
    "red_palette": dib(1, 16, 4, [(255, 0, 0), WHITE], rows, clr_used=2),
    "top_down": dib(1, 16, -4, [BLACK, WHITE], rows[::-1]),
    "gray8": dib(8, 8, 3, ramp, [list(range(y * 8, y * 8 + 8)) for y in range(3)]),
    "colour24": dib(24, 3, 2, [], [[1, 2, 3, 4, 5, 6, 7, 8, 9], [9, 8, 7, 6, 5, 4, 3, 2, 1]]),
    "no_resolution": dib(1, 16, 4, [BLACK, WHITE], rows, pels=0),
    "rle8": dib(8, 8, 3, ramp, [[0] * 8] * 3, compression=1),
    "rows_missing": dib(1, 16, 4, [BLACK, WHITE], rows)[:-5],
    "header_only": dib(1, 16, 4, [BLACK, WHITE], rows)[:40],
    "palette_overrun": dib(1, 16, 4, [BLACK, WHITE], rows, clr_used=0x10000000),
    "zero_width": dib(1, 0, 4, [BLACK, WHITE], [[]] * 4),
}
for name, data in seeds.items():
    with open(os.path.join(here, name + ".dib"), "wb") as out:
        out.write(data)
