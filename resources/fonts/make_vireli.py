#!/usr/bin/env python3
"""Builds the music font Vireli05.ttf from LilyPond's Emmentaler font.

Every printed music symbol of a score has a symbol code 0..138; the notation
layer draws code c as the character byte CHARS[c] of the music font (see
notation/layout/GlyphTables.cpp, which holds the same bytes). This script puts
the matching Emmentaler glyph, or one composed from Emmentaler outlines, at
each of those bytes and writes a TrueType font (quadratic outlines converted
from the CFF curves with fontTools' cu2qu).

Every glyph whose ink is more than 10 % wider, narrower, taller or lower than
the box the metric table gives its code is scaled to that box (see
fit_to_box), so drawn ink, the symbols' rectangles and their hit areas agree.

Scale: the drawing code selects the music font at a point size of
(4 x line spacing x 116) / 10 tenths of a point, converted at 96 pixels per
inch, so the font's em is 6.1867 line spacings and a staff (four spaces) is
0.6466 em. Emmentaler draws a staff of 1000 units (a space is 250).

Beside the table's codes the font holds a few characters the drawing code
uses directly (the `extras` of build()): the beat-unit notes of tempo marks, the dash
around page numbers, the voice buttons' notes and the brace that joins a keyboard's staves (from
Emmentaler's brace font, scaled to 0.9 em so that a font of 10/9 of the
brace's height draws it that high).

Emmentaler is licensed under the SIL Open Font License 1.1 with the Reserved
Font Names "Emmentaler" and "Feta" (see Emmentaler-OFL.txt beside this file);
the font made here is a modified version and carries another name.

Usage: make_vireli.py --source emmentaler-20.otf --brace-source emmentaler-brace.otf
                      --output Vireli05.ttf
"""

import argparse
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Vireli05"
UNITS_PER_EM = 2048
# Staff height in the new font's units: em / 6.1867 spaces x 4 spaces.
STAFF_UNITS = UNITS_PER_EM * 4 * 720 / (46.4 * 96)
SOURCE_STAFF = 1000.0
SCALE = STAFF_UNITS / SOURCE_STAFF
SIDE_MARGIN = 50  # source units after the black box (the advance)

