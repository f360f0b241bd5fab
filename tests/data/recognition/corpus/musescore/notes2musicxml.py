#!/usr/bin/env python3
"""Writes the MusicXML of a .notes source of the MuseScore pages.

A .notes file holds, a line each:
  title <words>                      the page's title
  tempo <unit> <number> [<words>]    a metronome mark over the first measure
                                     (unit: 2 4 4. 8, a half to an eighth),
                                     after the tempo words when given
  part <name> <clef> [<clef>]        a part with one staff or two (a brace);
                                     clefs: treble, bass, alto
  staff <n> <tokens...>              music of staff n (top down, counted over
                                     all parts), appended to what it holds
Tokens:
  C5/4  F#4/8.  Bb3/16  [C4 E4 G4]/2  note or chord: pitch (sharps #, flats b),
                                     then /value (1 2 4 8 16 32 64) and dots;
                                     without /value the last value again; ~ after
                                     it ties it to the next
  r/8   R                            a rest; R fills the measure
  |  ||  |]  :|                      end of a measure: plain, double, final,
                                     end repeat
  |:                                 the measure after it starts a repeat
  {clef bass}                        a clef change, also inside a measure
  {time 6/8}  {key -2}  {break}      at a measure's start, staff 1 only: a new
                                     time, key (fifths) or system for every staff
A first measure shorter than its time is a pickup.
"""
import sys
from fractions import Fraction
from xml.sax.saxutils import escape

DIVISIONS = 32  # per quarter
STEPS = "CDEFGAB"
SEMITONES = [0, 2, 4, 5, 7, 9, 11]
CLEFS = {"treble": ("G", 2), "bass": ("F", 4), "alto": ("C", 3)}
TYPES = {1: "whole", 2: "half", 4: "quarter", 8: "eighth", 16: "16th", 32: "32nd", 64: "64th"}


def fail(message):
    sys.exit(f"notes2musicxml: {message}")


def parse_pitch(text):
    step = text[0]
    rest = text[1:]
    alter = 0
    while rest and rest[0] in "#b":
        alter += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if step not in STEPS or not rest.lstrip("-").isdigit():
        fail(f"not a pitch: {text}")
    return step, alter, int(rest)


def duration_of(value, dots):
    d = Fraction(1, value)
    part = d
    for _ in range(dots):
        part /= 2
        d += part
    return d  # whole notes


class Measure:
    def __init__(self):
        self.items = []       # ("note", pitches, value, dots, tie) ("rest", value, dots) ("R",) ("clef", name)
        self.bar = "|"
        self.start_repeat = False
        self.time = None
        self.key = None
        self.new_system = False


def read(path):
    title = ""
    tempo = None
    parts = []
    staves = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip() if not line.lstrip().startswith("staff") else line.strip()
        if not line:
            continue
        words = line.split()
        if words[0] == "title":
            title = line[len("title"):].strip()
        elif words[0] == "tempo":
            unit = words[1].rstrip(".") if len(words) > 1 else ""
            if len(words) < 3 or not unit.isdigit() or int(unit) not in TYPES or not words[2].isdigit():
                fail(f"bad tempo line: {line}")
            tempo = (int(words[1].rstrip(".")), words[1].endswith("."), int(words[2]), " ".join(words[3:]))
        elif words[0] == "part":
            parts.append((words[1], words[2:]))
        elif words[0] == "staff":
            staves.setdefault(int(words[1]), []).extend(words[2:])
        else:
            fail(f"{path}:{number}: unknown line")
    return title, tempo, parts, staves


def measures_of(tokens):
    measures = [Measure()]
    value, dots = 4, 0
    i = 0
    # Braced directives may hold a space: join them back.
    joined = []
    while i < len(tokens):
        t = tokens[i]
        if t.startswith("{") and not t.endswith("}"):
            t = t + " " + tokens[i + 1]
            i += 1
        elif t.startswith("[") and not t.endswith("]") and "]" not in t:
            while "]" not in t:
                i += 1
                t = t + " " + tokens[i]
        joined.append(t)
        i += 1
    for t in joined:
        m = measures[-1]
        if t in ("|", "||", "|]", ":|"):
            m.bar = t
            measures.append(Measure())
        elif t == "|:":
            m.start_repeat = True
        elif t.startswith("{"):
            word, arg = t.strip("{}").split(" ", 1) if " " in t else (t.strip("{}"), "")
            if word == "clef":
                m.items.append(("clef", arg))
            elif word == "time":
                m.time = tuple(int(x) for x in arg.split("/"))
            elif word == "key":
                m.key = int(arg)
            elif word == "break":
                m.new_system = True
            else:
                fail(f"unknown directive {t}")
        elif t == "R":
            m.items.append(("R",))
        else:
            tie = t.endswith("~")
            t = t.rstrip("~")
            head, _, length = t.partition("/")
            if length:
                dots = len(length) - len(length.rstrip("."))
                value = int(length.rstrip("."))
            if head == "r":
                m.items.append(("rest", value, dots))
            else:
                pitches = [parse_pitch(p) for p in head.strip("[]").split()]
                m.items.append(("note", pitches, value, dots, tie))
    if not measures[-1].items:
        measures.pop()
    return measures


