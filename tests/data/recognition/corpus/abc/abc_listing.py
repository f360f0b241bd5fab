#!/usr/bin/env python3
"""Lists what every staff of an abc tune prints, in the form of the corpus
listings (listing.ily): "<staff> <what> <measure> <onset> <value>" for every
clef, key, time signature, barline and rest, and the metronome mark of the
Q: field on staff 1 (its beat unit in whole notes and its number, "1/4=132"),
a staff per voice in the order
the voices are defined, the measure counted from 1 in the order engraved (a
pickup is measure 1), the onset in whole notes from the start of the tune.
Each line of a voice is a system: its clef and key (other than none) are
listed again there. A key of sharps and flats together is listed as
"-<flats>+<sharps>". Reads the abc this corpus writes: one tune, notes,
chords, rests, ties, barlines, endings, inline [K:] and [M:] fields.
Written to standard output, unsorted."""
import re
import sys
from fractions import Fraction

MAJOR = {"C": 0, "G": 1, "D": 2, "A": 3, "E": 4, "B": 5, "F#": 6, "C#": 7,
         "F": -1, "Bb": -2, "Eb": -3, "Ab": -4, "Db": -5, "Gb": -6, "Cb": -7}
MODES = {"": 0, "maj": 0, "ion": 0, "m": -3, "min": -3, "aeo": -3, "mix": -1, "dor": -2,
         "phr": -4, "lyd": 1, "loc": -5}
CLEFS = {"treble": "clefs.G", "bass": "clefs.F", "alto": "clefs.C"}
TOKEN = re.compile(r"""
    (?P<field>\[[KMV]:[^\]]*\])
  | (?P<bar>:\|[12]|\|[12]|\[[12]|\|\]|\|\||\|:|:\||::|\|)
  | (?P<chord>\[[^\]]*\])(?P<chordlength>\d*/*\d*)
  | (?P<note>[=^_]*[A-Ga-g][,']*)(?P<notelength>\d*/*\d*)
  | (?P<rest>z)(?P<restlength>\d*/*\d*)
  | (?P<skip>[\s\-])
""", re.VERBOSE)


def fail(message):
    sys.exit(f"abc_listing: {message}")


def length_of(text):
    if not text:
        return Fraction(1)
    m = re.fullmatch(r"(\d*)(/*)(\d*)", text)
    numerator = int(m.group(1)) if m.group(1) else 1
    slashes = len(m.group(2))
    if slashes == 0:
        return Fraction(numerator)
    denominator = int(m.group(3)) if m.group(3) else 2 ** slashes
    return Fraction(numerator, denominator)


def key_value(text):
    """The key of a K: field's text as listed, and its clef if it names one."""
    clef = None
    words = text.split()
    rest = []
    for w in words:
        if w.startswith("clef="):
            clef = w[5:]
        else:
            rest.append(w)
    if not rest:
        return None, clef
    if len(rest) > 1 and rest[1] == "exp":
        flats = sum(1 for w in rest[2:] if w.startswith("_"))
        sharps = sum(1 for w in rest[2:] if w.startswith("^"))
        value = f"-{flats}+{sharps}" if flats and sharps else str(sharps - flats)
        return value, clef
    m = re.fullmatch(r"([A-G][#b]?)(\w*)", rest[0])
    if not m or m.group(1) not in MAJOR:
        fail(f"unknown key {text}")
    mode = (m.group(2) or (rest[1] if len(rest) > 1 else "")).lower()[:3]
    mode = "m" if mode == "m" else mode
    if mode not in MODES:
        fail(f"unknown mode in {text}")
    return str(MAJOR[m.group(1)] + MODES[mode]), clef


class Voice:
    def __init__(self, staff, clef, key, time):
        self.staff = staff
        self.clef = CLEFS[clef]
        self.key = key
        self.time = time
        self.measure = 1
        self.start = Fraction(0)  # onset of the measure
        self.length = Fraction(0)  # of the measure so far
        self.time_listed = False


def main(path):
    lines = []
    unit = Fraction(1, 8)
    time = None
    key = "0"
    voice_clefs = {}
    voices = {}
    order = []
    in_body = False
    current = None

    def out(voice, what, onset, value, measure=None):
        lines.append((voice.staff, what, voice.measure if measure is None else measure, onset, value))

    def voice_named(name):
        if name not in voices:
            order.append(name)
            voices[name] = Voice(len(order), voice_clefs.get(name, "treble"), key, time)
        return voices[name]

    for raw in open(path, encoding="utf-8"):
        line = raw.split("%", 1)[0].rstrip() if not raw.startswith("%%") else ""
        if not line:
            continue
        field = re.fullmatch(r"([A-Za-z]):\s*(.*)", line)
        if field and not in_body:
            name, value = field.groups()
            if name == "L":
                unit = length_of(value.replace("1/", "/")) if value.startswith("1/") else Fraction(value)
            elif name == "M":
                time = value
            elif name == "Q":
                mark = re.search(r"(\d+)/(\d+)\s*=\s*(\d+)", value)
                if mark:
                    beat = Fraction(int(mark.group(1)), int(mark.group(2)))
                    lines.append((1, "tempo", 1, Fraction(0), f"{beat}={mark.group(3)}"))
            elif name == "V":
                words = value.split()
                clef = next((w[5:] for w in words[1:] if w.startswith("clef=")), "treble")
                voice_clefs[words[0]] = clef
                voice_named(words[0])
            elif name == "K":
                key, clef = key_value(value)
                key = key or "0"
                for v in voices.values():
                    v.key = key
                in_body = True
            continue
        if not in_body:
            continue
        body = line
        m = re.match(r"\[V:\s*(\S+)\]", body)
        if m:
            current = voice_named(m.group(1))
            body = body[m.end():]
        elif current is None:
            current = voice_named("1")
        v = current
        # A line is a system: its clef and key printed again.
        out(v, "clef", v.start + v.length, v.clef)
        if v.key != "0":
            out(v, "key", v.start + v.length, v.key)
        if not v.time_listed:
            out(v, "time", v.start, v.time)
            v.time_listed = True
        at = 0
        while at < len(body):
            t = TOKEN.match(body, at)
            if not t:
                fail(f"cannot read {body[at:]!r}")
            at = t.end()
            if t.group("field"):
                name, value = t.group("field")[1], t.group("field")[3:-1].strip()
                if name == "K":
                    new_key, clef = key_value(value)
                    if clef:
                        v.clef = CLEFS[clef]
                        out(v, "clef", v.start + v.length, v.clef)
                    if new_key is not None:
                        v.key = new_key
                        if new_key != "0":
                            out(v, "key", v.start + v.length, new_key)
                elif name == "M":
                    v.time = value
                    out(v, "time", v.start + v.length, value)
            elif t.group("bar"):
                if v.length > 0:
                    v.start += v.length
                    v.length = Fraction(0)
                    v.measure += 1
                    glyph = {"|]": "|.", "||": "||", "|:": ".|:", "::": ":..:"}.get(t.group("bar"), "|")
                    if t.group("bar").startswith(":"):
                        glyph = ":|."
                    out(v, "bar", v.start, glyph)
            elif t.group("chord"):
                v.length += length_of(t.group("chordlength")) * unit
            elif t.group("note"):
                v.length += length_of(t.group("notelength")) * unit
            elif t.group("rest"):
                value = length_of(t.group("restlength")) * unit
                out(v, "rest", v.start + v.length, str(value))
                v.length += value
    for staff, what, measure, onset, value in lines:
        print(f"{staff} {what} {measure} {onset} {value}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: abc_listing.py <tune.abc>")
    main(sys.argv[1])