# Symbol code: (character byte, width %, height %) of the staff height.
TABLE = [
    (0x30, 43, 52), (0x31, 28, 53), (0x32, 40, 53), (0x33, 37, 53), (0x34, 39, 53),
    (0x35, 36, 57), (0x36, 41, 53), (0x37, 36, 55), (0x38, 41, 53), (0x39, 40, 53),
    (0x45, 68, 38), (0x44, 43, 27), (0x4F, 34, 29), (0x4D, 30, 25), (0x46, 33, 82),
    (0x47, 32, 85), (0x48, 32, 101), (0x49, 31, 107), (0x4A, 33, 128), (0x54, 32, 72),
    (0x55, 32, 91), (0x56, 32, 107), (0x57, 32, 119), (0x58, 32, 137), (0x6F, 62, 172),
    (0x70, 75, 83), (0x71, 69, 102), (0x6C, 41, 113), (0x6D, 55, 62), (0x6E, 45, 67),
    (0x43, 12, 41), (0x72, 27, 70), (0xA0, 54, 74), (0x73, 35, 35), (0xA1, 62, 43),
    (0x74, 23, 62), (0xA2, 54, 66), (0x75, 42, 62), (0xA3, 68, 66), (0x76, 19, 72),
    (0xA4, 53, 73), (0x6A, 47, 57), (0x6B, 47, 93), (0x62, 45, 45), (0x61, 73, 17),
    (0x63, 73, 17), (0x64, 25, 74), (0x65, 31, 55), (0x66, 36, 63), (0x67, 41, 78),
    (0x68, 42, 93), (0x69, 47, 108), (0x42, 12, 12), (0x50, 37, 5), (0x51, 36, 31),
    (0x52, 36, 31), (0x53, 44, 29), (0x77, 45, 19), (0x78, 45, 31), (0x93, 82, 31),
    (0x94, 57, 31), (0x95, 31, 31), (0x96, 55, 31), (0x97, 53, 38), (0x98, 35, 43),
    (0x99, 55, 43), (0x9A, 75, 43), (0x7E, 49, 65), (0x7C, 47, 27), (0x7A, 48, 27),
    (0x9B, 41, 33), (0x9C, 41, 63), (0x9D, 41, 63), (0x9E, 41, 63), (0x8F, 33, 25),
    (0x90, 33, 37), (0x91, 33, 53), (0x92, 33, 67), (0x26, 21, 25), (0x27, 13, 25),
    (0x28, 21, 25), (0x29, 20, 25), (0x2A, 19, 25), (0x2B, 21, 26), (0x2C, 19, 25),
    (0x2D, 20, 25), (0x2E, 21, 25), (0x2F, 20, 25), (0x5B, 15, 13), (0x3A, 29, 43),
    (0x3B, 31, 35), (0x7B, 153, 19), (0x24, 28, 21), (0x25, 28, 21), (0x5E, 20, 9),
    (0xA5, 13, 36), (0xA6, 17, 18), (0xA7, 12, 31), (0xA8, 21, 31), (0xA9, 9, 36),
    (0xAA, 28, 35), (0xAB, 25, 18), (0xAC, 27, 31), (0xAD, 34, 31), (0xAE, 27, 36),
    (0x81, 66, 66), (0x82, 66, 66), (0x83, 66, 66), (0x84, 66, 66), (0x85, 66, 66),
    (0x86, 66, 66), (0x87, 66, 66), (0x88, 66, 66), (0x89, 66, 66), (0x8A, 66, 66),
    (0x4B, 91, 52), (0x59, 42, 40), (0x7D, 60, 59), (0x8B, 69, 59), (0xB3, 20, 53),
    (0x79, 47, 27), (0xB1, 42, 42), (0xB2, 42, 42), (0x21, 16, 28), (0xB4, 16, 43),
    (0xB5, 16, 46), (0xB6, 16, 43), (0xB7, 16, 46), (0x60, 16, 69), (0xBA, 66, 66),
    (0xBB, 66, 66), (0xBC, 66, 66), (0xBD, 66, 66), (0xBE, 66, 66), (0xBF, 66, 66),
    (0xC0, 66, 66), (0xC1, 66, 66), (0xC2, 66, 66), (0xC3, 66, 66),
]

# Characters outside the table, in notation/layout/GlyphTables.h too: the
# tempo mark's quarter note ('>', also the stem of flagged units and the
# voice buttons' note) and half note ('@'), both stems up; a quarter note
# with its stem down ('?', the second voice of the voice visibility button);
# the page number's dash; the brace.
TEMPO_QUARTER, TEMPO_HALF, STEM_DOWN_QUARTER = 0x3E, 0x40, 0x3F
PAGE_DASH, BRACE = 0xC4, 0xC5
# The tempo notes' stems: as thick as a tenth of the head's width, flush with
# its right edge (the mark places a flag there), three and a half spaces long.
STEM_LENGTH = 875
# The brace of the brace font whose proportions suit a grand staff (about
# fourteen spaces high), and its height in the new font.
BRACE_GLYPH = "brace192"
BRACE_HEIGHT = 0.9 * UNITS_PER_EM

DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


# ---- Drawing helpers (source units, y up, outer contours counter-clockwise
# like the CFF outlines; the conversion reverses them all for TrueType) ----

def draw_glyph(pen, glyphs, name, dx=0.0, dy=0.0, scale=1.0):
    glyphs[name].draw(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))


def polygon(pen, points, clockwise=False):
    area = sum(points[i][0] * points[(i + 1) % len(points)][1] -
               points[(i + 1) % len(points)][0] * points[i][1] for i in range(len(points)))
    if (area < 0) != clockwise:
        points = list(reversed(points))
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def rect(pen, x0, y0, x1, y1, clockwise=False):
    polygon(pen, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], clockwise)


