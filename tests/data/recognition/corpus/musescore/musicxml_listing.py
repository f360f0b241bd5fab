#!/usr/bin/env python3
"""Lists what every staff of a MusicXML score prints, in the form of the
corpus listings (listing.ily): "<staff> <what> <measure> <onset> <value>"
for every clef, key, time signature, barline, rest and metronome mark (its
beat unit in whole notes and its number, "1/4=132", on the part's first
staff), the staff numbered top
down over all parts, the measure counted from 1 in the order engraved (a
pickup is measure 1), the onset in whole notes from the start of the piece.
A clef and a key (other than none) are listed again at every system's start,
where they are printed again; a key of no accidentals is not listed.
Written to standard output, unsorted."""
import sys
import xml.etree.ElementTree as ET
from fractions import Fraction

CLEF_GLYPHS = {"G": "clefs.G", "F": "clefs.F", "C": "clefs.C"}
BARS = {None: "|", "light-light": "||", "light-heavy": "|."}


# A metronome mark's beat unit in whole notes.
BEAT_UNITS = {"whole": Fraction(1), "half": Fraction(1, 2), "quarter": Fraction(1, 4), "eighth": Fraction(1, 8),
              "16th": Fraction(1, 16)}

def main(path):
    root = ET.parse(path).getroot()
    parts = root.findall("part")
    # Systems start where the first part asks for a new one.
    first_measures = parts[0].findall("measure")
    system_starts = {0} | {i for i, m in enumerate(first_measures)
                           if m.find("print") is not None and m.find("print").get("new-system") == "yes"}
    lines = []
    staff_base = 0
    for part in parts:
        measures = part.findall("measure")
        staves = 1
        divisions = 1
        clefs = {}
        fifths = 0
        time = Fraction(1)
        start = Fraction(0)
        for index, measure in enumerate(measures):
            number = index + 1
            # Signs at the measure's start first: those printed at a system's start.
            leading = []
            for child in measure:
                if child.tag in ("note", "backup", "forward"):
                    break
                if child.tag == "attributes":
                    leading.append(child)
            # The clefs in force at the measure's start: those a system
            # starting here prints, whatever changes later in the measure.
            opening_clefs = dict(clefs)
            for attributes in leading:
                if attributes.find("staves") is not None:
                    staves = int(attributes.find("staves").text)
                if attributes.find("divisions") is not None:
                    divisions = int(attributes.find("divisions").text)
                for clef in attributes.findall("clef"):
                    opening_clefs[int(clef.get("number", "1"))] = CLEF_GLYPHS[clef.find("sign").text]
            cursor = Fraction(0)
            length = Fraction(0)
            key_changed = False
            for child in measure:
                if child.tag == "attributes":
                    for clef in child.findall("clef"):
                        staff = int(clef.get("number", "1"))
                        clefs[staff] = CLEF_GLYPHS[clef.find("sign").text]
                        lines.append((staff_base + staff, "clef", number, start + cursor, clefs[staff]))
                    key = child.find("key")
                    if key is not None:
                        fifths = int(key.find("fifths").text)
                        key_changed = True
                    beats = child.find("time")
                    if beats is not None:
                        time = Fraction(int(beats.find("beats").text), int(beats.find("beat-type").text))
                        for staff in range(1, staves + 1):
                            lines.append((staff_base + staff, "time", number, start + cursor,
                                          f"{beats.find('beats').text}/{beats.find('beat-type').text}"))
                elif child.tag == "direction":
                    metronome = child.find("direction-type/metronome")
                    if metronome is not None and metronome.findtext("per-minute"):
                        beat = BEAT_UNITS[metronome.findtext("beat-unit")]
                        if metronome.find("beat-unit-dot") is not None:
                            beat = beat * 3 / 2
                        lines.append((staff_base + 1, "tempo", number, start + cursor,
                                      f"{beat}={metronome.findtext('per-minute').strip()}"))
                elif child.tag == "backup":
                    cursor -= Fraction(int(child.find("duration").text), 4 * divisions)
                elif child.tag == "forward":
                    cursor += Fraction(int(child.find("duration").text), 4 * divisions)
                elif child.tag == "note":
                    duration = Fraction(int(child.find("duration").text), 4 * divisions)
                    if child.find("chord") is not None:
                        continue
                    staff = int(child.findtext("staff", "1"))
                    rest = child.find("rest")
                    if rest is not None:
                        value = time if rest.get("measure") == "yes" else duration
                        lines.append((staff_base + staff, "rest", number, start + cursor, str(value)))
                    cursor += duration
                    length = max(length, cursor)
            if key_changed and fifths != 0:
                for staff in range(1, staves + 1):
                    lines.append((staff_base + staff, "key", number, start, str(fifths)))
            if index in system_starts:
                for staff in range(1, staves + 1):
                    lines.append((staff_base + staff, "clef", number, start, opening_clefs[staff]))
                    if fifths != 0:
                        lines.append((staff_base + staff, "key", number, start, str(fifths)))
            start += length
            style = measure.find("barline[@location='right']/bar-style")
            repeat = measure.find("barline[@location='right']/repeat")
            glyph = ":|." if repeat is not None else BARS[style.text if style is not None else None]
            for staff in range(1, staves + 1):
                lines.append((staff_base + staff, "bar", number + 1, start, glyph))
        staff_base += staves
    for staff, what, number, onset, value in lines:
        print(f"{staff} {what} {number} {onset} {value}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: musicxml_listing.py <score.musicxml>")
    main(sys.argv[1])
