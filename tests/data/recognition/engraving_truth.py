#!/usr/bin/env python3
"""Reads the staves of a page from LilyPond's SVG output of it and writes
them as page pixels at 300 dpi (y downward) for the page-analysis tests.

A staff line is a horizontal <line> longer than ten staff spaces; five of them
one staff space apart with the same ends make a stave. A system is the set of
staves that the thin start bar at their left ends spans (one stave alone has
no start bar and is a system of its own).

With --stems it also writes every stem (a vertical bar 0.13 staff spaces
wide) as "stem <stave> <x> <top> <bottom>", once for each stave whose lines
(widened by two staff spaces) it reaches: a cross-staff stem for both.

With --heads it writes instead, for every stem of a stave, the note heads
on it and the beams at its ends: "chord <stave> <x> <top> <bottom> <end>
<beams> <heads>", end "top", "bottom" or "none" (the end the beams meet),
heads as staff steps (128 the bottom line, one more per line or space up)
each with "f" (filled) or "o" (open), from the highest down; a stem is
written for the one stave nearest to its heads.

With --clefs it writes instead every clef: "clef <stave> <family> <size>
<x> <y>", family G, F or C, size "start" or "change" (the small clef of a
change inside a staff), x the glyph's left edge and y the line the clef marks
(its glyph origin).

Usage: engraving_truth.py [--stems | --heads | --clefs] page.svg > page.staves
"""
import re
import sys

DPI = 300


# The glyphs of filled and open note heads by the start of their outline,
# with their width in staff spaces.
HEADS = {"M218 136c66 0 108 -36 108 -89": ("f", 1.31), "M314 65c0 23 -19 41 -42 41": ("o", 1.38)}
# The clef glyphs by the start of their outline: family and size.
CLEFS = {"M266 -635h-6c-108 0 -195 88": ("G", "start"), "M210 -512h-4c-87 0 -159 72": ("G", "change"),
         "M557 -125c0 28 23 51 51 51": ("F", "start"), "M446 -100c0 23 18 41 41 41": ("F", "change"),
         "M318 0c0 -44 12 -73 45 -73": ("C", "start"), "M265 0c0 -15 -1 -57 33 -57": ("C", "change")}


