"""A generated piece as a PMX source for MusiXTeX (pmxab, then etex,
musixflx and etex again): one input block a measure, systems broken where
the piece breaks them (L<n>), the staves entered bottom up, a piano's two
staves one instrument (a brace).

PMX prints the accidentals it is given and no others, so every note
carries the accidental the piece shows (composition.displayed_accidentals)
and its courtesy ones (c: in parentheses). What PMX sets itself: the beams
(by the time; none in 5/4 and 7/8, whose notes keep their flags), the stems
of two voices (the first voice entered, the piece's second, below), a boxed
bar number at each system's start (a pickup counts as bar 1). Slurs,
dynamics, hairpins and lyrics, which change no note, are left out."""
from composition import STEPS, ClefChange, displayed_accidentals, measure_length
from musicxml import parts_of

# A value's PMX digit: 0 whole, 2 half, 4 quarter, 8 eighth, 1 sixteenth, 3 thirty-second, 6 sixty-fourth.
VALUE_DIGITS = {1: "0", 2: "2", 4: "4", 8: "8", 16: "1", 32: "3", 64: "6"}
CLEFS = {"treble": "t", "bass": "b", "alto": "a", "tenor": "n"}
ALTERS = {-2: "ff", -1: "f", 0: "n", 1: "s", 2: "ss"}
MUSIC_SIZES = [16, 16, 20, 20, 20]  # the staff's height in points, by the piece's staff size
# The music's width and height on the page (inside its margins).
AREAS = {"a4": ("170m", "250m"), "letter": ("176m", "235m")}


def meter(time, printed=True):
    """PMX's four meter numbers: logical numerator and value digit, printed
    numerator and denominator (0 6 common time, 0 5 cut time, 0 0 none)."""
    beats, kind, symbol = time
    shown = ("0", "0") if not printed else ("0", "6") if symbol == "common" else ("0", "5") if symbol == "cut" \
        else (str(beats), str(kind))
    return [str(beats), VALUE_DIGITS[kind]] + list(shown)


def pickup_meter(length):
    """A pickup's length as a logical meter: beats of the largest value that counts it."""
    for kind in (4, 8, 16, 32):
        if (length * kind).denominator == 1:
            return [str(int(length * kind)), VALUE_DIGITS[kind]]
    raise ValueError(f"no meter for a pickup of {length}")


def accidental_text(chord, index, marks):
    alter = marks[index] if marks is not None else None
    if alter is not None:
        return ALTERS[alter]
    courtesy = chord.courtesy.get(index)
    if courtesy:
        return ALTERS[chord.pitches[index][1]] + ("c" if courtesy == "paren" else "")
    return ""


