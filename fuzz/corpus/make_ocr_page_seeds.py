#!/usr/bin/env python3
"""Writes the seed inputs of ocr_page_fuzzer: small bilevel pages (width and
height in two bytes each, a byte of resolutions and the despeckle flag, then
the rows, most significant bit first) with lines of letter-like blocks, two
columns, a black box, a frame, an underline, a lean, specks and dust, at
300 dpi, without a resolution and at the fax resolutions."""
import os
import random

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ocr_page_fuzzer")
os.makedirs(here, exist_ok=True)

DPI = {0: 0, 100: 1, 200: 2, 300: 3}


class Page:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.ink = [[0] * width for _ in range(height)]

    def box(self, x, y, w, h):
        for v in range(max(y, 0), min(y + h, self.height)):
            for u in range(max(x, 0), min(x + w, self.width)):
                self.ink[v][u] = 1

    def letters(self, x, y, width, lean=0.0, size=12):
        """A line of letter-like blocks with word gaps, each `size` tall."""
        u, k = x, 0
        while u + size * 2 // 3 <= x + width:
            rise = int(lean * (u - x))
            tall = size + (size // 2 if k % 5 == 0 else 0)
            self.box(u, y - tall + size - rise, size * 2 // 3, tall)
            u += size * 2 // 3 + (size if k % 4 == 3 else 3)
            k += 1

    def encode(self, xdpi, ydpi, despeckle=False):
        head = bytes([(self.width - 1) & 0xFF, (self.width - 1) >> 8, (self.height - 1) & 0xFF, (self.height - 1) >> 8,
                      DPI[xdpi] | DPI[ydpi] << 3 | (0x40 if despeckle else 0)])
        bits = [self.ink[y][x] for y in range(self.height) for x in range(self.width)]
        data = bytearray((len(bits) + 7) // 8)
        for i, b in enumerate(bits):
            if b:
                data[i // 8] |= 0x80 >> (i % 8)
        return head + bytes(data)


def paragraph(page, x, y, width, lines, pitch=22, lean=0.0, size=12):
    for k in range(lines):
        page.letters(x, y + k * pitch, width, lean, size)


seeds = {}
p = Page(300, 160)
paragraph(p, 10, 20, 280, 6)
seeds["paragraph"] = p.encode(300, 300)
seeds["paragraph_without_resolution"] = p.encode(0, 0)
seeds["paragraph_dots_cleaned"] = p.encode(300, 300, True)
p = Page(300, 80)
paragraph(p, 10, 20, 280, 3, pitch=11, size=6)
seeds["fax_rows"] = p.encode(200, 100)
p = Page(150, 160)
paragraph(p, 5, 20, 140, 6, size=10)
seeds["fax_columns"] = p.encode(100, 200)
p = Page(500, 200)
paragraph(p, 10, 20, 200, 8)
paragraph(p, 290, 20, 200, 8)
seeds["two_columns"] = p.encode(300, 300)
p = Page(400, 300)
paragraph(p, 10, 20, 150, 4)
p.box(200, 20, 180, 260)
seeds["black_box"] = p.encode(300, 300)
p = Page(320, 160)
paragraph(p, 20, 30, 280, 5)
for x, y, w, h in ((8, 8, 304, 3), (8, 148, 304, 3), (8, 8, 3, 143), (309, 8, 3, 143)):
    p.box(x, y, w, h)
seeds["framed"] = p.encode(300, 300)
p = Page(300, 60)
p.letters(10, 30, 280)
p.box(10, 31, 120, 2)
seeds["underlined"] = p.encode(300, 300)
p = Page(400, 200)
paragraph(p, 10, 30, 380, 7, lean=0.02)
seeds["leaning"] = p.encode(300, 300)
rng = random.Random(5)
p = Page(256, 256)
for _ in range(900):
    p.box(rng.randrange(256), rng.randrange(256), 1 + rng.randrange(3), 1 + rng.randrange(3))
seeds["scattered_dots"] = p.encode(300, 300, True)
p = Page(1, 1)
p.box(0, 0, 1, 1)
seeds["one_pixel"] = p.encode(300, 300)
seeds["blank"] = Page(512, 512).encode(300, 300)
p = Page(200, 60)
paragraph(p, 10, 20, 180, 3, pitch=9, size=5)
seeds["tiny_text"] = p.encode(300, 300)

for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
