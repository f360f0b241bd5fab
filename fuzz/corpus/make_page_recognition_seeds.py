#!/usr/bin/env python3
"""Writes the seed inputs of page_recognition_fuzzer: crops of the engraved
pages of tests/data/recognition (a system's staves from the page's left edge,
at most 1024 pixels wide: clef, key, time and the first measures' notes, with
the title or text above where the page has it), a crop halved, a turned
page's crop and a few drawn pages (empty, black, one staff, a staff that
changes its spacing). Each is encoded as the target reads it: width - 1 and
height - 1 in two bytes each, a byte of resolution and options, then the
pixels as run lengths (white and black in turn, from white, a byte each) or
as bits. Reads the TIFF pages through netpbm's tifftopnm."""
import os
import subprocess

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
pages = os.path.join(root, "tests", "data", "recognition")
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_recognition_fuzzer")
os.makedirs(here, exist_ok=True)

DPI = {300: 0, 200: 1, 150: 2, 400: 3, 600: 4, 100: 5, 72: 6, 0: 7}
RUNS, RETRY, TRIPLETS, ENDINGS = 0x08, 0x10, 0x20, 0x40
MOST = 1024


def read_pbm(path):
    """Rows of 0/1 (1 black) of a bilevel TIFF."""
    data = subprocess.run(["tifftopnm", path], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    assert fields[0] == b"P4", path
    width, height = int(fields[1]), int(fields[2])
    stride = (width + 7) // 8
    rows = []
    for y in range(height):
        line = data[at + y * stride:at + (y + 1) * stride]
        rows.append([(line[x // 8] >> (7 - x % 8)) & 1 for x in range(width)])
    return rows


def staff_bands(rows):
    """(top, bottom) of each staff: five rows of long black runs close together."""
    width = len(rows[0])
    lines = [y for y, row in enumerate(rows) if sum(row) > width // 3]
    groups = []
    for y in lines:
        if groups and y - groups[-1][-1] <= 2:
            groups[-1].append(y)
        else:
            groups.append([y])
    centres = [sum(g) // len(g) for g in groups]
    staves = []
    i = 0
    while i + 4 < len(centres):
        gaps = [centres[i + k + 1] - centres[i + k] for k in range(4)]
        if max(gaps) - min(gaps) <= 3 and min(gaps) >= 5:
            staves.append((centres[i], centres[i + 4], gaps[0]))
            i += 5
        else:
            i += 1
    return staves


def crop(rows, top, height, left=0, width=MOST):
    top = max(top, 0)
    return [row[left:left + width] for row in rows[top:top + height]]


def halve(rows):
    """Every 2 x 2 block black when two of its pixels are."""
    out = []
    for y in range(0, len(rows) - 1, 2):
        a, b = rows[y], rows[y + 1]
        out.append([1 if a[x] + a[x + 1] + b[x] + b[x + 1] >= 2 else 0 for x in range(0, len(a) - 1, 2)])
    return out


def encode(rows, dpi, options=RUNS | RETRY | TRIPLETS | ENDINGS):
    height, width = len(rows), len(rows[0])
    head = bytes([(width - 1) & 0xFF, (width - 1) >> 8, (height - 1) & 0xFF, (height - 1) >> 8, DPI[dpi] | options])
    flat = [p for row in rows for p in row]
    if not options & RUNS:
        data = bytearray((len(flat) + 7) // 8)
        for i, p in enumerate(flat):
            if p:
                data[i // 8] |= 0x80 >> (i % 8)
        return head + bytes(data)
    out, colour, at = bytearray(), 0, 0
    while at < len(flat):
        run = 0
        while at < len(flat) and flat[at] == colour and run < 255:
            run, at = run + 1, at + 1
        out.append(run)
        colour ^= 1
    # The page is white past the runs: a last white run is left out.
    if len(out) % 2 == 1:
        out.pop()
    return head + bytes(out)


def system_crop(name, dpi, staves_wanted, left=0, above=2.5, below=1.2):
    rows = read_pbm(os.path.join(pages, name))
    staves = staff_bands(rows)
    first, last = staves[0], staves[min(staves_wanted, len(staves)) - 1]
    space = first[2]
    top = int(first[0] - above * 4 * space)
    bottom = int(last[1] + below * 4 * space)
    return crop(rows, top, min(bottom - top, MOST), left)


seeds = {}
# Systems of the engraved test pages at 300 and 200 dpi.
for name, dpi, staves, label in [
    ("clefs.tif", 300, 1, "clefs_staff"),
    ("key_signatures.tif", 300, 1, "key_signatures_staff"),
    ("time_signatures-200.tif", 200, 1, "time_signatures_staff_200"),
    ("piano_systems.tif", 300, 2, "piano_system"),
    ("string_quartet.tif", 300, 4, "string_quartet_system"),
    ("beam_groups-200.tif", 200, 1, "beam_groups_staff_200"),
    ("chords_accidentals.tif", 300, 1, "chords_accidentals_staff"),
    ("rests.tif", 300, 1, "rests_staff"),
    ("ties_slurs.tif", 300, 1, "ties_slurs_staff"),
    ("dynamics_pedals.tif", 300, 2, "dynamics_pedals_system"),
    ("hairpins_tuplets_endings.tif", 300, 1, "hairpins_tuplets_endings_staff"),
    ("two_voices-200.tif", 200, 1, "two_voices_staff_200"),
    ("alto-clef-musejazz.tif", 300, 1, "alto_clef_musejazz_staff"),
    ("seven-eight-abc.tif", 300, 1, "seven_eight_abc_staff"),
    ("metronome-lily-allegro.tif", 300, 1, "metronome_mark_staff"),
    ("wheel-scan-levelled.tif", 300, 1, "scanned_staff"),
]:
    seeds[label] = encode(system_crop(name, dpi, staves), dpi)
# The title and text above the first system.
seeds["score_texts_top"] = encode(system_crop("score_texts.tif", 300, 1, above=8), 300)
# A system halved (a 150-dpi page), the same as bits, and without a resolution.
quartet = system_crop("string_quartet.tif", 300, 2)
seeds["string_quartet_halved"] = encode(halve(quartet), 150)
seeds["piano_staff_bits"] = encode([row[:512] for row in system_crop("piano_systems.tif", 300, 1)], 300, RETRY)
seeds["clefs_staff_no_resolution"] = encode(system_crop("clefs.tif", 300, 1), 0)
# A page turned a degree: handed back with its skew and read again.
seeds["turned_staff"] = encode(system_crop("marks-200-levelled-1deg.tif", 200, 2), 200)

# Drawn pages.
def blank(width, height, ink=0):
    return [[ink] * width for _ in range(height)]


def staff(rows, top, space, left=20, right=None, thick=1):
    right = right or len(rows[0]) - 20
    for k in range(5):
        for t in range(thick):
            y = top + k * space + t
            for x in range(left, right):
                rows[y][x] = 1
    for y in range(top, top + 4 * space + thick):
        rows[y][left] = rows[y][right - 1] = 1


seeds["one_pixel"] = encode(blank(1, 1), 300)
seeds["white_page"] = encode(blank(400, 300), 300)
seeds["black_page"] = encode(blank(200, 150, 1), 300)
page = blank(600, 160)
staff(page, 50, 12)
seeds["empty_staff"] = encode(page, 300)
# A staff whose line spacing changes halfway along it.
page = blank(800, 200)
staff(page, 60, 12, right=400)
staff(page, 50, 18, left=400)
seeds["staff_spacing_changes"] = encode(page, 300)
# Staves a pixel apart, and staves of the smallest spacing.
page = blank(500, 200)
staff(page, 20, 6)
staff(page, 46, 6)
staff(page, 120, 3, thick=2)
seeds["crowded_staves"] = encode(page, 300)

for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as out:
        out.write(data)
print(f"{len(seeds)} seeds in {here}")
