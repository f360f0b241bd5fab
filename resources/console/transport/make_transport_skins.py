#!/usr/bin/env python3
"""Makes the Mini Console's pictures, written beside this script.

The drawing helpers and colours are those of the console's skins
(../make_skins.py). Each picture is a 24-bit BMP named after its resource id.
Plain Python, no libraries: run it again after changing a picture and commit
what it writes.

  20782 the bar's background (only its size is used)    219 x 32
  buttons, 29 x 21, normal / pushed per state, disabled:
    Jump to the beginning   20784 / 20785, 234
    Stop                    135 / 20783, lit 20790 / 20791, 233
    Play/Pause              20786 / 20787, paused 20788 / 20789, playing 143 / 142, 236
    Record                  242 / 243, armed 246 / 245, 247
  232 the buttons' mask (white: the bar shows through)    29 x 21
  tempo slider: track 217 (85 x 21), its mask 216 and disabled 238;
                thumb 218 (8 x 21), its mask 220 and disabled 235
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from make_skins import (BLACK, DARK, FACE, FACE_PUSHED, GLYPH, GLYPH_DISABLED, GLYPH_PUSHED, GROOVE,  # noqa: E402
                        GROOVE_LINE, KNOB, KNOB_DARK, KNOB_LIGHT, LIGHT, WHITE, Canvas)

RED = (150, 40, 36)
RED_LIT = (255, 70, 60)
WIDTH, HEIGHT = 29, 21
CORNERS = ((1, 1), (WIDTH - 2, 1), (1, HEIGHT - 2), (WIDTH - 2, HEIGHT - 2))


def write(canvas, resource_id):
    canvas.write_bmp(os.path.join(HERE, "%d.bmp" % resource_id))


def button(glyph, face, colour, raised):
    """A bevelled button with black rounded corners (the mask's white)."""
    c = Canvas(WIDTH, HEIGHT)
    c.bevel(1, 1, WIDTH - 1, HEIGHT - 1, face, raised)
    for x, y in CORNERS:
        c.put(x, y, BLACK)
    shift = 0 if raised else 1  # a pushed button's glyph sinks by a pixel
    glyph(c, 14 + shift, 10 + shift, colour)
    return c


def mask():
    c = Canvas(WIDTH, HEIGHT, WHITE)
    c.fill(1, 1, WIDTH - 1, HEIGHT - 1, BLACK)
    for x, y in CORNERS:
        c.put(x, y, WHITE)
    return c


def sideways(c, tip_x, cy, half, colour, pointing_right):
    """A triangle pointing left or right, its tip at (tip_x, cy)."""
    for column in range(half + 1):
        x = tip_x - column if pointing_right else tip_x + column
        for y in range(cy - column, cy + column + 1):
            c.put(x, y, colour)


def rewind(c, cx, cy, colour):
    c.fill(cx - 7, cy - 5, cx - 5, cy + 6, colour)
    sideways(c, cx - 5, cy, 5, colour, False)
    sideways(c, cx + 1, cy, 5, colour, False)


def stop(c, cx, cy, colour):
    c.fill(cx - 5, cy - 5, cx + 6, cy + 6, colour)


def play(c, cx, cy, colour):
    sideways(c, cx + 4, cy, 6, colour, True)


def pause(c, cx, cy, colour):
    c.fill(cx - 5, cy - 5, cx - 1, cy + 6, colour)
    c.fill(cx + 2, cy - 5, cx + 6, cy + 6, colour)


def record(c, cx, cy, colour):
    for y in range(cy - 6, cy + 7):
        for x in range(cx - 6, cx + 7):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 30:
                c.put(x, y, colour)


def button_set(glyph, normal, pushed, colour, lit=None):
    """The normal and pushed pictures of a state; `lit` colours a state that is on."""
    colour = lit or colour
    write(button(glyph, FACE, colour, True), normal)
    write(button(glyph, FACE_PUSHED, colour if lit else GLYPH_PUSHED, False), pushed)


def track(disabled=False):
    c = Canvas(85, 21, GROOVE)
    line = GLYPH_DISABLED if disabled else LIGHT
    for x in range(3, 82):
        c.put(x, 9, GROOVE_LINE)
        c.put(x, 10, GROOVE_LINE)
        c.put(x, 11, line)
    for y in range(4, 17):  # the centre the thumb springs back to
        c.put(42, y, line)
    return c


def thumb(disabled=False):
    c = Canvas(8, 21, BLACK)
    face = GLYPH_DISABLED if disabled else KNOB
    c.fill(0, 1, 8, 20, face)
    if not disabled:
        for y in range(1, 20):
            c.put(0, y, KNOB_LIGHT)
            c.put(7, y, KNOB_DARK)
        for x in range(8):
            c.put(x, 1, KNOB_LIGHT)
            c.put(x, 19, KNOB_DARK)
    for y in range(5, 16):
        c.put(3, y, DARK)
    return c


def thumb_mask():
    c = Canvas(8, 21, WHITE)
    c.fill(0, 1, 8, 20, BLACK)
    return c


def main():
    write(Canvas(219, 32, FACE), 20782)
    write(mask(), 232)

    button_set(rewind, 20784, 20785, GLYPH)
    write(button(rewind, FACE, GLYPH_DISABLED, True), 234)

    button_set(stop, 135, 20783, GLYPH)
    button_set(stop, 20790, 20791, GLYPH, lit=GLYPH_PUSHED)
    write(button(stop, FACE, GLYPH_DISABLED, True), 233)

    button_set(play, 20786, 20787, GLYPH)
    button_set(play, 20788, 20789, GLYPH, lit=GLYPH_PUSHED)
    button_set(pause, 143, 142, GLYPH, lit=GLYPH_PUSHED)
    write(button(play, FACE, GLYPH_DISABLED, True), 236)

    button_set(record, 242, 243, RED)
    button_set(record, 246, 245, RED, lit=RED_LIT)
    write(button(record, FACE, GLYPH_DISABLED, True), 247)

    write(track(), 217)
    c = Canvas(85, 21, BLACK)
    write(c, 216)  # the whole track is drawn
    write(track(True), 238)
    write(thumb(), 218)
    write(thumb_mask(), 220)
    write(thumb(True), 235)
    return 0


if __name__ == "__main__":
    sys.exit(main())
