"""The truth of a generated piece in the corpus format, from the piece alone:
<name>.midi, a Standard MIDI File with a tempo track and then a track per
staff at written pitch (tied notes one note, 384 ticks a quarter, the notes
in the order engraved: repeats are not played), and <name>.listing, a line
"<staff> <what> <measure> <onset> <value>" per clef, key, time, rest and
barline every staff prints and for the metronome mark (clefs and keys again
at every system's start, a key of no accidentals not listed, measures counted
from 1 with a pickup the first, onsets in whole notes).

A staff's second voice adds its notes to the staff's track and its rests to
the staff's listing. Grace notes are in neither: they take no time of the
measure's (the measure's notes lie end to end without them, as recognition
lays them), and the rendering of a score plays a grace note by taking time
from a note beside it, so a grace note read would be counted against the
notes it borrows from. A grace note read as a note of its own is an extra
note; one not read costs nothing; a main note stays whole in the truth.

The words an engraving prints go beside its page, <page>.words (words_text):
a line per kind, the kind and then its words as printed ("title Air for
Two", "composer Mira Holst", "tempo Con moto", "lyrics sing the ..."); the
metronome mark's number, instrument names and dynamics are not among them.
The engravers print the texts as written (no capitals added, LilyPond's
and abcm2ps's title and MuseScore's tempo text alike), and a lyric word is
one syllable under one note, so the words are the piece's own."""
from fractions import Fraction
import struct

from composition import CLEF_FAMILY, Chord, ClefChange, lyric_words, midi_key

DIVISION = 384  # ticks a quarter


def staff_notes(piece, staff):
    """(MIDI key, onset, duration) of every note of a staff, tied notes joined,
    in whole notes from the piece's start."""
    notes = []
    open_ties = {}  # pitch -> index in notes of the note a tie continues
    start = Fraction(0)
    for m, items in enumerate(piece.music[staff]):
        at = start
        for item in items:
            if not isinstance(item, Chord):
                continue
            if not item.is_rest():
                continuing = {}
                for pitch in item.pitches:
                    key = midi_key(pitch)
                    if key in open_ties:
                        index = open_ties[key]
                        p, onset, duration = notes[index]
                        notes[index] = (p, onset, duration + item.duration)
                    else:
                        index = len(notes)
                        notes.append((key, at, item.duration))
                    if item.tie:
                        continuing[key] = index
                open_ties = continuing
            else:
                open_ties = {}
            at += item.duration
        start += piece.measures[m].length
    # The second voice: no ties, notes end to end from each measure's start.
    start = Fraction(0)
    for m, measure in enumerate(piece.measures):
        at = start
        for item in piece.second_voice[staff][m] if piece.second_voice else []:
            notes += [(midi_key(pitch), at, item.duration) for pitch in item.pitches]
            at += item.duration
        start += measure.length
    return sorted(notes, key=lambda n: (n[1], n[0]))


def listing_lines(piece):
    # The metronome mark over the first measure, its beat a quarter.
    lines = {(1, "tempo", 1, Fraction(0), f"1/4={piece.bpm}")}
    for s, staff in enumerate(piece.staves):
        number_of_staff = s + 1
        clef = staff.clef
        start = Fraction(0)
        fifths = 0
        for m, measure in enumerate(piece.measures):
            number = m + 1
            if measure.key is not None:
                fifths = measure.key
                if fifths != 0:
                    lines.add((number_of_staff, "key", number, start, str(fifths)))
            if measure.time is not None:
                lines.add((number_of_staff, "time", number, start, f"{measure.time[0]}/{measure.time[1]}"))
            items = piece.music[s][m]
            at = start
            for i, item in enumerate(items):
                if isinstance(item, ClefChange):
                    clef = item.clef
                    lines.add((number_of_staff, "clef", number, at, "clefs." + CLEF_FAMILY[clef]))
                elif item.is_rest():
                    value = measure.length if item.measure_rest else item.duration
                    lines.add((number_of_staff, "rest", number, at, str(value)))
                    at += item.duration
                else:
                    at += item.duration
            at = start
            for item in piece.second_voice[s][m] if piece.second_voice else []:
                if item.is_rest():
                    lines.add((number_of_staff, "rest", number, at, str(item.duration)))
                at += item.duration
            if measure.system_start or m == 0:
                opening = staff.clef if m == 0 else opening_clef
                if items and isinstance(items[0], ClefChange):
                    opening = items[0].clef
                lines.add((number_of_staff, "clef", number, start, "clefs." + CLEF_FAMILY[opening]))
                if fifths != 0:
                    lines.add((number_of_staff, "key", number, start, str(fifths)))
            opening_clef = clef
            start += measure.length
            glyph = "|." if measure.final else ":|." if measure.end_repeat else "|"
            lines.add((number_of_staff, "bar", number + 1, start, glyph))
    return sorted(lines, key=lambda l: (l[0], l[1], l[2], l[3], l[4]))


def listing_text(piece):
    return "".join(f"{s} {what} {number} {onset} {value}\n" for s, what, number, onset, value in listing_lines(piece))


def words_text(piece, lyrics=True):
    """The <page>.words of a page engraved from the piece; `lyrics` False for
    an engraver that leaves the lyrics out (PMX)."""
    kinds = [("title", piece.title), ("composer", piece.composer), ("tempo", piece.tempo_word)]
    if lyrics and lyric_words(piece):
        kinds.append(("lyrics", " ".join(lyric_words(piece))))
    return "".join(f"{kind} {' '.join(text.split())}\n" for kind, text in kinds)


def _vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _track(events):
    """events: (tick, order, bytes), sorted into a track chunk with its end."""
    data = b""
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += _vlq(tick - now) + message
        now = tick
    data += _vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def midi_bytes(piece):
    whole = 4 * DIVISION
    tempo = round(60_000_000 / piece.bpm)
    time = piece.measures[0].time
    denominator_power = {1: 0, 2: 1, 4: 2, 8: 3, 16: 4}[time[1]]
    head = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
            (0, 1, b"\xff\x58\x04" + bytes([time[0], denominator_power, 24, 8]))]
    tracks = [_track(head)]
    for s in range(len(piece.staves)):
        channel = s % 9
        events = []
        for key, onset, duration in staff_notes(piece, s):
            on = int(onset * whole)
            off = int((onset + duration) * whole)
            events.append((on, 1, bytes([0x90 | channel, key, 80])))
            events.append((off, 0, bytes([0x80 | channel, key, 0])))
        tracks.append(_track(events))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    return header + b"".join(tracks)