def main(path, with_stems=False, with_heads=False, with_clefs=False):
    svg = open(path, encoding="utf-8").read()
    head = re.search(r'<svg[^>]*width="([\d.]+)mm"[^>]*height="([\d.]+)mm"[^>]*viewBox="[-\d.]+ [-\d.]+ ([\d.]+) ([\d.]+)"', svg)
    width_mm, height_mm, view_w = float(head.group(1)), float(head.group(2)), float(head.group(3))
    k = width_mm / view_w / 25.4 * DPI  # pixels per SVG unit (one staff space)

    lines, bars, stems, heads, beams, clefs = [], [], [], [], [], []
    for m in re.finditer(r'<g transform="translate\(([-\d.]+), ([-\d.]+)\)">\s*<path transform="scale\([^)]*\)" d="([^"]*)"', svg):
        for start, (kind, width) in HEADS.items():
            if m.group(3).startswith(start):
                heads.append((float(m.group(1)), float(m.group(2)), kind, width))
        for start, (family, size) in CLEFS.items():
            if m.group(3).startswith(start):
                clefs.append((float(m.group(1)), float(m.group(2)), family, size))
    for m in re.finditer(r'<g transform="translate\(([-\d.]+), ([-\d.]+)\)">\s*<polygon[^>]* points="([^"]*)"', svg):
        tx, ty = float(m.group(1)), float(m.group(2))
        v = [float(n) for n in m.group(3).split()]
        xs, ys = [tx + a for a in v[0::2]], [ty + b for b in v[1::2]]
        beams.append((min(xs), max(xs), min(ys), max(ys)))
    for m in re.finditer(r'<g transform="translate\(([-\d.]+), ([-\d.]+)\)">\s*<(line|rect)([^>]*)>', svg):
        tx, ty, kind, attrs = float(m.group(1)), float(m.group(2)), m.group(3), m.group(4)
        a = dict(re.findall(r'([\w-]+)="([^"]*)"', attrs))
        if kind == "line" and a.get("y1") == "0" and a.get("y2") == "0":
            half = float(a["stroke-width"]) / 2  # round caps reach half the stroke past each end
            left, right = tx + float(a["x1"]) - half, tx + float(a["x2"]) + half
            if right - left > 10:
                lines.append((round(left, 3), round(right, 3), ty))
        elif kind == "rect" and abs(float(a["width"]) - 0.16) < 0.01:
            top = ty + float(a["y"])
            bars.append((tx, top, top + float(a["height"])))
        elif kind == "rect" and abs(float(a["width"]) - 0.13) < 0.005:
            top = ty + float(a["y"])
            stems.append((tx + float(a["x"]) + 0.065, top, top + float(a["height"])))

    staves = []
    by_ends = {}
    for left, right, y in lines:
        by_ends.setdefault((left, right), []).append(y)
    for (left, right), ys in by_ends.items():
        ys.sort()
        while len(ys) >= 5:
            five, ys = ys[:5], ys[5:]
            if any(abs(b - a - 1) > 0.01 for a, b in zip(five, five[1:])):
                sys.exit(f"{path}: lines at {five} are not a stave")
            staves.append((five[0], left, right, five))
        if ys:
            sys.exit(f"{path}: {len(ys)} staff lines left over")
    staves.sort()

    system = -1
    system_bottom = None
    print(f"# Staves of the page as LilyPond laid it out (from {path.split('/')[-1]}, by")
    print("# engraving_truth.py): page pixels at 300 dpi, y downward. Per stave: its")
    print("# system, the x of the lines' left and right ends, the y of the centres of")
    print("# lines 1 to 5.")
    if with_heads:
        print("# Per stem: its stave, x, top and bottom, the end its beams meet and how")
        print("# many, its heads as staff steps with f (filled) or o (open).")
    print(f"size {round(width_mm / 25.4 * DPI)} {round(height_mm / 25.4 * DPI)}")
    for top, left, right, ys in staves:
        if system_bottom is None or top > system_bottom:
            system += 1
            system_bottom = ys[-1]
            for bx, btop, bbottom in bars:
                if abs(bx - left) < 1 and btop <= top + 0.1 and bbottom >= ys[-1] - 0.1:
                    system_bottom = max(system_bottom, bbottom)
        cells = [left, right] + ys
        print(f"stave {system} " + " ".join(f"{v * k:.1f}" for v in cells))
    if with_heads:
        # A stem belongs to the stave nearest to its heads: the staves of a
        # system lie closer together than a stem with ledger lines reaches.
        def nearest(on):
            middle = sum(y for y, kind in on) / len(on)
            return min(range(len(staves)), key=lambda i: abs(staves[i][3][2] - middle))

        for index, (top, left, right, ys) in enumerate(staves):
            for x, stem_top, stem_bottom in sorted(stems):
                if not (left <= x <= right and stem_top <= ys[-1] + 6 and stem_bottom >= ys[0] - 6):
                    continue
                on = [(y, kind) for hx, y, kind, width in heads
                      if hx - 0.1 <= x <= hx + width + 0.1 and stem_top - 0.6 <= y <= stem_bottom + 0.6]
                if on and nearest(on) != index:
                    continue
                steps = sorted(((136 - round((y - ys[0]) * 2), kind) for y, kind in on), reverse=True)
                met = [b for b in beams if b[0] - 0.1 <= x <= b[1] + 0.1 and b[2] <= stem_bottom + 0.1 and b[3] >= stem_top - 0.1]
                end = "none"
                if met:
                    middle = sum(b[2] + b[3] for b in met) / (2 * len(met))
                    end = "top" if middle - stem_top < stem_bottom - middle else "bottom"
                print(f"chord {index} {x * k:.1f} {stem_top * k:.1f} {stem_bottom * k:.1f} {end} {len(met)} "
                      + " ".join(f"{step}{kind}" for step, kind in steps))
    if with_clefs:
        for x, y, family, size in sorted(clefs, key=lambda c: (c[1], c[0])):
            index = min(range(len(staves)), key=lambda i: abs(staves[i][3][2] - y))
            print(f"clef {index} {family} {size} {x * k:.1f} {y * k:.1f}")
    if with_stems:
        for index, (top, left, right, ys) in enumerate(staves):
            for x, stem_top, stem_bottom in sorted(stems):
                if left <= x <= right and stem_top <= ys[-1] + 2 and stem_bottom >= ys[0] - 2:
                    print(f"stem {index} {x * k:.1f} {stem_top * k:.1f} {stem_bottom * k:.1f}")


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a not in ("--stems", "--heads", "--clefs")]
    main(args[0], "--stems" in sys.argv[1:], "--heads" in sys.argv[1:], "--clefs" in sys.argv[1:])
