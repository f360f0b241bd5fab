#!/usr/bin/env python3
"""Writes the seed inputs of instemp_fuzzer: instrument template files as the writer forms them, and broken ones."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "instemp_fuzzer")
os.makedirs(here, exist_ok=True)

def entry(i, name, abbrev, program=0, transposition=0, colour=0):
    return '        %3d, "%s\\0", "%s\\0", %3d, %3d, 0, %3d, "\\000", "\\000", 0,\n' % (
        i, name, abbrev, program, transposition, colour)

def table(entries, word=0, long_word=7):
    return "%d, %d, %d,\n" % (len(entries), word, long_word) + "".join(entry(i, *e) for i, e in enumerate(entries))

seeds = {
    "two_entries": table([("Flute", "Fl.", 73), ("Violin", "Vln.", 40, 0, 255)]),
    "long_name": table([("A name much longer than the field holds", "Abbreviation too long", 1)]),
    "count_zero": "0, 0, 0,\n",
    "count_negative": "-3, 0, 0,\n" + entry(0, "Flute", "Fl."),
    "out_of_sequence": "2, 0, 0,\n" + entry(0, "Flute", "Fl.") + entry(5, "Oboe", "Ob."),
    "no_backslash": '1, 0, 0,\n          0, "Flute", "Fl", 73, 0, 0, 0, "", "", 0,\n',
    "short_file": "3, 1, 2,\n" + entry(0, "Flute", "Fl."),
    "crlf": table([("Horn", "Hn.", 60, -7)]).replace("\n", "\r\n"),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "w", newline="") as f:
        f.write(data)
