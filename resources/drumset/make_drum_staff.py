#!/usr/bin/env python3
"""Makes the Drum Set dialog's staff picture, written beside this script.

Plain Python, no libraries: run it again after changing the picture and commit
what it writes. The picture is an 8-bit grey PNG named after its resource id.

  129  a percussion staff with ledger lines for 25 positions   240 x 380

The dialog lays its 25 position bands over the picture, 15 pixels apart from
the bottom up (position p is centred 8 + 15p pixels above the bottom edge);
positions 8 to 16 are the staff's lines and spaces, the others stand on
ledger lines above and below it. Left of the ledger positions lies the clef.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

WIDTH, HEIGHT = 240, 380
WHITE, BLACK, GUIDE = 255, 0, 208
POSITIONS = 25
STAFF_LINES = (8, 10, 12, 14, 16)


def centre(position):
    return HEIGHT - 8 - 15 * position


def main():
    pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]

    def hline(y, left, right, grey):
        for x in range(left, right):
            pixels[y][x] = grey

    def block(left, top, right, bottom, grey):
        for y in range(top, bottom):
            hline(y, left, right, grey)

    # A faint guide along every position so that the bands can be followed.
    for position in range(POSITIONS):
        y = centre(position)
        left = 6 if 8 <= position <= 16 else 46
        for x in range(left, WIDTH - 6, 4):
            pixels[y][x] = GUIDE
    # The five staff lines across the picture.
    for position in STAFF_LINES:
        hline(centre(position), 6, WIDTH - 6, BLACK)
    # Short ledger lines above and below, where the notes would stand.
    for position in range(0, POSITIONS, 2):
        if position in STAFF_LINES:
            continue
        y = centre(position)
        for x0 in range(70, WIDTH - 30, 48):
            hline(y, x0, x0 + 26, BLACK)
    # The percussion clef: two thick bars over the middle of the staff.
    top, bottom = centre(14), centre(10) + 1
    block(16, top, 21, bottom, BLACK)
    block(25, top, 30, bottom, BLACK)
    # The closing barline.
    block(WIDTH - 7, centre(16), WIDTH - 6, centre(8) + 1, BLACK)

    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, "129.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