def circle(pen, cx, cy, r, clockwise=False):
    k = 0.5523 * r
    pts = [(cx + r, cy), (cx, cy + r), (cx - r, cy), (cx, cy - r)]
    ctrl = [((cx + r, cy + k), (cx + k, cy + r)), ((cx - k, cy + r), (cx - r, cy + k)),
            ((cx - r, cy - k), (cx - k, cy - r)), ((cx + k, cy - r), (cx + r, cy - k))]
    if not clockwise:
        pen.moveTo(pts[0])
        for i in range(4):
            pen.curveTo(ctrl[i][0], ctrl[i][1], pts[(i + 1) % 4])
    else:
        pen.moveTo(pts[0])
        for i in reversed(range(4)):
            pen.curveTo(ctrl[i][1], ctrl[i][0], pts[i])
    pen.closePath()


def bounds_of(glyphs, draw):
    bp = BoundsPen(glyphs)
    draw(bp)
    return bp.bounds


class Symbol:
    """How one symbol code is drawn: a drawing function in source units and
    whether it is scaled to fit the metric table's box."""

    def __init__(self, draw, fit=None):
        self.draw = draw
        self.fit = fit  # None, "box" (both directions) or "height"


def plain(name):
    return Symbol(lambda pen, g: draw_glyph(pen, g, name))


def fitted(name, how="box"):
    return Symbol(lambda pen, g: draw_glyph(pen, g, name), how)


def in_parentheses(name, fit=None):
    def draw(pen, g):
        x0, _, x1, _ = bounds_of(g, lambda p: draw_glyph(p, g, name))
        gap = 20
        draw_glyph(pen, g, "accidentals.leftparen", dx=x0 - gap - (-37))
        draw_glyph(pen, g, name)
        draw_glyph(pen, g, "accidentals.rightparen", dx=x1 + gap - 37)
    return Symbol(draw, fit)


def letters(word):
    def draw(pen, g):
        x = 0.0
        hmtx = g.hmtx
        for ch in word:
            draw_glyph(pen, g, ch, dx=x)
            x += hmtx[ch][0]
    return Symbol(draw, "box")


def trill_with(accidental):
    def draw(pen, g):
        draw_glyph(pen, g, "scripts.trill")
        if accidental:
            ax0, ay0, ax1, _ = bounds_of(g, lambda p: draw_glyph(p, g, accidental, scale=0.5))
            tx0, _, tx1, ty1 = bounds_of(g, lambda p: draw_glyph(p, g, "scripts.trill"))
            dx = (tx0 + tx1) / 2 - (ax0 + ax1) / 2
            dy = ty1 + 40 - ay0
            draw_glyph(pen, g, accidental, dx=dx, dy=dy, scale=0.5)
    return Symbol(draw, "box")


def repeat_dots():
    def draw(pen, g):
        draw_glyph(pen, g, "dots.dot", dy=56)
        draw_glyph(pen, g, "dots.dot", dy=56 + 298)
    return Symbol(draw)


def tremolo(strokes):
    def draw(pen, g):
        for k in range(strokes):
            y = 140 * k
            polygon(pen, [(0, y), (330, y + 140), (330, y + 250), (0, y + 110)])
    return Symbol(draw)


def grace_flag(flag, slash):
    def draw(pen, g):
        draw_glyph(pen, g, flag)
        draw_glyph(pen, g, slash)
    return Symbol(draw, "box")


def multi_measure_rest():
    def draw(pen, g):
        rect(pen, 0, 32, 1530, 157)
        rect(pen, 0, 0, 28, 190)
        rect(pen, 1502, 0, 1530, 190)
    return Symbol(draw)