def pitch_text(pitch, accidental=""):
    diatonic, _ = pitch
    return STEPS[diatonic % 7].lower() + accidental + str(diatonic // 7)


class VoiceWriter:
    """The PMX of one voice of a staff, measure by measure: ties toggled by
    an ID per head of a chord (t0, t1 ...), as PMX's postscript ties allow."""

    def __init__(self, piece, staff, voice):
        self.piece = piece
        self.staff = staff
        self.voice = voice
        self.shown = displayed_accidentals(piece, staff)
        self.open_ties = {}  # MIDI-independent: (diatonic, alter) -> tie ID

    def measure(self, m, items):
        parts = []
        for i, item in enumerate(items):
            if isinstance(item, ClefChange):
                parts.append("C" + CLEFS[item.clef])
                continue
            if item.measure_rest:
                parts.append("rp")
                self.open_ties = {}
                continue
            value = VALUE_DIGITS[item.value]
            if item.triplet:
                # A triplet's first note carries the value of the three together.
                value = VALUE_DIGITS[item.value // 2] + "x3" if item.triplet == 1 else ""
            dots = "d" * item.dots
            if item.is_rest():
                parts.append("r" + (value if item.triplet else value + dots))
                self.open_ties = {}
                continue
            if item.grace:
                flags = "" if item.grace_slash else "m2"
                slash = "x" if item.grace_slash else ""
                heads = [pitch_text(p) for p in item.grace]
                parts.append(f"G{len(heads) if len(heads) > 1 else ''}{flags}{slash}{heads[0]}")
                parts += heads[1:]
            marks = self.shown.get((m, self.voice, i))
            ties = self.open_ties
            self.open_ties = {}
            for index, pitch in enumerate(item.pitches):
                head = pitch_text(pitch, accidental_text(item, index, marks))
                if index == 0:
                    # The note's value before its octave; a triplet's x3 last.
                    if item.triplet == 1:
                        parts.append(head[0] + value[0] + head[1:] + value[1:])
                    elif item.triplet:
                        parts.append(head)
                    else:
                        parts.append(head[0] + value + head[1:] + dots)
                else:
                    parts.append("z" + head)
                # A tie that ends here, then one that starts here, on this head.
                if pitch in ties:
                    parts.append(f"t{ties[pitch]}")
                if item.tie:
                    tie = len(self.open_ties)
                    self.open_ties[pitch] = tie
                    parts.append(f"t{tie}")
        return parts


def write(piece):
    # Instruments bottom up: a braced pair one instrument of two staves.
    instruments = list(reversed(parts_of(piece)))
    first = piece.measures[0]
    time = first.time
    pickup = first.length != measure_length(time)
    systems = sum(1 for m, measure in enumerate(piece.measures) if m == 0 or measure.system_start)
    logical = pickup_meter(first.length) if pickup else meter(time)[:2]
    lines = [f"% {piece.title}, {piece.composer} (generated, seed {piece.seed})",
             " ".join([str(len(piece.staves)), str(-len(instruments))] + [str(count) for _, count in instruments]
                      + logical + meter(time)[2:] + ["0", str(first.key)]),
             f"1 {systems} {MUSIC_SIZES[piece.staff_size]} 0.12"]
    lines += [piece.staves[s].name or "Piano" for s, _ in instruments]
    lines.append("".join(CLEFS[piece.staves[s].clef] for s in reversed(range(len(piece.staves)))))
    lines.append("./")
    width, height = AREAS[piece.page]
    # Postscript slurs (for ties with IDs), the page's music area, no bar number over every bar.
    lines += ["Ap", f"w{width}", f"h{height}", "Tt", piece.title, "Tc", piece.composer]
    writers = {}
    system = 1
    for m, measure in enumerate(piece.measures):
        block = [f"% measure {m + 1}"]
        if m > 0 and measure.system_start:
            system += 1
            block.append(f"L{system}")
        if m == 1 and pickup and measure.time is None:
            # The pickup had a meter of its own: the piece's meter goes on unprinted.
            block.append("m" + "/".join(meter(time, printed=False)))
        if m > 0 and measure.time is not None:
            block.append("m" + "/".join(meter(measure.time)))
        if m > 0 and measure.key is not None:
            block.append(f"K+0{measure.key:+d}")
        if m == 0:
            block += ["h", f"{piece.tempo_word} \\metron{{\\qu}}{{{piece.bpm}}}"]
        for s in reversed(range(len(piece.staves))):
            voices = [(2, piece.second_voice[s][m])] if piece.second_voice[s][m] else []
            voices.append((1, piece.music[s][m]))
            for k, (voice, items) in enumerate(voices):
                writer = writers.setdefault((s, voice), VoiceWriter(piece, s, voice))
                parts = writer.measure(m, items)
                # Repeats, endings and barlines go with the first voice of the bottom staff.
                # A barline command before the first note sets the barline the
                # measure starts with, after the last the one it ends with; a
                # second ending closes where the next measure starts.
                if s == len(piece.staves) - 1 and k == 0:
                    head = []
                    previous = piece.measures[m - 1] if m > 0 else None
                    if measure.start_repeat:
                        head.append("Rl")
                    elif previous is not None and previous.end_repeat:
                        head.append("Rr")
                    if measure.ending == 2:
                        # The first ending's box closes before the second opens
                        # (MusiXTeX does not close it by itself).
                        head.append("Vb")
                    if measure.ending:
                        head.append(f"V{measure.ending}")
                    elif previous is not None and previous.ending == 2:
                        head.append("Vx")
                    tail = []
                    if measure.final:
                        tail += ["Vx"] if measure.ending == 2 else []
                        tail.append("RD")
                    parts = head + parts + tail
                ending = "//" if k + 1 < len(voices) else "/"
                block.append(" ".join(parts + [ending]))
        lines += block
    return "\n".join(lines) + "\n"
