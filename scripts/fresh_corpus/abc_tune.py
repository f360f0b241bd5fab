"""A generated piece as an ABC tune for abcm2ps: a voice per staff, a line
of every voice per system (abcm2ps breaks systems at the ends of lines)."""
from fractions import Fraction

from composition import STEPS, Chord, ClefChange, displayed_accidentals

UNIT = 32  # L:1/32
KEYS = {0: "C", 1: "G", 2: "D", 3: "A", 4: "E", 5: "B", 6: "F#", 7: "C#", -1: "F", -2: "Bb", -3: "Eb",
        -4: "Ab", -5: "Db", -6: "Gb", -7: "Cb"}
ACCIDENTALS = {-2: "__", -1: "_", 0: "=", 1: "^", 2: "^^"}
PAGES = {"a4": ("21cm", "29.7cm"), "letter": ("21.59cm", "27.94cm")}
SCALES = [0.6, 0.65, 0.7, 0.75, 0.8]


def pitch_text(pitch, shown):
    diatonic, _ = pitch
    octave = diatonic // 7
    letter = STEPS[diatonic % 7]
    if octave >= 5:
        text = letter.lower() + "'" * (octave - 5)
    else:
        text = letter + "," * (4 - octave)
    return (ACCIDENTALS[shown] if shown is not None else "") + text


def length_text(chord):
    length = Fraction(UNIT, chord.value)
    if chord.dots:
        length = length * (2 - Fraction(1, 2 ** chord.dots))
    return "" if length == 1 else str(length) if length.denominator == 1 else f"{length.numerator}/{length.denominator}"


def time_text(time):
    beats, kind, symbol = time
    return {"common": "C", "cut": "C|"}.get(symbol, f"{beats}/{kind}")


def beat_of(time):
    beats, kind, _ = time
    if kind == 8 and beats % 3 == 0:
        return Fraction(3, 8)
    return Fraction(1, kind) if kind != 8 else Fraction(1, 4)


def chord_text(item, marks):
    """A note or chord: its accidentals as the piece shows them, a courtesy
    one written out (abcm2ps prints what is written; it has no accidental
    in parentheses, so both kinds print plain)."""
    heads = []
    for index, pitch in enumerate(item.pitches):
        mark = marks[index]
        if mark is None and index in item.courtesy:
            mark = pitch[1]
        heads.append(pitch_text(pitch, mark))
    return (heads[0] if len(heads) == 1 else "[" + "".join(heads) + "]") + length_text(item)


def voice_text(piece, s, m, items, shown, voice, clef):
    """The ABC of one voice of a staff's measure and the clef in force after it."""
    parts = []
    beat = beat_of(piece.time_at(m))
    at = Fraction(0)
    token = ""
    for i, item in enumerate(items):
        if isinstance(item, ClefChange):
            clef = item.clef
            if token:
                parts.append(token)
                token = ""
            parts.append(f"[K:clef={clef}]")
            continue
        if at % beat == 0 and token:
            parts.append(token)
            token = ""
        text = ""
        if item.grace:
            # Grace notes first, so that what follows belongs to the note.
            text += "{" + ("/" if item.grace_slash else "") + "".join(pitch_text(p, None) for p in item.grace) + "}"
        if item.dynamic:
            text += f"!{item.dynamic}!"
        if item.hairpin == "<":
            text += "!<(!"
        elif item.hairpin == ">":
            text += "!>(!"
        elif item.hairpin == "!":
            text += "!<)!" if _open_hairpin(piece, s, m, i) == "<" else "!>)!"
        if item.triplet == 1:
            text += "(3"
        if item.slur == 1:
            text += "("
        if item.measure_rest:
            text += "Z"
        elif item.is_rest():
            text += "z" + length_text(item)
        else:
            text += chord_text(item, shown[(m, voice, i)])
            if item.tie:
                text += "-"
        if item.slur == 2:
            text += ")"
        if item.value <= 4 or item.is_rest():
            if token:
                parts.append(token)
            parts.append(text)
            token = ""
        else:
            token += text
        at += item.duration
    if token:
        parts.append(token)
    return parts, clef