def trill_wave():
    # One period plus a sixteenth of the box: the drawing repeats the glyph
    # every 15/16 of its width, so each copy continues the previous wave.
    def draw(pen, g):
        width, period, amp, thick = 200.0, 187.5, 27.5, 35.0
        n = 24
        xs = [width * i / n for i in range(n + 1)]
        mid = [45 + amp * math.sin(2 * math.pi * x / period) for x in xs]
        bottom = [(x, y - thick / 2) for x, y in zip(xs, mid)]
        top = [(x, y + thick / 2) for x, y in zip(xs, mid)]
        polygon(pen, bottom + list(reversed(top)))
    return Symbol(draw)


def arpeggio_wave():
    # Three periods exactly as high as the box: copies stacked at the box
    # height join without a seam.
    def draw(pen, g):
        height, period, amp, thick = 690.0, 230.0, 55.0, 50.0
        n = 60
        ys = [height * i / n for i in range(n + 1)]
        mid = [80 + amp * math.sin(2 * math.pi * y / period) for y in ys]
        right = [(x + thick / 2, y) for x, y in zip(mid, ys)]
        left = [(x - thick / 2, y) for x, y in zip(mid, ys)]
        polygon(pen, right + list(reversed(left)))
    return Symbol(draw)


def number_inside(pen, g, n, cx, cy, height):
    names = [DIGITS[int(c)] for c in str(n)]
    scale = height / 500.0 * (0.8 if len(names) > 1 else 1.0)
    widths = [g.hmtx[name][0] * scale for name in names]
    x = cx - sum(widths) / 2
    for name, w in zip(names, widths):
        draw_glyph(pen, g, name, dx=x, dy=cy - 250 * scale, scale=scale)
        x += w


def circled(n):
    def draw(pen, g):
        circle(pen, 330, 330, 330)
        circle(pen, 330, 330, 290, clockwise=True)
        number_inside(pen, g, n, 330, 330, 360)
    return Symbol(draw)


def boxed(n):
    def draw(pen, g):
        rect(pen, 0, 0, 660, 660)
        rect(pen, 40, 40, 620, 620, clockwise=True)
        number_inside(pen, g, n, 330, 330, 380)
    return Symbol(draw)


def percent_repeat():
    def draw(pen, g):
        polygon(pen, [(0, 0), (150, 0), (690, 590), (540, 590)])
        draw_glyph(pen, g, "dots.dot", dx=60, dy=456)
        draw_glyph(pen, g, "dots.dot", dx=520, dy=136)
    return Symbol(draw)


def note_with_stem(head, stem_up=True):
    """A note with its stem, all its ink above the baseline (the voice
    buttons draw it standing on theirs): stem up with the head on the
    baseline, or stem down ending on it. The stem is flush with the head's
    right edge when up (the tempo mark hangs a flag from its top), its left
    edge when down."""
    def draw(pen, g):
        right = g.hmtx[head][0]
        stem = right / 10.0
        x0, y0, x1, y1 = bounds_of(g, lambda p: draw_glyph(p, g, head))
        middle = (y0 + y1) / 2
        if stem_up:
            draw_glyph(pen, g, head, dy=-y0)
            rect(pen, right - stem, middle - y0, right, middle - y0 + STEM_LENGTH)
        else:
            draw_glyph(pen, g, head, dy=STEM_LENGTH - middle)
            rect(pen, 0, 0, stem, STEM_LENGTH)
    return Symbol(draw)


def page_dash():
    # A bar at half the height of the digits (0 to 500), about as thick as their strokes.
    return Symbol(lambda pen, g: rect(pen, 0, 215, 220, 285))


def small_digit(i):
    return fitted(DIGITS[i], "height")