def main(source, target):
    title, tempo, parts, staves = read(source)
    music = {n: measures_of(tokens) for n, tokens in staves.items()}
    count = len(music[1])
    for n, ms in music.items():
        if len(ms) != count:
            fail(f"staff {n} has {len(ms)} measures, staff 1 {count}")
    # Global signs from staff 1.
    times, keys, breaks, bars, repeats = [], [], [], [], []
    time, key = (4, 4), 0
    for m in music[1]:
        time = m.time or time
        key = m.key if m.key is not None else key
        times.append((time, m.time is not None))
        keys.append((key, m.key is not None))
        breaks.append(m.new_system)
        bars.append(m.bar)
        repeats.append(m.start_repeat)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" '
           '"http://www.musicxml.org/dtds/partwise.dtd">',
           '<score-partwise version="3.1">',
           f'<work><work-title>{escape(title)}</work-title></work>',
           '<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>'
           '<page-layout><page-height>1697</page-height><page-width>1200</page-width>'
           '<page-margins type="both"><left-margin>85</left-margin><right-margin>85</right-margin>'
           '<top-margin>85</top-margin><bottom-margin>85</bottom-margin></page-margins></page-layout></defaults>',
           f'<credit page="1"><credit-type>title</credit-type><credit-words default-x="600" default-y="1600" '
           f'justify="center" valign="top" font-size="20">{escape(title)}</credit-words></credit>',
           '<part-list>']
    for p, (name, _) in enumerate(parts, 1):
        out.append(f'<score-part id="P{p}"><part-name print-object="no">{escape(name)}</part-name>'
                   f'<score-instrument id="P{p}-I1"><instrument-name>{escape(name)}</instrument-name></score-instrument>'
                   f'<midi-instrument id="P{p}-I1"><midi-channel>{p}</midi-channel><midi-program>1</midi-program>'
                   f'</midi-instrument></score-part>')
    out.append('</part-list>')
    has_pickup = lengths_pickup(music, times)
    staff = 0
    for p, (name, clefs) in enumerate(parts, 1):
        numbers = list(range(staff + 1, staff + 1 + len(clefs)))
        tied = {n: set() for n in numbers}  # pitches a tie goes on from
        staff += len(clefs)
        out.append(f'<part id="P{p}">')
        for i in range(count):
            (beats, beat_type), time_shown = times[i]
            measure_length = Fraction(beats, beat_type)
            lengths = []
            for n in numbers:
                length = Fraction(0)
                for item in music[n][i].items:
                    if item[0] == "note":
                        length += duration_of(item[2], item[3])
                    elif item[0] == "rest":
                        length += duration_of(item[1], item[2])
                    elif item[0] == "R":
                        length += measure_length
                lengths.append(length)
            pickup = i == 0 and all(l < measure_length for l in lengths)
            if not pickup and any(l != measure_length for l in lengths):
                fail(f"measure {i + 1}: staves {numbers} hold {lengths}, the time {beats}/{beat_type}")
            implicit = ' implicit="yes"' if pickup else ''
            out.append(f'<measure number="{i if has_pickup else i + 1}"{implicit}>')
            if breaks[i] and i > 0:
                out.append('<print new-system="yes"/>')
            if repeats[i]:
                out.append('<barline location="left"><bar-style>heavy-light</bar-style>'
                           '<repeat direction="forward"/></barline>')
            attributes = []
            if i == 0:
                attributes.append(f'<divisions>{DIVISIONS}</divisions>')
            if i == 0 or keys[i][1]:
                if i > 0 and keys[i][0] == 0:
                    attributes.append(f'<key><cancel>{keys[i - 1][0]}</cancel><fifths>0</fifths></key>')
                else:
                    attributes.append(f'<key><fifths>{keys[i][0]}</fifths></key>')
            if i == 0 or time_shown:
                attributes.append(f'<time><beats>{beats}</beats><beat-type>{beat_type}</beat-type></time>')
            if i == 0:
                if len(numbers) > 1:
                    attributes.append(f'<staves>{len(numbers)}</staves>')
                for s, clef in enumerate(clefs, 1):
                    sign, line = CLEFS[clef]
                    attributes.append(f'<clef number="{s}"><sign>{sign}</sign><line>{line}</line></clef>')
            if attributes:
                out.append('<attributes>' + ''.join(attributes) + '</attributes>')
            if tempo and p == 1 and i == 0:
                out.append(tempo_xml(*tempo))
            for s, n in enumerate(numbers, 1):
                if s > 1:
                    out.append(f'<backup><duration>{int(lengths[s - 2] * 4 * DIVISIONS)}</duration></backup>')
                for item in music[n][i].items:
                    out.extend(note_xml(item, s, measure_length, len(numbers) > 1, tied[n]))
            bar = bars[i]
            if bar == "||":
                out.append('<barline location="right"><bar-style>light-light</bar-style></barline>')
            elif bar == "|]":
                out.append('<barline location="right"><bar-style>light-heavy</bar-style></barline>')
            elif bar == ":|":
                out.append('<barline location="right"><bar-style>light-heavy</bar-style>'
                           '<repeat direction="backward"/></barline>')
            out.append('</measure>')
        out.append('</part>')
    out.append('</score-partwise>')
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def tempo_xml(value, dotted, number, words):
    """The metronome mark (after its words) over the first staff, and the
    tempo it plays in quarters per minute."""
    types = [f'<direction-type><words font-weight="bold">{escape(words)}</words></direction-type>'] if words else []
    dot = "<beat-unit-dot/>" if dotted else ""
    types.append(f'<direction-type><metronome parentheses="no"><beat-unit>{TYPES[value]}</beat-unit>{dot}'
                 f'<per-minute>{number}</per-minute></metronome></direction-type>')
    quarters = Fraction(4, value) * (Fraction(3, 2) if dotted else 1) * number
    return (f'<direction placement="above">{"".join(types)}<staff>1</staff>'
            f'<sound tempo="{float(quarters):g}"/></direction>')