def measure_text(piece, s, m, shown, clef):
    """The ABC of a staff's measure and the clef in force after it: a second
    voice follows the first as an overlay (&), its stems down."""
    measure = piece.measures[m]
    parts = []
    if measure.time is not None and m > 0:
        parts.append(f"[M:{time_text(measure.time)}]")
    if measure.key is not None and m > 0:
        # The clef in force stays: naming it again would print it again.
        parts.append(f"[K:{KEYS[measure.key]}]")
    first, clef = voice_text(piece, s, m, piece.music[s][m], shown, 1, clef)
    parts += first
    if piece.second_voice[s][m]:
        second, _ = voice_text(piece, s, m, piece.second_voice[s][m], shown, 2, clef)
        parts += ["&"] + second
    return " ".join(parts), clef


def _open_hairpin(piece, s, m, i):
    kind = "<"
    for mm in range(m + 1):
        for ii, item in enumerate(piece.music[s][mm]):
            if mm == m and ii >= i:
                break
            if isinstance(item, Chord) and item.hairpin in ("<", ">"):
                kind = item.hairpin
    return kind


def write(piece):
    width, height = PAGES[piece.page]
    lines = ["X:1", f"T:{piece.title}", f"C:{piece.composer}", f"%%pagewidth {width}", f"%%pageheight {height}",
             f"%%scale {SCALES[piece.staff_size]}", "%%maxshrink 1", "%%measurenb 0", f"L:1/{UNIT}",
             f"M:{time_text(piece.measures[0].time)}", f'Q:"{piece.tempo_word}" 1/4={piece.bpm}']
    # %%score: brackets and braces of the groups, barlines through each group.
    groups = {first: (kind, last) for kind, first, last in piece.groups}
    score = []
    s = 0
    while s < len(piece.staves):
        if s in groups:
            kind, last = groups[s]
            inner = " | ".join(str(v + 1) for v in range(s, last + 1))
            score.append(("{" if kind == "brace" else "[") + inner + ("}" if kind == "brace" else "]"))
            s = last + 1
        else:
            score.append(str(s + 1))
            s += 1
    lines.append("%%score " + " ".join(score))
    for s, staff in enumerate(piece.staves):
        name = f' name="{staff.name}"' if staff.name else ""
        lines.append(f"V:{s + 1} clef={staff.clef}{name}")
    lines.append(f"K:{KEYS[piece.measures[0].key]}")
    shown = [displayed_accidentals(piece, s) for s in range(len(piece.staves))]
    systems = []
    for m, measure in enumerate(piece.measures):
        if m == 0 or measure.system_start:
            systems.append([])
        systems[-1].append(m)
    clefs = [staff.clef for staff in piece.staves]
    for system in systems:
        for s in range(len(piece.staves)):
            bars = []
            words = []
            for m in system:
                measure = piece.measures[m]
                text, clefs[s] = measure_text(piece, s, m, shown[s], clefs[s])
                opening = "|: " if measure.start_repeat and m == system[0] else ""
                if measure.ending:
                    opening += f"[{measure.ending} "
                if measure.end_repeat:
                    closing = " :|"
                elif measure.final:
                    closing = " |]"
                elif m + 1 < len(piece.measures) and piece.measures[m + 1].start_repeat and m != system[-1]:
                    closing = " |:"
                else:
                    closing = " |"
                bars.append(opening + text + closing)
                if s == 0:
                    tied = False
                    for i, item in enumerate(piece.music[s][m]):
                        if isinstance(item, Chord) and not item.is_rest():
                            words.append(item.lyric if item.lyric else "*")
            lines.append(f"[V:{s + 1}] " + " ".join(bars))
            if s == 0 and any(w != "*" for w in words):
                lines.append("w: " + " ".join(words))
    return "\n".join(lines) + "\n"