def recipes():
    r = {}
    for i in range(10):
        r[i] = plain(DIGITS[i])
    r.update({
        10: plain("noteheads.sM1double"), 11: plain("noteheads.s0"),
        12: plain("noteheads.s1"), 13: plain("noteheads.s2"),
    })
    for i in range(5):
        r[14 + i] = plain("flags.u%d" % (3 + i))
        r[19 + i] = plain("flags.d%d" % (3 + i))
    r.update({
        24: plain("clefs.G"), 25: plain("clefs.F"), 26: plain("clefs.C"),
        27: fitted("clefs.G_change"), 28: plain("clefs.F_change"), 29: fitted("clefs.C_change"),
        30: repeat_dots(),
        31: plain("accidentals.sharp"), 32: in_parentheses("accidentals.sharp"),
        33: plain("accidentals.doublesharp"), 34: in_parentheses("accidentals.doublesharp"),
        35: plain("accidentals.flat"), 36: in_parentheses("accidentals.flat"),
        37: plain("accidentals.flatflat"), 38: in_parentheses("accidentals.flatflat"),
        39: plain("accidentals.natural"), 40: in_parentheses("accidentals.natural"),
        41: plain("timesig.C44"), 42: plain("timesig.C22"),
        43: plain("rests.M1o"), 44: plain("rests.0o"), 45: plain("rests.1o"),
        46: plain("rests.2"), 47: plain("rests.3"), 48: plain("rests.4"),
        49: plain("rests.5"), 50: plain("rests.6"), 51: plain("rests.7"),
        52: plain("dots.dot"), 53: plain("scripts.tenuto"),
        54: plain("scripts.umarcato"), 55: plain("scripts.dmarcato"),
        56: plain("scripts.sforzato"), 57: plain("scripts.prall"), 58: plain("scripts.mordent"),
        59: letters("ppp"), 60: letters("pp"), 61: letters("p"), 62: letters("mp"),
        63: letters("mf"), 64: letters("f"), 65: letters("ff"), 66: letters("fff"),
        67: plain("scripts.segno"), 68: fitted("scripts.ufermata"), 69: fitted("scripts.dfermata"),
        70: trill_with(None), 71: trill_with("accidentals.sharp"),
        72: trill_with("accidentals.natural"), 73: trill_with("accidentals.flat"),
    })
    for n in range(1, 5):
        r[73 + n] = tremolo(n)
    for i in range(10):
        r[78 + i] = small_digit(i)
    r.update({
        88: fitted("noteheads.s2"),
        89: grace_flag("flags.u3", "flags.ugrace"), 90: grace_flag("flags.d3", "flags.dgrace"),
        91: multi_measure_rest(),
        92: fitted("brackettips.up"), 93: fitted("brackettips.down"),
        94: trill_wave(),
        95: fitted("accidentals.sharp"), 96: fitted("accidentals.doublesharp"),
        97: fitted("accidentals.flat"), 98: fitted("accidentals.flatflat"),
        99: fitted("accidentals.natural"),
        100: in_parentheses("accidentals.sharp", "box"),
        101: in_parentheses("accidentals.doublesharp", "box"),
        102: in_parentheses("accidentals.flat", "box"),
        103: in_parentheses("accidentals.flatflat", "box"),
        104: in_parentheses("accidentals.natural", "box"),
    })
    for n in range(1, 11):
        r[104 + n] = circled(n)
        r[128 + n] = boxed(n)
    r.update({
        115: plain("pedal.Ped"), 116: plain("pedal.*"), 117: plain("scripts.coda"),
        118: percent_repeat(), 119: plain("clefs.percussion"), 120: plain("scripts.turn"),
        121: plain("scripts.downbow"), 122: plain("scripts.upbow"), 123: plain("scripts.rcomma"),
        124: fitted("flags.u4", "height"), 125: fitted("flags.d4", "height"),
        126: fitted("flags.u5", "height"), 127: fitted("flags.d5", "height"),
        128: arpeggio_wave(),
    })
    return r


# ---- Fitting the table's boxes ----

# How far a glyph's ink may be from its box in the metric table before it is
# scaled; the drawing code places, measures and hit-tests symbols by those
# boxes, so ink and box have to agree.
FIT_TOLERANCE = 0.10
# Where a scaled glyph is brought to: well inside the tolerance, so that
# rounding to pixels keeps it inside too.
FIT_TARGET = 0.05


