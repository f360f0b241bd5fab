#!/usr/bin/env python3
"""Makes the console's skin pictures and cursor, written beside this script.

Each picture is a 24-bit BMP named after its resource id; the cursor is a PNG
with an alpha channel whose hot spot is kept in its "HotSpotX" and "HotSpotY"
text entries. Plain Python, no libraries: run it again after changing a
picture and commit what it writes.

  148 unroll button, 149 its mask, 150 pushed            14 x 14
  151/152/155 up arrow pushed/normal/disabled            100 x 12
  153/154/156 down arrow pushed/normal/disabled          100 x 12
  20817 scroll track                                     13 x 100
  20819 scroll thumb                                     13 x 13
  219 hand cursor (PNG)                                  32 x 32
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FACE = (58, 62, 70)
FACE_PUSHED = (40, 44, 50)
LIGHT = (120, 126, 138)
DARK = (22, 24, 28)
GLYPH = (220, 224, 230)
GLYPH_PUSHED = (255, 200, 80)
GLYPH_DISABLED = (98, 102, 110)
GROOVE = (30, 32, 36)
GROOVE_LINE = (12, 13, 15)
KNOB = (170, 176, 188)
KNOB_LIGHT = (230, 234, 240)
KNOB_DARK = (80, 84, 92)


class Canvas:
    def __init__(self, width, height, colour=BLACK):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def bevel(self, left, top, right, bottom, face, raised=True):
        self.fill(left, top, right, bottom, face)
        high, low = (LIGHT, DARK) if raised else (DARK, LIGHT)
        for x in range(left, right):
            self.put(x, top, high)
            self.put(x, bottom - 1, low)
        for y in range(top, bottom):
            self.put(left, y, high)
            self.put(right - 1, y, low)

    def triangle(self, cx, top, height, colour, pointing_up):
        # Rows widen by one pixel each side from the tip.
        for row in range(height):
            half = row if pointing_up else height - 1 - row
            for x in range(cx - half, cx + half + 1):
                self.put(x, top + row, colour)

    def write_bmp(self, name):
        row_bytes = (self.width * 3 + 3) & ~3
        pad = b"\0" * (row_bytes - self.width * 3)
        rows = []
        for y in reversed(range(self.height)):  # bottom-up
            rows.append(b"".join(bytes((b, g, r)) for (r, g, b) in self.pixels[y]) + pad)
        image = b"".join(rows)
        header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
        file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(image), 0, 0, 14 + len(header))
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(file_header + header + image)


def round_button(face, glyph, raised):
    """The unroll button: a rounded square with a down arrow; black outside."""
    c = Canvas(14, 14)
    c.bevel(1, 1, 13, 13, face, raised)
    for x, y in ((1, 1), (12, 1), (1, 12), (12, 12)):
        c.put(x, y, BLACK)
    c.triangle(7, 5, 4, glyph, pointing_up=False)
    return c


def unroll_mask():
    """White where the target shows through (outside the rounded square)."""
    c = Canvas(14, 14, WHITE)
    c.fill(1, 1, 13, 13, BLACK)
    for x, y in ((1, 1), (12, 1), (1, 12), (12, 12)):
        c.put(x, y, WHITE)
    return c


def arrow_bar(face, glyph, raised, pointing_up):
    c = Canvas(100, 12)
    c.bevel(0, 0, 100, 12, face, raised)
    c.triangle(50, 4, 4, glyph, pointing_up)
    return c


def track():
    c = Canvas(13, 100, GROOVE)
    for y in range(100):
        c.put(5, y, GROOVE_LINE)
        c.put(6, y, GROOVE_LINE)
        c.put(7, y, LIGHT)
    return c


def thumb():
    c = Canvas(13, 13, GROOVE)
    for y in range(13):
        for x in range(13):
            d = (x - 6) ** 2 + (y - 6) ** 2
            if d <= 36:
                c.put(x, y, KNOB_LIGHT if x + y < 10 else KNOB_DARK if x + y > 15 else KNOB)
    return c


# A pointing hand, 16 x 22 cells: '#' outline, '.' fill, ' ' transparent.
HAND = [
    "     ##         ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..###      ",
    "    #..#..###   ",
    "    #..#..#..## ",
    " ## #..#..#..#.#",
    "#..##........#.#",
    "#...#..........#",
    " #..#..........#",
    "  #............#",
    "  #............#",
    "   #...........#",
    "   #..........# ",
    "    #.........# ",
    "    #........#  ",
    "     #.......#  ",
    "     #.......#  ",
    "     #########  ",
]
HAND_HOTSPOT = (5, 0)


def write_cursor_png(name, rows, hotspot):
    width = height = 32
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            cell = rows[y][x] if y < len(rows) and x < len(rows[y]) else " "
            raw += {"#": bytes((0, 0, 0, 255)), ".": bytes((255, 255, 255, 255))}.get(cell, bytes(4))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"tEXt", b"HotSpotX\0" + str(hotspot[0]).encode())
    png += chunk(b"tEXt", b"HotSpotY\0" + str(hotspot[1]).encode())
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


def main():
    round_button(FACE, GLYPH, True).write_bmp("148.bmp")
    unroll_mask().write_bmp("149.bmp")
    round_button(FACE_PUSHED, GLYPH_PUSHED, False).write_bmp("150.bmp")
    arrow_bar(FACE_PUSHED, GLYPH_PUSHED, False, True).write_bmp("151.bmp")
    arrow_bar(FACE, GLYPH, True, True).write_bmp("152.bmp")
    arrow_bar(FACE_PUSHED, GLYPH_PUSHED, False, False).write_bmp("153.bmp")
    arrow_bar(FACE, GLYPH, True, False).write_bmp("154.bmp")
    arrow_bar(FACE, GLYPH_DISABLED, True, True).write_bmp("155.bmp")
    arrow_bar(FACE, GLYPH_DISABLED, True, False).write_bmp("156.bmp")
    track().write_bmp("20817.bmp")
    thumb().write_bmp("20819.bmp")
    write_cursor_png("219.png", HAND, HAND_HOTSPOT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
