#!/usr/bin/env python3
"""Reads the printed words of a page from LilyPond's SVG output of it and
writes each with its ink box in page pixels (y downward) for the text
recognition tests.

Every <text> element gives its words, its pen position (the start of its base
line) and its size; the ink box of each word is then taken from the page as
engraved (a raw PBM of the same page at the same resolution). The columns of
ink in the text's band (less the staff lines passing through it) cut the
text into its words, a word ending where a gap of a fifth of the size
begins; a word's box is the box around the ink that touches the band of its
small letters in its columns, with the marks of its own (an i's dot) that lie wholly
between the tops of its capitals and its base line. The script stops when a
word finds no ink or its box is wider than its letters could be, so a box is
always checked against the page's ink once.

Output, one line a word in the order of the SVG: "word <text> <left> <top>
<right> <bottom>" (inclusive pixels).

Usage: text_truth.py page.svg page.pbm dpi > page.words
"""
import html
import re
import sys

import numpy as np


def read_pbm(path):
    data = open(path, "rb").read()
    fields = re.match(rb"P4\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s", data)
    width, height = int(fields.group(1)), int(fields.group(2))
    rows = (width + 7) // 8
    bits = np.frombuffer(data[fields.end():fields.end() + rows * height], dtype=np.uint8).reshape(height, rows)
    return np.unpackbits(bits, axis=1)[:, :width].astype(bool)


def without_long_runs(band, longest):
    """The band with every horizontal run of ink longer than `longest` (a
    staff line passing under a text) cleared."""
    band = band.copy()
    for row in band:
        edges = np.flatnonzero(np.diff(np.concatenate(([0], row.astype(np.int8), [0]))))
        for start, end in zip(edges[0::2], edges[1::2]):
            if end - start > longest:
                row[start:end] = False
    return band


def components(mask):
    """The 8-connected components of a small mask: a list of (rows, columns)."""
    seen = np.zeros(mask.shape, dtype=bool)
    found = []
    for y0, x0 in zip(*np.nonzero(mask)):
        if seen[y0, x0]:
            continue
        seen[y0, x0] = True
        stack, rows, columns = [(y0, x0)], [], []
        while stack:
            y, x = stack.pop()
            rows.append(y)
            columns.append(x)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    v, u = y + dy, x + dx
                    if 0 <= v < mask.shape[0] and 0 <= u < mask.shape[1] and mask[v, u] and not seen[v, u]:
                        seen[v, u] = True
                        stack.append((v, u))
        found.append((np.array(rows), np.array(columns)))
    return found


def word_box(ink, start, end, base, em):
    """The box of the word whose small letters fill columns start..end."""
    top, bottom = max(int(base - 1.1 * em), 0), min(int(base + 0.45 * em), ink.shape[0] - 1)
    left, right = max(start - int(em), 0), min(end + int(em), ink.shape[1] - 1)
    region = without_long_runs(ink[top:bottom + 1, left:right + 1], 2 * em)
    core_top, core_bottom = int(base - 0.45 * em) - top, int(base - 0.05 * em) - top
    marks_top = int(base - 0.85 * em) - top
    boxes = []
    for rows, columns in components(region):
        x0, x1, y0, y1 = columns.min() + left, columns.max() + left, rows.min(), rows.max()
        in_core = (rows >= core_top) & (rows <= core_bottom) & (columns + left >= start) & (columns + left <= end)
        mark = y0 >= marks_top and y1 <= core_bottom and x0 >= start and x1 <= end
        if in_core.any() or mark:
            if y0 == 0 or y1 == region.shape[0] - 1:
                sys.exit("text_truth: a word's ink runs out of its band")
            boxes.append((x0, y0 + top, x1, y1 + top))
    if not boxes:
        return None
    return min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)


def main(svg_path, pbm_path, dpi):
    svg = open(svg_path, encoding="utf-8").read()
    ink = read_pbm(pbm_path)
    head = re.search(r'<svg[^>]*width="([\d.]+)mm"[^>]*viewBox="[-\d.]+ [-\d.]+ ([\d.]+) ([\d.]+)"', svg)
    k = float(head.group(1)) / float(head.group(2)) / 25.4 * dpi  # pixels per SVG unit
    texts = re.finditer(r'<g transform="translate\(([-\d.]+), ([-\d.]+)\)">\s*<text([^>]*)>\s*<tspan>([^<]*)</tspan>', svg)
    for m in texts:
        attrs = dict(re.findall(r'([\w-]+)="([^"]*)"', m.group(3)))
        if attrs.get("text-anchor", "start") != "start":
            sys.exit("text_truth: a text not anchored at its start: " + m.group(4))
        em = float(attrs["font-size"]) * k
        x = float(m.group(1)) * k
        base = float(m.group(2)) * k
        band = without_long_runs(ink[max(int(base - 0.8 * em), 0):int(base + 0.25 * em) + 1], 2 * em)
        columns = band.any(axis=0)
        gap = max(2, int(0.2 * em))
        pen = max(int(x - 0.1 * em), 0)
        first = True
        for word in html.unescape(m.group(4)).split():
            start = pen
            while start < len(columns) and not columns[start]:
                start += 1
            if start >= len(columns) or start - pen > em:
                sys.exit("text_truth: no ink for " + word)
            # The pen may stand inside the first letter: its ink reaching left.
            reach = start - 1
            while first and reach >= 0 and start - reach <= gap:
                if columns[reach]:
                    start = reach
                reach -= 1
            first = False
            end = start
            blank = 0
            while end + 1 < len(columns) and blank < gap:
                end += 1
                blank = 0 if columns[end] else blank + 1
            end -= blank
            box = word_box(ink, start, end, base, em)
            if box is None:
                sys.exit("text_truth: no small letters for " + word)
            left, top, right, bottom = box
            if right - left + 1 > len(word) * em:
                sys.exit("text_truth: too wide a box for " + word)
            print("word %s %d %d %d %d" % (word, left, top, right, bottom))
            pen = end + 1


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
