#!/usr/bin/env python3
"""Packs the built-in guitar-chord library (chords.txt beside this script)
into the byte array the program carries: tools/libraries/DefaultChordBytes.cpp.

The packed form: the chord count (32-bit little-endian), then for each chord
the root and bass bytes, the tonality, extension and augmentation texts each
ending in a NUL, the diagram-size byte (strings in the high nibble, fret rows
including the row above the nut in the low one), the position byte, and one
16-bit little-endian item a string.

Plain Python, no libraries. Run it after changing the table and commit what
it writes; "--check" writes nothing and fails when the committed array is not
what the table packs into (a test runs it so).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join(HERE, "chords.txt")
OUTPUT = os.path.join(ROOT, "tools", "libraries", "DefaultChordBytes.cpp")

LETTERS = "CDEFGAB"
SHARP, FLAT = 0x40, 0x80
DOT, MUTE, BARRE = 0x10, 0x20, 0x80
FRET_ROWS = 5  # four frets and the row above the nut
PRIMARY = 0x80
TEXT_SIZES = {"tonality": 4, "extension": 6, "augmentation": 10}  # with the NUL


def fail(line_number, text):
    sys.exit("chords.txt:%d: %s" % (line_number, text))


def note_byte(name, line_number):
    if name == "-":
        return 0
    if not name or name[0] not in LETTERS or name[1:] not in ("", "#", "b"):
        fail(line_number, "not a note name: " + name)
    code = LETTERS.index(name[0]) + 1
    return code | (SHARP if name.endswith("#") else 0) | (FLAT if name.endswith("b") else 0)


def text_field(value, field, line_number):
    text = "" if value == "-" else value
    if len(text) + 1 > TEXT_SIZES[field]:
        fail(line_number, "the %s \"%s\" is too long" % (field, text))
    return text


def string_items(marks, barre, line_number):
    items = []
    for mark in marks:
        if mark == "x":
            items.append(MUTE)
        elif mark.isdigit() and int(mark) < FRET_ROWS:
            items.append(DOT | int(mark))
        else:
            fail(line_number, "not a string mark: " + mark)
    if barre != "-":
        row, strings = barre.split(":")
        first, last = (int(s) - 1 for s in strings.split("-"))
        if not (0 < int(row) < FRET_ROWS and 0 <= first < last < len(items)):
            fail(line_number, "not a barre: " + barre)
        items[first] |= BARRE | int(row) << 8 | last << 12
    return items


def read_table(path=TABLE):
    """The table's chords as dictionaries, in table order."""
    chords = []
    with open(path, encoding="ascii") as table:
        for line_number, line in enumerate(table, 1):
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) != 9:
                fail(line_number, "nine fields wanted")
            root, tonality, extension, augmentation, bass, position, marks, barre, primary = fields
            if not position.isdigit() or not 1 <= int(position) <= 12:
                fail(line_number, "not a position: " + position)
            if primary not in ("*", "-"):
                fail(line_number, "primary is \"*\" or \"-\"")
            chords.append({
                "root": note_byte(root, line_number),
                "bass": note_byte(bass, line_number),
                "tonality": text_field(tonality, "tonality", line_number),
                "extension": text_field(extension, "extension", line_number),
                "augmentation": text_field(augmentation, "augmentation", line_number),
                "size": len(marks) << 4 | FRET_ROWS,
                "position": int(position) | (PRIMARY if primary == "*" else 0),
                "items": string_items(marks, barre, line_number),
            })
    labels = {}
    for chord in chords:
        label = (chord["root"], chord["tonality"], chord["extension"], chord["augmentation"].lower(), chord["bass"])
        labels[label] = labels.get(label, 0) + (1 if chord["position"] & PRIMARY else 0)
    for label, primaries in labels.items():
        if primaries != 1:
            sys.exit("chords.txt: the label %r has %d primary chords" % (label, primaries))
    return chords


def pack(chords):
    out = bytearray(len(chords).to_bytes(4, "little"))
    for chord in chords:
        out += bytes([chord["root"], chord["bass"]])
        for field in ("tonality", "extension", "augmentation"):
            out += chord[field].encode("ascii") + b"\0"
        out += bytes([chord["size"], chord["position"]])
        for item in chord["items"]:
            out += item.to_bytes(2, "little")
    return bytes(out)


def source(packed, count):
    rows = []
    for at in range(0, len(packed), 16):
        rows.append("    " + ", ".join("0x%02X" % b for b in packed[at:at + 16]) + ",")
    return (
        "// Written by resources/chords/pack_chords.py from resources/chords/chords.txt:\n"
        "// change the table and run the script again.\n"
        "#include \"tools/libraries/DefaultChordBytes.h\"\n"
        "\n"
        "namespace lyr {\n"
        "\n"
        "namespace {\n"
        "\n"
        "// %d chords.\n"
        "constexpr std::uint8_t kPacked[%d] = {\n"
        "%s\n"
        "};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        "std::span<const std::uint8_t> DefaultChordBytes() { return kPacked; }\n"
        "\n"
        "}  // namespace lyr\n" % (count, len(packed), "\n".join(rows)))


def main():
    chords = read_table()
    text = source(pack(chords), len(chords))
    if sys.argv[1:] == ["--check"]:
        with open(OUTPUT, encoding="ascii") as committed:
            if committed.read() != text:
                sys.exit("%s is not what chords.txt packs into: run pack_chords.py" % OUTPUT)
        return
    with open(OUTPUT, "w", encoding="ascii") as out:
        out.write(text)


if __name__ == "__main__":
    main()