def lengths_pickup(music, times):
    first = music[1][0]
    (beats, beat_type), _ = times[0]
    length = Fraction(0)
    for item in first.items:
        if item[0] == "note":
            length += duration_of(item[2], item[3])
        elif item[0] == "rest":
            length += duration_of(item[1], item[2])
        elif item[0] == "R":
            return False
    return length < Fraction(beats, beat_type)


def note_xml(item, staff, measure_length, several, tied):
    staff_xml = f'<staff>{staff}</staff>' if several else ''
    if item[0] == "clef":
        sign, line = CLEFS[item[1]]
        return [f'<attributes><clef number="{staff}"><sign>{sign}</sign><line>{line}</line></clef></attributes>']
    if item[0] == "R":
        return [f'<note><rest measure="yes"/><duration>{int(measure_length * 4 * DIVISIONS)}</duration>'
                f'<voice>1</voice>{staff_xml}</note>']
    if item[0] == "rest":
        _, value, dots = item
        d = int(duration_of(value, dots) * 4 * DIVISIONS)
        return [f'<note><rest/><duration>{d}</duration><voice>1</voice><type>{TYPES[value]}</type>'
                + '<dot/>' * dots + f'{staff_xml}</note>']
    _, pitches, value, dots, tie = item
    d = int(duration_of(value, dots) * 4 * DIVISIONS)
    lines = []
    ends = set(tied)
    tied.clear()
    for k, (step, alter, octave) in enumerate(pitches):
        alter_xml = f'<alter>{alter}</alter>' if alter else ''
        stop = (step, alter, octave) in ends
        tie_xml = ('<tie type="stop"/>' if stop else '') + ('<tie type="start"/>' if tie else '')
        tied_xml = ('<tied type="stop"/>' if stop else '') + ('<tied type="start"/>' if tie else '')
        tied_xml = f'<notations>{tied_xml}</notations>' if tied_xml else ''
        if tie:
            tied.add((step, alter, octave))
        lines.append(f'<note>{"<chord/>" if k else ""}<pitch><step>{step}</step>{alter_xml}<octave>{octave}</octave>'
                     f'</pitch><duration>{d}</duration>{tie_xml}<voice>1</voice><type>{TYPES[value]}</type>'
                     + '<dot/>' * dots + f'{staff_xml}{tied_xml}</note>')
    return lines


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: notes2musicxml.py <source.notes> <target.musicxml>")
    main(sys.argv[1], sys.argv[2])