def fit_to_box(ink_w, ink_h, box_w, box_h):
    """Horizontal and vertical factors that bring ink of ink_w x ink_h to
    within FIT_TOLERANCE of box_w x box_h: (1, 1) when it is already, else
    one factor for both directions when one can do it (the shape is kept),
    else the nearest factor for each."""
    def off(ink, box):
        return abs(ink / box - 1.0)
    if off(ink_w, box_w) <= FIT_TOLERANCE and off(ink_h, box_h) <= FIT_TOLERANCE:
        return 1.0, 1.0
    rw, rh = box_w / ink_w, box_h / ink_h
    lo = max(rw, rh) * (1.0 - FIT_TARGET)
    hi = min(rw, rh) * (1.0 + FIT_TARGET)
    if lo <= hi:
        s = min(max(1.0, lo), hi)
        return s, s
    s = math.sqrt(rw * rh)
    return (min(max(s, rw * (1.0 - FIT_TARGET)), rw * (1.0 + FIT_TARGET)),
            min(max(s, rh * (1.0 - FIT_TARGET)), rh * (1.0 + FIT_TARGET)))


# ---- Character codes ----

def cp1252_code_point(byte):
    """The Unicode character Windows code page 1252 gives a byte (the five
    bytes it leaves undefined map to the C1 control of the same value)."""
    try:
        return ord(bytes([byte]).decode("cp1252"))
    except UnicodeDecodeError:
        return byte


class SourceGlyphs:
    def __init__(self, font):
        self.set = font.getGlyphSet()
        self.hmtx = font["hmtx"]

    def __getitem__(self, name):
        return self.set[name]

    def keys(self):
        return self.set.keys()


def brace_glyph(brace_path):
    """The brace outline in the new font's units: 0.9 em high, its black box
    from x = 0, centred on the baseline."""
    braces = TTFont(brace_path).getGlyphSet()
    x0, y0, x1, y1 = bounds_of(braces, lambda p: braces[BRACE_GLYPH].draw(p))
    scale = BRACE_HEIGHT / (y1 - y0)
    transform = (scale, 0, 0, scale, -x0 * scale, -(y0 + y1) / 2 * scale)
    ttpen = TTGlyphPen(None)
    braces[BRACE_GLYPH].draw(TransformPen(Cu2QuPen(ttpen, 1.0, reverse_direction=True), transform))
    return ttpen.glyph(), int(round((x1 - x0) * scale + SIDE_MARGIN * SCALE))


