"""A generated piece as a LilyPond source: one page, systems broken where the
piece breaks them and nowhere else."""
from fractions import Fraction

from composition import STEPS, Chord, ClefChange, displayed_accidentals, lyric_words

PAPER = {"a4": "a4", "letter": "letter"}
STAFF_SIZES = [15, 16.5, 18, 19.5, 21]
TONICS = {0: "c", 1: "g", 2: "d", 3: "a", 4: "e", 5: "b", 6: "fis", 7: "cis", -1: "f", -2: "bes", -3: "es",
          -4: "as", -5: "des", -6: "ges", -7: "ces"}
ALTERS = {-2: "eses", -1: "es", 0: "", 1: "is", 2: "isis"}


def pitch_name(pitch):
    diatonic, alter = pitch
    step = STEPS[diatonic % 7].lower()
    suffix = ALTERS[alter]
    if step in "ea" and alter < 0:
        suffix = suffix[1:]  # "es", "eses", "as", "ases"
    octave = diatonic // 7
    marks = "'" * (octave - 3) if octave >= 3 else "," * (3 - octave)
    return step + suffix + marks


def duration_text(chord):
    return str(chord.value) + "." * chord.dots


def time_text(time):
    beats, kind, symbol = time
    style = "\\defaultTimeSignature" if symbol else "\\numericTimeSignature"
    return f"{style} \\time {beats}/{kind}"


ACCIDENTAL_MARKS = {"plain": "!", "paren": "?"}


def chord_text(item, marks):
    """A note or chord with what it prints: its accidentals forced where
    the piece shows one (LilyPond prints no fewer), courtesy ones plain (!)
    or in parentheses (?), ties, dynamics, hairpins and slurs."""
    heads = []
    for index, pitch in enumerate(item.pitches):
        head = pitch_name(pitch)
        if marks[index] is not None:
            head += "!"
        elif index in item.courtesy:
            head += ACCIDENTAL_MARKS[item.courtesy[index]]
        heads.append(head)
    text = heads[0] if len(heads) == 1 else "<" + " ".join(heads) + ">"
    text += duration_text(item)
    if item.tie:
        text += "~"
    if item.dynamic:
        text += "\\" + item.dynamic
    if item.hairpin == "<":
        text += "\\<"
    elif item.hairpin == ">":
        text += "\\>"
    elif item.hairpin == "!" and not item.dynamic:
        text += "\\!"
    if item.slur == 1:
        text += "("
    elif item.slur == 2:
        text += ")"
    if item.grace:
        graces = [pitch_name(p) for p in item.grace]
        if item.grace_slash:
            text = f"\\acciaccatura {graces[0]}8 " + text
        else:
            text = "\\grace { " + " ".join(g + ("16" if k == 0 else "") for k, g in enumerate(graces)) + " } " + text
    return text


def voice_text(measure, items, shown, m, voice):
    parts = []
    in_triplet = False
    for i, item in enumerate(items):
        if isinstance(item, ClefChange):
            parts.append(f"\\clef {item.clef}")
            continue
        if item.triplet == 1:
            parts.append("\\tuplet 3/2 {")
            in_triplet = True
        if item.measure_rest:
            parts.append(f"R1*{measure.length.numerator}/{measure.length.denominator}")
        elif item.is_rest():
            parts.append("r" + duration_text(item))
        else:
            parts.append(chord_text(item, shown[(m, voice, i)]))
        if item.triplet == 3 and in_triplet:
            parts.append("}")
            in_triplet = False
    return parts


def staff_text(piece, s):
    shown = displayed_accidentals(piece, s)
    out = []
    for m, measure in enumerate(piece.measures):
        parts = []
        if measure.system_start and m > 0:
            parts.append("\\break")
        if measure.start_repeat:
            parts.append('\\bar ".|:"')
        # Endings are the score's: the top staff sets them.
        if measure.ending and s == 0:
            parts.append(f"\\set Score.repeatCommands = #'({'(volta #f) ' if measure.ending == 2 else ''}"
                         f"(volta \"{measure.ending}.\"))")
        if measure.time is not None:
            parts.append(time_text(measure.time))
        if m == 0 and measure.length != Fraction(measure.time[0], measure.time[1]):
            parts.append(f"\\partial 128*{int(measure.length * 128)}")
        if measure.key is not None:
            parts.append(f"\\key {TONICS[measure.key]} \\major")
        first = voice_text(measure, piece.music[s][m], shown, m, 1)
        if piece.second_voice[s][m]:
            # The first voice goes on in the staff's own voice (its ties,
            # slurs and lyrics with it), the second in a voice of its own.
            second = voice_text(measure, piece.second_voice[s][m], shown, m, 2)
            parts.append("<< { \\voiceOne " + " ".join(first) + " } \\new Voice { \\voiceTwo "
                         + " ".join(second) + " } >> \\oneVoice")
        else:
            parts += first
        if measure.ending == 2 and s == 0:
            parts.append("\\set Score.repeatCommands = #'((volta #f))")
        if measure.end_repeat:
            parts.append('\\bar ":|."')
        elif measure.final:
            parts.append('\\bar "|."')
        parts.append("|")
        out.append(" ".join(parts))
    return "\n    ".join(out)


def lyrics_text(piece):
    return " ".join(lyric_words(piece))


def write(piece):
    lines = [
        '\\version "2.24.0"',
        f"#(set-global-staff-size {STAFF_SIZES[piece.staff_size]})",
        f'\\paper {{ #(set-paper-size "{PAPER[piece.page]}") page-count = 1 ragged-last = ##f'
        ' ragged-last-bottom = ##t print-page-number = ##f }',
        f'\\header {{ title = "{piece.title}" composer = "{piece.composer}" tagline = ##f }}',
        "\\score {",
        "  <<",
    ]
    groups = {first: (kind, last) for kind, first, last in piece.groups}
    closing = {}
    for s, staff in enumerate(piece.staves):
        if s in groups:
            kind, last = groups[s]
            lines.append("  \\new " + ("PianoStaff" if kind == "brace" else "StaffGroup") + " <<")
            closing[last] = closing.get(last, 0) + 1
        name = f' \\with {{ instrumentName = "{staff.name}" }}' if staff.name else ""
        lines.append(f"  \\new Staff = \"s{s}\"{name} {{")
        tempo = f'\\tempo "{piece.tempo_word}" 4 = {piece.bpm} ' if s == 0 else ""
        if s == 0 and lyrics_text(piece):
            # A word under every note a tie does not end: a slur makes no melisma.
            tempo += "\\set melismaBusyProperties = #'(melismaBusy tieMelismaBusy) "
        lines.append(f"    \\clef {staff.clef} {tempo}")
        lines.append("    " + staff_text(piece, s))
        lines.append("  }")
        if s == 0 and lyrics_text(piece):
            lines.append("  \\addlyrics { " + lyrics_text(piece) + " }")
        for _ in range(closing.get(s, 0)):
            lines.append("  >>")
    lines += [
        "  >>",
        "  \\layout {",
        "    \\context { \\Score \\override NonMusicalPaperColumn.line-break-permission = ##f",
        "                \\override NonMusicalPaperColumn.page-break-permission = ##f }",
        "  }",
        "}",
    ]
    return "\n".join(lines) + "\n"
