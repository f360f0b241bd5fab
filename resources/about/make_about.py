#!/usr/bin/env python3
"""Makes the About box's pictures and sound, written beside this script.

Plain Python over the console skins' canvas (resources/console/make_skins.py): run it again after changing a picture and commit
what it writes. Pictures are 24-bit BMPs named after their resource id.

  196  the logo                                   256 x 72
  198  the About box's picture: a keyboard        194 x 75
  259  the step-time keypad (regions as keys)     300 x 236
  200  the About sound: a short chime (WAVE, 16-bit mono, 22,050 Hz)
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "console"))

from make_skins import Canvas as SkinCanvas  # noqa: E402

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
PAPER = (250, 247, 238)
INK = (32, 36, 64)
ACCENT = (150, 40, 48)
FACE = (212, 208, 200)  # the 3-D face colour of the dialogs
KEY = (226, 224, 218)
KEY_EDGE = (96, 96, 96)
LABEL = (20, 20, 20)

# A 5 x 7 font for the letters and signs the pictures use.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    "*": ["00000", "10101", "01110", "11111", "01110", "10101", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "<": ["00010", "00100", "01000", "10000", "01000", "00100", "00010"],
    ">": ["01000", "00100", "00010", "00001", "00010", "00100", "01000"],
    "^": ["00100", "01010", "10001", "00000", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


class Canvas(SkinCanvas):
    """The console skins' canvas with a frame and the 5 x 7 font."""

    def frame(self, left, top, right, bottom, colour):
        for x in range(left, right):
            self.put(x, top, colour)
            self.put(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.put(left, y, colour)
            self.put(right - 1, y, colour)

    def text(self, x, y, string, colour, scale=1):
        for ch in string:
            glyph = FONT[ch]
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour)
            x += 6 * scale
        return x

    def save(self, name):
        self.write_bmp(os.path.join(HERE, name))


def logo():
    """The program's name over a five-line staff with a note on it."""
    c = Canvas(256, 72, FACE)
    for line in range(5):
        c.fill(8, 46 + line * 4, 248, 47 + line * 4, INK)
    # a quarter note head and stem on the staff
    for dy in range(-3, 4):
        half = int(math.sqrt(max(0.0, 12.25 - dy * dy)) * 1.4)
        c.fill(224 - half, 56 + dy, 224 + half + 1, 57 + dy, ACCENT)
    c.fill(228, 36, 230, 57, ACCENT)
    c.text(12, 8, "LYRANDELLE", INK, scale=4)
    return c


def keyboard():
    """Two octaves of a piano keyboard."""
    c = Canvas(194, 75, FACE)
    keys = 14
    width = 13
    left = (194 - keys * width) // 2
    for k in range(keys):
        x = left + k * width
        c.fill(x, 6, x + width - 1, 69, WHITE)
        c.frame(x, 6, x + width, 70, KEY_EDGE)
    for k in range(keys - 1):
        if k % 7 in (2, 6):  # no black key between E-F and B-C
            continue
        x = left + (k + 1) * width - 4
        c.fill(x, 6, x + 8, 46, BLACK)
    return c


# The keypad's regions (left, top, right, bottom, label), as the step-time
# keyboard window lays them out; right and bottom lie outside the region.
KEYPAD = [
    (150, 14, 199, 49, "/"), (200, 14, 249, 49, "*"), (250, 14, 298, 49, "-"),
    (101, 50, 149, 99, "7"), (150, 50, 199, 99, "8"), (200, 50, 249, 99, "9"),
    (101, 101, 149, 149, "4"), (150, 101, 199, 149, "5"), (200, 101, 249, 149, "6"),
    (101, 150, 149, 199, "1"), (150, 150, 199, 199, "2"), (200, 150, 249, 199, "3"),
    (101, 200, 199, 234, "0"), (200, 200, 249, 234, "."),
    (8, 53, 37, 80, "<"), (58, 53, 87, 80, ">"), (250, 126, 298, 234, "ENTER"),
    (8, 152, 37, 179, "<"), (58, 152, 87, 179, ">"), (250, 50, 298, 124, "+"),
]


def keypad():
    c = Canvas(300, 236, FACE)
    for left, top, right, bottom, label in KEYPAD:
        c.fill(left + 1, top + 1, right - 1, bottom - 1, KEY)
        c.frame(left + 1, top + 1, right - 1, bottom - 1, KEY_EDGE)
        if label == "ENTER":
            scale = 1
            text = "ENTER"
        else:
            scale = 2
            text = label
        width = len(text) * 6 * scale - scale
        c.text((left + right - width) // 2, (top + bottom - 7 * scale) // 2, text, LABEL, scale)
    # Shift marks beside the lower pair of arrows
    c.text(40, 185, "^", ACCENT, 2)
    return c


def chime():
    """Two soft bell tones, a fifth apart, fading out."""
    rate = 22050
    length = int(rate * 0.7)
    samples = []
    for n in range(length):
        t = n / rate
        value = 0.0
        for freq, start in ((659.25, 0.0), (987.77, 0.12)):
            if t >= start:
                u = t - start
                value += math.sin(2 * math.pi * freq * u) * math.exp(-5.0 * u) * min(1.0, u * 200)
        samples.append(int(max(-1.0, min(1.0, value * 0.35)) * 32767))
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(os.path.join(HERE, "200.wav"), "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


if __name__ == "__main__":
    logo().save("196.bmp")
    keyboard().save("198.bmp")
    keypad().save("259.bmp")
    chime()