def build(source_path, brace_path, output_path):
    source = TTFont(source_path)
    g = SourceGlyphs(source)
    table = recipes()
    missing = [c for c in range(len(TABLE)) if c not in table]
    if missing:
        raise SystemExit("no recipe for codes %s" % missing)

    extras = {TEMPO_QUARTER: ("tempoquarter", note_with_stem("noteheads.s2")),
              TEMPO_HALF: ("tempohalf", note_with_stem("noteheads.s1")),
              STEM_DOWN_QUARTER: ("stemdownquarter", note_with_stem("noteheads.s2", stem_up=False)),
              PAGE_DASH: ("pagedash", page_dash())}
    glyph_order = [".notdef", "space"] + ["code%03d" % c for c in range(len(TABLE))]
    glyph_order += [name for name, _ in extras.values()] + ["brace"]
    glyf = {}
    metrics = {}
    cmap = {0x20: "space"}
    y_max, y_min = 0, 0

    ttpen = TTGlyphPen(None)
    pen = Cu2QuPen(ttpen, 1.0, reverse_direction=True)
    rect(pen, 100, 0, 500, 1200)
    rect(pen, 160, 60, 440, 1140, clockwise=True)
    glyf[".notdef"] = ttpen.glyph()
    metrics[".notdef"] = (600, 100)
    glyf["space"] = TTGlyphPen(None).glyph()
    metrics["space"] = (int(round(250 * SCALE)), 0)

    for code, (byte, width, height) in enumerate(TABLE):
        symbol = table[code]
        x0, y0, x1, y1 = bounds_of(g, lambda p: symbol.draw(p, g))
        scale = 1.0
        if symbol.fit == "box":
            scale = min(width * 10.0 / (x1 - x0), height * 10.0 / (y1 - y0))
        elif symbol.fit == "height":
            scale = height * 10.0 / (y1 - y0)
        sx, sy = fit_to_box(scale * (x1 - x0), scale * (y1 - y0), width * 10.0, height * 10.0)
        total_x, total_y = scale * sx * SCALE, scale * sy * SCALE
        # Black box starts at x = 0; the vertical place stays the source's.
        transform = (total_x, 0, 0, total_y, -x0 * total_x, 0)
        ttpen = TTGlyphPen(None)
        symbol.draw(TransformPen(Cu2QuPen(ttpen, 1.0, reverse_direction=True), transform), g)
        name = "code%03d" % code
        glyph = ttpen.glyph()
        glyf[name] = glyph
        advance = int(round((x1 - x0) * total_x + SIDE_MARGIN * SCALE))
        metrics[name] = (advance, 0)
        y_max = max(y_max, y1 * total_y)
        y_min = min(y_min, y0 * total_y)
        for cp in {byte, cp1252_code_point(byte)}:
            cmap[cp] = name

    for byte, (name, symbol) in extras.items():
        x0, y0, x1, y1 = bounds_of(g, lambda p: symbol.draw(p, g))
        transform = (SCALE, 0, 0, SCALE, -x0 * SCALE, 0)
        ttpen = TTGlyphPen(None)
        symbol.draw(TransformPen(Cu2QuPen(ttpen, 1.0, reverse_direction=True), transform), g)
        glyf[name] = ttpen.glyph()
        metrics[name] = (int(round((x1 - x0 + SIDE_MARGIN) * SCALE)), 0)
        y_max = max(y_max, y1 * SCALE)
        y_min = min(y_min, y0 * SCALE)
        for cp in {byte, cp1252_code_point(byte)}:
            cmap[cp] = name
    glyf["brace"], advance = brace_glyph(brace_path)
    metrics["brace"] = (advance, 0)
    y_max = max(y_max, BRACE_HEIGHT / 2)
    y_min = min(y_min, -BRACE_HEIGHT / 2)
    for cp in {BRACE, cp1252_code_point(BRACE)}:
        cmap[cp] = "brace"

    ascent = int(math.ceil(y_max)) + 20
    descent = int(math.ceil(-y_min)) + 20

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyf)
    glyph_table = fb.font["glyf"]
    fb.setupHorizontalMetrics({n: (metrics[n][0], getattr(glyph_table[n], "xMin", 0)) for n in glyph_order})
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupNameTable({
        "copyright": "Glyph outlines: Copyright (c) 1996-2017 The LilyPond authors (Emmentaler).",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + ";Lyrandelle",
        "fullName": FAMILY,
        "psName": FAMILY,
        "version": "Version 5.000",
        "description": "Music symbols for Lyrandelle, made from the Emmentaler font.",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "licenseInfoURL": "https://openfontlicense.org",
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent, fsType=0, achVendID="LYRD")
    fb.setupPost()
    fixed = timestampFromString("Mon Jan  1 00:00:00 2024")
    fb.updateHead(created=fixed, modified=fixed)
    fb.font.recalcTimestamp = False
    fb.save(output_path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="Emmentaler .otf (emmentaler-20.otf)")
    parser.add_argument("--brace-source", required=True, help="Emmentaler's brace font (emmentaler-brace.otf)")
    parser.add_argument("--output", required=True, help="the TrueType font to write")
    args = parser.parse_args(argv)
    build(args.source, args.brace_source, args.output)


if __name__ == "__main__":
    main(sys.argv[1:])
