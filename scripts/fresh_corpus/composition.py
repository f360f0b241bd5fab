"""Random but plausible one-page pieces for the recognition accuracy corpus.

A piece is made from a seed alone (random.Random(seed)), so the same seed
always gives the same piece on every machine: the writers of this folder turn
it into LilyPond, MusicXML and ABC sources, and truth.py into the corpus
truth (.midi and .listing), never going through an engraver.

What a piece may hold: 1 to 6 staves (a solo line, a piano's braced pair, a
voice or instrument over a piano, string and wind groups in brackets, with
instrument names); treble, bass, alto and tenor clefs, clef changes at a
measure's start and inside a measure; every key from 7 flats to 7 sharps and
key changes (at a system's start or inside one); the times C, cut time, 2/2,
2/4, 3/4, 4/4, 3/8, 6/8, 9/8, 12/8, 5/4 and 7/8 and changes of them; a
pickup; chords and seconds, dotted notes, ties (inside a measure and over a
barline), triplets, accidentals (double ones included), rests of every value
from the whole to the thirty-second and whole-measure rests; slurs, dynamics
and hairpins; a start and an end repeat; a title, a composer, a tempo word
with a metronome mark, lyrics under the top staff; the staff size and the
page (A4 or Letter) vary. Systems are broken where the piece says.

On a share of the pages (FEATURE_SHARE) a piece also holds: a second voice
on a staff (stems down, below the first, whose stems go up), grace notes
(a slashed eighth or one or two sixteenths, in key: they carry no time and
the truth leaves them out), first and second endings after a repeat,
courtesy accidentals (plain or in parentheses) and sixty-fourth notes and
rests. These are drawn from a random stream of their own, so that a piece
without them is the piece its seed always made.
"""
from dataclasses import dataclass, field
from fractions import Fraction
import random

STEPS = "CDEFGAB"
SEMITONES = [0, 2, 4, 5, 7, 9, 11]
SHARP_ORDER = [3, 0, 4, 1, 5, 2, 6]  # F C G D A E B
# The middle line of each clef as a diatonic number (octave * 7 + step).
CLEF_MIDDLE = {"treble": 4 * 7 + 6, "bass": 3 * 7 + 1, "alto": 4 * 7 + 0, "tenor": 3 * 7 + 5}
CLEF_FAMILY = {"treble": "G", "bass": "F", "alto": "C", "tenor": "C"}
# (beats, beat type, printed symbol): "common" C, "cut" the struck C.
TIMES = [(4, 4, "common"), (2, 2, "cut"), (2, 2, None), (2, 4, None), (3, 4, None), (4, 4, None), (3, 8, None),
         (6, 8, None), (9, 8, None), (12, 8, None), (5, 4, None), (7, 8, None)]
TEMPO_WORDS = ["Allegro", "Andante", "Moderato", "Adagio", "Presto", "Largo", "Allegretto", "Vivace", "Lento",
               "Andantino", "Allegro moderato", "Con moto", "Grave", "Maestoso"]
TITLE_WORDS = ["Sonatina", "Prelude", "Dance", "Air", "Song", "March", "Minuet", "Study", "Rondo", "Chorale",
               "Serenade", "Nocturne", "Waltz", "Canon", "Fantasy", "Ballad", "Pastorale", "Caprice", "Elegy"]
TITLE_AFTER = ["in Spring", "for Anna", "of the River", "at Dusk", "on a Hill", "for Two", "of Lanterns",
               "in the Garden", "by the Sea", "of Morning", "after Rain"]
NAMES = ["Mira Holst", "Jonas Feld", "Clara Wendt", "Paul Ortega", "Ines Varga", "Tomas Lind", "Edda Moor",
         "Hugo Brandt", "Lena Kovac", "Oskar Reyes", "Nora Blum", "Felix Aalto"]
LYRIC_WORDS = ["sing", "light", "morning", "river", "over", "the", "green", "hill", "and", "far", "away", "we",
               "go", "home", "evening", "star", "bright", "wind", "softly", "calling", "song", "of", "love"]
DYNAMICS = ["pp", "p", "mp", "mf", "f", "ff"]
# The room a system's notes have, in staff spaces, by the piece's staff size
# (0 smallest): the line of an A4 or Letter page less its margins, the
# instrument names and the clef, key and time at the system's start.
SYSTEM_ROOM = [105, 95, 86, 79, 72]
# What a column of notes takes: the heads with their accidentals, flags and
# the gap after them; a column with a lyric word under it takes the word.
SPACES_PER_COLUMN = 3.5
SPACES_PER_WORD = 6.5
FINEST_VALUES = (32, 16, 8, 4)
# The share of pieces holding each sign (each decided on its own, per piece).
FEATURE_SHARE = {"two voices": 0.35, "grace notes": 0.35, "endings": 0.4, "courtesy accidentals": 0.5,
                 "sixty-fourths": 0.6}


@dataclass
class Chord:
    """A note, chord or rest of a staff: pitches as (diatonic, alter), none for a rest."""
    pitches: list
    value: int                  # 1 2 4 8 16 32: the written value
    dots: int = 0
    triplet: int = 0            # 1 first, 2 middle, 3 last of a triplet; 0 none
    tie: bool = False           # tied to the next chord of the staff (same pitches)
    measure_rest: bool = False  # a rest filling its measure
    slur: int = 0               # 1 starts a slur here, 2 ends one
    dynamic: str = ""           # printed below the staff
    hairpin: str = ""           # "<" or ">" starts a hairpin here, "!" ends one
    lyric: str = ""             # the syllable under it (top staff)
    duration: Fraction = Fraction(0)  # whole notes it lasts (a measure rest: the measure)
    grace: list = field(default_factory=list)  # grace notes before it, (diatonic, alter) each
    grace_slash: bool = False   # its one grace note a slashed eighth; else sixteenths
    courtesy: dict = field(default_factory=dict)  # pitch index -> "plain" or "paren": printed though not needed

    def is_rest(self):
        return not self.pitches


@dataclass
class ClefChange:
    clef: str


@dataclass
class Measure:
    time: tuple = None          # (beats, type, symbol) when it changes here (always in measure 1)
    key: int = None             # fifths when it changes here (always in measure 1)
    system_start: bool = False
    length: Fraction = Fraction(0)  # as long as its notes (a pickup is shorter than its time)
    start_repeat: bool = False
    end_repeat: bool = False
    final: bool = False
    finest: int = 32            # the shortest value its notes take (so that its system fits the line)
    ending: int = 0             # 1 or 2: the measure is a first (ending in the end repeat) or second ending


@dataclass
class StaffDef:
    name: str
    clef: str


@dataclass
class Piece:
    seed: int
    title: str
    composer: str
    tempo_word: str
    bpm: int
    page: str                   # "a4" or "letter"
    staff_size: int             # 0 smallest .. 4 largest
    staves: list                # StaffDef, top down
    groups: list                # (kind "brace" or "bracket", first staff, last staff), 0-based
    measures: list              # Measure
    lyrics: bool = False        # words under the top staff
    music: list = field(default_factory=list)  # per staff, per measure: list of Chord and ClefChange
    # Per staff, per measure: the chords of a second voice (stems down), empty where the staff has one voice.
    second_voice: list = field(default_factory=list)
    features: set = field(default_factory=set)  # the FEATURE_SHARE signs this piece was given

    def time_at(self, index):
        for m in range(index, -1, -1):
            if self.measures[m].time is not None:
                return self.measures[m].time
        raise ValueError("no time")

    def key_at(self, index):
        for m in range(index, -1, -1):
            if self.measures[m].key is not None:
                return self.measures[m].key
        raise ValueError("no key")


def midi_key(pitch):
    diatonic, alter = pitch
    return (diatonic // 7 + 1) * 12 + SEMITONES[diatonic % 7] + alter


def key_alter(fifths, step):
    """The alteration a key signature gives a step."""
    if fifths > 0:
        return 1 if step in SHARP_ORDER[:fifths] else 0
    if fifths < 0:
        return -1 if step in SHARP_ORDER[::-1][:-fifths] else 0
    return 0


def measure_length(time):
    return Fraction(time[0], time[1])


def value_duration(value, dots):
    duration = Fraction(1, value)
    part = duration
    for _ in range(dots):
        part /= 2
        duration += part
    return duration


def coarsest_columns(time):
    """The columns of a measure of `time` in its longest beat grid: quarters,
    eighths in a time of eighths."""
    return measure_length(time) * max(4, time[1])


def system_columns(piece):
    """The columns a system can hold: its room over what a column takes."""
    per_column = SPACES_PER_WORD if piece.lyrics else SPACES_PER_COLUMN
    return SYSTEM_ROOM[piece.staff_size] / per_column


def voices_of(piece, staff, m):
    """The voices of a staff's measure: (voice number, its items), the first
    voice's with clef changes, the second's where the staff has one."""
    voices = [(1, piece.music[staff][m])]
    if piece.second_voice and piece.second_voice[staff][m]:
        voices.append((2, piece.second_voice[staff][m]))
    return voices


def _accidental_walk(piece, staff):
    """The staff's chords in the order read, each with the alteration a line
    or space reads before it: yields (measure, voice, item index, chord,
    reads), reads(diatonic) giving (by the staff's notes before it, by its
    own voice's notes before it)."""
    for m in range(len(piece.measures)):
        fifths = piece.key_at(m)
        events = []
        for voice, items in voices_of(piece, staff, m):
            at = Fraction(0)
            for i, item in enumerate(items):
                if isinstance(item, Chord):
                    events.append((at, voice, i, item))
                    at += item.duration
        on_staff = {}
        in_voice = {1: {}, 2: {}}
        for at, voice, i, item in sorted(events, key=lambda e: (e[0], e[1])):
            def reads(diatonic, staff_has=dict(on_staff), voice_has=dict(in_voice[voice])):
                in_key = key_alter(fifths, diatonic % 7)
                return staff_has.get(diatonic, in_key), voice_has.get(diatonic, in_key)
            yield m, voice, i, item, reads
            if not item.is_rest():
                for diatonic, alter in item.pitches:
                    on_staff[diatonic] = in_voice[voice][diatonic] = alter


def system_of(piece, index):
    """The first measure of the system holding measure `index` and the one after its last."""
    first = max(m for m in range(index + 1) if m == 0 or piece.measures[m].system_start)
    end = next((m for m in range(index + 1, len(piece.measures)) if piece.measures[m].system_start),
               len(piece.measures))
    return first, end


def columns_used(piece, first, end):
    """The columns of notes measures first..end-1 take: an onset of any staff
    or voice, and a grace note group before its chord."""
    columns = 0
    for m in range(first, end):
        onsets = set()
        graces = set()
        for s in range(len(piece.staves)):
            for _, items in voices_of(piece, s, m):
                at = Fraction(0)
                for item in items:
                    if isinstance(item, Chord):
                        onsets.add(at)
                        if item.grace:
                            graces.add(at)
                        at += item.duration
        columns += len(onsets) + len(graces)
    return columns


def displayed_accidentals(piece, staff):
    """For every chord of a staff, the accidental each pitch prints (None, or
    its alteration), by the usual rule: an accidental holds for its line or
    space to the end of the measure; a note tied from the one before prints
    none. Where a staff has two voices, a note prints its accidental when
    either the staff's notes before it or its own voice's would read it
    otherwise. Courtesy accidentals are the chords' own (Chord.courtesy).
    Returns {(measure, voice, item index): [alter or None per pitch]}."""
    shown = {}
    tied_from = False
    for m, voice, i, item, reads in _accidental_walk(piece, staff):
        if item.is_rest():
            continue
        marks = []
        for diatonic, alter in item.pitches:
            if voice == 1 and tied_from:
                marks.append(None)
            else:
                marks.append(None if all(alter == read for read in reads(diatonic)) else alter)
        shown[(m, voice, i)] = marks
        if voice == 1:
            tied_from = item.tie
    return shown


class Generator:
    def __init__(self, seed, shares=None):
        self.seed = seed
        self.shares = FEATURE_SHARE if shares is None else shares
        self.rng = random.Random(seed)

    def layout(self):
        r = self.rng
        n = r.choices([1, 2, 3, 4, 5, 6], weights=[4, 4, 3, 3, 1, 1])[0]
        if n == 1:
            kind = r.choice(["Flute", "Violin", "Viola", "Cello", "Clarinet", "Bassoon", "Voice", "Trombone"])
            clef = {"Viola": "alto", "Cello": r.choice(["bass", "tenor"]), "Bassoon": "bass",
                    "Trombone": r.choice(["bass", "tenor"])}.get(kind, "treble")
            return [StaffDef(kind, clef)], []
        if n == 2:
            if r.random() < 0.6:
                return [StaffDef("Piano", "treble"), StaffDef("", "bass")], [("brace", 0, 1)]
            upper = r.choice([("Violin", "treble"), ("Flute", "treble"), ("Viola", "alto")])
            return [StaffDef(*upper), StaffDef(r.choice(["Cello", "Bassoon"]), "bass")], [("bracket", 0, 1)]
        if n == 3:
            if r.random() < 0.5:
                solo = r.choice([("Voice", "treble"), ("Violin", "treble"), ("Viola", "alto"), ("Cello", "tenor")])
                return ([StaffDef(*solo), StaffDef("Piano", "treble"), StaffDef("", "bass")], [("brace", 1, 2)])
            return ([StaffDef("Violin", "treble"), StaffDef("Viola", "alto"), StaffDef("Cello", "bass")],
                    [("bracket", 0, 2)])
        if n == 4:
            if r.random() < 0.5:
                return ([StaffDef("Violin I", "treble"), StaffDef("Violin II", "treble"), StaffDef("Viola", "alto"),
                         StaffDef("Cello", "bass")], [("bracket", 0, 3)])
            return ([StaffDef("Soprano", "treble"), StaffDef("Alto", "treble"), StaffDef("Tenor", "tenor"),
                     StaffDef("Bass", "bass")], [("bracket", 0, 3)])
        winds = [StaffDef("Flute", "treble"), StaffDef("Oboe", "treble"), StaffDef("Clarinet", "treble"),
                 StaffDef("Bassoon", "bass")][: n - 2]
        return winds + [StaffDef("Piano", "treble"), StaffDef("", "bass")], [("bracket", 0, n - 3), ("brace", n - 2, n - 1)]

    def piece(self):
        r = self.rng
        staves, groups = self.layout()
        n = len(staves)
        title = r.choice(TITLE_WORDS) + (" " + r.choice(TITLE_AFTER) if r.random() < 0.6 else "")
        piece = Piece(seed=self.seed, title=title, composer=r.choice(NAMES), tempo_word=r.choice(TEMPO_WORDS),
                      bpm=r.choice(range(48, 184, 4)), page=r.choice(["a4", "letter"]), staff_size=r.randrange(5),
                      staves=staves, groups=groups, measures=[])
        # Systems: ten to thirteen staves a page at the smallest staff size,
        # a staff fewer a size larger; a line of lyrics takes about half a staff.
        piece.lyrics = r.random() < 0.35
        budget = r.randint(10, 13) - piece.staff_size
        systems = max(1 if n >= 4 else 2, min(8, int(budget / (n + (0.6 if piece.lyrics else 0)))))
        time = r.choice(TIMES)
        key = r.randint(-7, 7)
        pickup = r.random() < 0.3
        columns = system_columns(piece)
        measures = []
        for s in range(systems):
            per_system = r.randint(2, 4) if n <= 3 else r.randint(2, 3)
            if measure_length(time) >= Fraction(9, 8):
                per_system = max(2, per_system - 1)
            # No more measures than the line holds in quarters (eighths in a
            # time of eighths), and no value shorter than the measures' share
            # of the line allows: an engraver told where systems break cannot
            # break a line that is too full, and runs it past the page's edge.
            for k in range(per_system):
                if k >= max(1, int(columns // coarsest_columns(time))):
                    break
                m = Measure(system_start=(k == 0))
                if not measures:
                    m.time, m.key = time, key
                elif r.random() < (0.25 if k == 0 else 0.08) and (k == 0 or measure_length(time) > Fraction(3, 8)):
                    # Inside a system, a time no longer than the one it follows.
                    m.time = time = r.choice([t for t in TIMES if t != time and (
                        k == 0 or measure_length(t) <= measure_length(time))])
                elif r.random() < (0.2 if k == 0 else 0.07):
                    key = r.choice([f for f in range(-7, 8) if f != key])
                    m.key = key
                measures.append(m)
        if pickup and len(measures) > 1:
            measures[1].system_start = False
        measures[-1].final = True
        if len(measures) >= 4 and r.random() < 0.3:
            first = r.randrange(1, len(measures) - 2)
            measures[first].start_repeat = True
            measures[r.randrange(first + 1, len(measures) - 1)].end_repeat = True
        piece.measures = measures
        starts = [index for index, m in enumerate(measures) if m.system_start or index == 0] + [len(measures)]
        for first, end in zip(starts, starts[1:]):
            share = columns / (end - first)
            for index in range(first, end):
                time = piece.time_at(index)
                finest = next((v for v in FINEST_VALUES if measure_length(time) * v <= share), FINEST_VALUES[-1])
                measures[index].finest = max(finest, time[1])
        for index, m in enumerate(measures):
            full = measure_length(piece.time_at(index))
            if index == 0 and pickup:
                beat = Fraction(1, piece.time_at(0)[1])
                if piece.time_at(0)[1] == 8 and piece.time_at(0)[0] % 3 == 0:
                    beat = Fraction(3, 8)
                m.length = r.choice([beat, Fraction(1, piece.time_at(0)[1])])
                if m.length >= full:
                    m.length = full / 2
            else:
                m.length = full
        for s, staff in enumerate(staves):
            music = self.staff_music(piece, s, staff)
            chords = [c for items in music for c in items if isinstance(c, Chord)]
            if all(c.is_rest() for c in chords):
                # Every staff plays: a staff without notes is no track of the truth.
                first = next(c for c in chords if not c.measure_rest) if any(
                    not c.measure_rest for c in chords) else None
                if first is not None:
                    d = CLEF_MIDDLE[staff.clef]
                    first.pitches = [(d, key_alter(piece.key_at(0), d % 7))]
            piece.music.append(music)
        piece.second_voice = [[[] for _ in measures] for _ in staves]
        # The signs FEATURE_SHARE counts come from a stream of their own.
        extra = random.Random(self.seed * 1_000_003 + 151)
        wanted = {name for name in FEATURE_SHARE if extra.random() < self.shares.get(name, 0)}
        # Each adds its signs where the piece has a place and room for them;
        # the piece's features are the signs it holds.
        for name, add in (("endings", self.endings), ("two voices", self.second_voices),
                          ("sixty-fourths", self.sixty_fourths)):
            if name in wanted and add(piece, extra):
                piece.features.add(name)
        self.decorate(piece)
        for name, add in (("grace notes", self.grace_notes), ("courtesy accidentals", self.courtesy_accidentals)):
            if name in wanted and add(piece, extra):
                piece.features.add(name)
        return piece

    def endings(self, piece, r):
        """A first ending closing the repeat and a second after it, a measure each."""
        measures = piece.measures
        if len(measures) < 4:
            return False
        if not any(m.end_repeat for m in measures):
            first = r.randrange(1 if measures[0].length < measure_length(measures[0].time) else 0, len(measures) - 2)
            for m in measures:
                m.start_repeat = False
            measures[first].start_repeat = True
            measures[r.randrange(first + 1, len(measures) - 1)].end_repeat = True
        end = next(index for index, m in enumerate(measures) if m.end_repeat)
        measures[end].ending = 1
        measures[end + 1].ending = 2
        return True

    def second_voices(self, piece, r):
        """A second voice below the first on one or two staves, in measures
        whose first voice keeps no lower than a fourth under the staff's
        middle line: stems up in the first voice, down in the second. No voice on the staff with the
        lyrics, none in a measure of a clef change, a measure rest or a pickup,
        and none where its onsets would overfill the system's line."""
        candidates = [s for s in range(len(piece.staves)) if not (s == 0 and piece.lyrics)]
        if not candidates:
            return False
        for s in r.sample(candidates, min(len(candidates), r.choice([1, 1, 2]))):
            clef = piece.staves[s].clef
            for m, items in enumerate(piece.music[s]):
                changes = [i for i in items if isinstance(i, ClefChange)]
                for change in changes:
                    clef = change.clef
                middle = CLEF_MIDDLE[clef]
                notes = [c for c in items if isinstance(c, Chord) and not c.is_rest()]
                if (changes or not notes or any(c.measure_rest for c in items if isinstance(c, Chord)) or
                        piece.measures[m].length != measure_length(piece.time_at(m)) or r.random() < 0.4):
                    continue
                lowest = min(d for c in notes for d, _ in c.pitches)
                if lowest < middle - 3:
                    continue
                lowest_key = min(midi_key(p) for c in notes for p in c.pitches)
                voice = self.second_voice_measure(piece, m, items, lowest, lowest_key, middle, r)
                piece.second_voice[s][m] = voice
                if columns_used(piece, *system_of(piece, m)) > system_columns(piece):
                    piece.second_voice[s][m] = []
        return any(voice for staff in piece.second_voice for voice in staff)

    def second_voice_measure(self, piece, m, items, lowest, lowest_key, middle, r):
        time = piece.time_at(m)
        finest = min(piece.measures[m].finest, 8)
        choices = [(1, 0), (2, 1), (2, 0), (4, 1), (4, 0), (8, 0)]
        weights = [1, 1, 4, 2, 8, 3]
        # The first voice's rests, which the second never doubles.
        first_rests = set()
        at = Fraction(0)
        for item in items:
            if isinstance(item, Chord):
                if item.is_rest():
                    first_rests.add((at, item.duration))
                at += item.duration
        fifths = piece.key_at(m)
        out = []
        at = Fraction(0)
        length = piece.measures[m].length
        position = lowest - r.choice([2, 3, 4])
        while at < length:
            left = length - at
            fits = [(c, w) for c, w in zip(choices, weights)
                    if value_duration(*c) <= left and c[0] * (2 if c[1] else 1) <= max(finest, time[1])
                    and at % (Fraction(1, c[0]) if c[1] == 0 else Fraction(1, c[0] * 2)) == 0]
            value, dots = r.choices([f[0] for f in fits], weights=[f[1] for f in fits])[0] if fits else (8, 0)
            duration = value_duration(value, dots)
            if r.random() < 0.15 and (at, duration) not in first_rests:
                out.append(Chord([], value, dots, duration=duration))
            else:
                position = max(middle - 9, min(lowest - 2, position + r.choice([-2, -1, -1, 0, 1, 1, 2])))
                steps = [position] + ([position - 2] if r.random() < 0.15 and position - 2 >= middle - 9 else [])
                pitches = []
                for d in sorted(steps):
                    alter = key_alter(fifths, d % 7)
                    if r.random() < 0.07:
                        alter = max(-1, min(1, alter + r.choice([-1, 1])))
                    if midi_key((d, alter)) >= lowest_key:
                        alter = key_alter(fifths, d % 7)
                    if midi_key((d, alter)) < lowest_key:
                        pitches.append((d, alter))
                while not pitches:
                    # Under a first voice's double flat: a step lower, in key.
                    position -= 1
                    if midi_key((position, key_alter(fifths, position % 7))) < lowest_key:
                        pitches.append((position, key_alter(fifths, position % 7)))
                out.append(Chord(pitches, value, dots, duration=duration))
            at += duration
        return out

    def sixty_fourths(self, piece, r):
        """A sixteenth note here and there played as a thirty-second and two
        sixty-fourths, one of them a rest, where the system has room."""
        places = []
        for s, staff_music in enumerate(piece.music):
            tied = False
            for m, items in enumerate(staff_music):
                for i, item in enumerate(items):
                    if not isinstance(item, Chord):
                        continue
                    if (item.value == 16 and not item.dots and not item.triplet and not item.is_rest() and
                            not item.tie and not tied and not piece.second_voice[s][m]):
                        places.append((s, m, item))
                    tied = item.tie and not item.is_rest()
        r.shuffle(places)
        made = 0
        for s, m, item in places:
            if made >= r.randint(1, 3):
                break
            first, end = system_of(piece, m)
            if columns_used(piece, first, end) + 2 > system_columns(piece):
                continue
            neighbour = [(item.pitches[-1][0] + r.choice([-1, 1]), 0)]
            neighbour = [(neighbour[0][0], key_alter(piece.key_at(m), neighbour[0][0] % 7))]
            short, tiny = Fraction(1, 32), Fraction(1, 64)
            figure = r.choice([
                [Chord(item.pitches, 32, duration=short), Chord([], 64, duration=tiny), Chord(neighbour, 64, duration=tiny)],
                [Chord([], 64, duration=tiny), Chord(item.pitches, 64, duration=tiny), Chord(neighbour, 32, duration=short)],
                [Chord(item.pitches, 64, duration=tiny), Chord([], 64, duration=tiny), Chord(neighbour, 32, duration=short)],
            ])
            items = piece.music[s][m]
            at = items.index(item)
            items[at:at + 1] = figure
            made += 1
        return made > 0

    def grace_notes(self, piece, r):
        """Grace notes before some notes of the first voice, a step or two
        from the note, in the alteration their line reads there (so they
        print no accidental and change none): never before a measure's first
        chord, a tied-to note, a triplet's or a slur's start, nor where the
        system has no room left."""
        for s in range(len(piece.staves)):
            walk = {(m, voice, i): reads for m, voice, i, _, reads in _accidental_walk(piece, s)}
            tied = False
            for m, items in enumerate(piece.music[s]):
                chords = [i for i, item in enumerate(items) if isinstance(item, Chord)]
                for i in chords:
                    chord = items[i]
                    if (i != chords[0] and not chord.is_rest() and not tied and not chord.triplet and
                            chord.slur != 1 and not piece.second_voice[s][m] and r.random() < 0.12):
                        first, end = system_of(piece, m)
                        if columns_used(piece, first, end) + 1 <= system_columns(piece):
                            top = chord.pitches[-1][0]
                            count = r.choice([1, 1, 2])
                            start = top + r.choice([1, 2, -1]) if count == 1 else top + r.choice([2, -2])
                            steps = [start] if count == 1 else [start, start + (-1 if start > top else 1)]
                            chord.grace = [(d, walk[(m, 1, i)](d)[0]) for d in steps]
                            chord.grace_slash = count == 1 and r.random() < 0.6
                    if not chord.is_rest():
                        tied = chord.tie
        return any(c.grace for staff in piece.music for items in staff for c in items if isinstance(c, Chord))

    def courtesy_accidentals(self, piece, r):
        """Courtesy accidentals where a reader may doubt: the first note of a
        line or space that the measure before altered otherwise, and a note
        whose step another octave altered earlier in the measure; plain or
        in parentheses."""
        for s in range(len(piece.staves)):
            shown = displayed_accidentals(piece, s)
            ended = {}  # the alterations the measure before left, by diatonic
            altered = {}
            for m, voice, i, chord, reads in _accidental_walk(piece, s):
                if m not in altered:
                    if m > 0:
                        ended = {d: a for d, a in altered.get(m - 1, {}).items()}
                    altered[m] = {}
                if chord.is_rest():
                    continue
                for index, (diatonic, alter) in enumerate(chord.pitches):
                    in_key = key_alter(piece.key_at(m), diatonic % 7)
                    if shown[(m, voice, i)][index] is None and diatonic not in altered[m]:
                        doubt = ended.get(diatonic, alter) != alter or any(
                            d % 7 == diatonic % 7 and d != diatonic and a != alter for d, a in altered[m].items())
                        if doubt and alter == in_key and r.random() < 0.7:
                            chord.courtesy[index] = r.choice(["plain", "paren"])
                    altered[m][diatonic] = alter
        return any(c.courtesy for staff in piece.music for items in staff for c in items if isinstance(c, Chord))

    def staff_music(self, piece, s, staff):
        r = self.rng
        clef = staff.clef
        position = CLEF_MIDDLE[clef] + r.randint(-3, 3)
        density = r.choice([0, 1, 1, 2])  # how short the values run
        out = []
        previous = None
        for index, m in enumerate(piece.measures):
            items = []
            fifths = piece.key_at(index)
            changed = m.time is not None or m.key is not None
            # A clef change at the measure's start, not at a system's start.
            if index > 0 and not m.system_start and r.random() < 0.06:
                clef = r.choice([c for c in CLEF_MIDDLE if c != clef])
                items.append(ClefChange(clef))
                position = CLEF_MIDDLE[clef] + r.randint(-2, 2)
                changed = True
            if index > 1 and r.random() < 0.08:
                rest = Chord([], 1, measure_rest=True, duration=m.length)
                items.append(rest)
                out.append(items)
                previous = None
                continue
            # A tie over the barline: the last chord of the measure before, in
            # key, into this one's first when nothing changes here.
            tie_in = (previous is not None and not changed and r.random() < 0.15 and
                      all(alter == key_alter(fifths, d % 7) for d, alter in previous.pitches))
            values = self.rhythm(piece, index, m.length, density)
            clef_inside = index > 0 and len(values) >= 4 and r.random() < 0.05
            tied_pitches = list(previous.pitches) if tie_in else None
            if tie_in:
                previous.tie = True
            for v, (value, dots, triplet) in enumerate(values):
                duration = value_duration(value, dots) * (Fraction(2, 3) if triplet else 1)
                if tied_pitches is not None:
                    # The note a tie ends on: the pitches of the one before.
                    items.append(Chord(tied_pitches, value, dots, triplet, duration=duration))
                    tied_pitches = None
                    continue
                if clef_inside and v >= len(values) // 2 and triplet in (0, 1):
                    clef = r.choice([c for c in CLEF_MIDDLE if c != clef])
                    items.append(ClefChange(clef))
                    position = CLEF_MIDDLE[clef] + r.randint(-2, 2)
                    clef_inside = False
                if r.random() < 0.14 and triplet in (0, 1):
                    items.append(Chord([], value, dots, triplet, duration=duration))
                    continue
                position = max(CLEF_MIDDLE[clef] - 7, min(CLEF_MIDDLE[clef] + 7, position + r.choice(
                    [-3, -2, -1, -1, 0, 1, 1, 2, 3, 4, -4])))
                steps = [position]
                if r.random() < 0.22:
                    for extra in r.sample([-4, -3, -2, -1, 1, 2, 3, 4, 5], r.choice([1, 1, 2])):
                        d = position + extra
                        if abs(d - CLEF_MIDDLE[clef]) <= 8 and d not in steps:
                            steps.append(d)
                pitches = []
                for d in sorted(steps):
                    alter = key_alter(fifths, d % 7)
                    if r.random() < 0.09:
                        alter = max(-2, min(2, alter + r.choice([-1, 1])))
                    # No two heads of a chord on one key (E sharp and F).
                    if all(midi_key((d, alter)) != midi_key(p) for p in pitches):
                        pitches.append((d, alter))
                chord = Chord(pitches, value, dots, triplet, duration=duration)
                items.append(chord)
                # A tie to the next note inside the measure, same pitches.
                if v + 1 < len(values) and not triplet and values[v + 1][2] == 0 and r.random() < 0.08:
                    chord.tie = True
                    tied_pitches = list(pitches)
            chords = [i for i in items if isinstance(i, Chord)]
            previous = chords[-1] if chords and not chords[-1].is_rest() and not chords[-1].triplet else None
            out.append(items)
        return out

    def rhythm(self, piece, index, length, density):
        """The values of a measure: (value, dots, triplet place) filling `length`,
        each starting on a grid of its own value so that beams group sanely."""
        r = self.rng
        time = piece.time_at(index)
        finest = piece.measures[index].finest
        choices = [(1, 0), (2, 1), (2, 0), (4, 1), (4, 0), (8, 1), (8, 0), (16, 0), (32, 0)]
        weights = {0: [2, 2, 6, 3, 10, 2, 5, 1, 0], 1: [1, 1, 4, 3, 9, 3, 9, 3, 0.4],
                   2: [0, 1, 2, 2, 6, 3, 10, 7, 1]}[density]
        # Nothing shorter than the measure's finest value, a dot's half included.
        weights = [w if value * (2 if dots else 1) <= finest else 0 for (value, dots), w in zip(choices, weights)]
        out = []
        at = Fraction(0)
        # A pickup's notes end on the barline: lay it out from the end.
        while at < length:
            left = length - at
            if (time[1] in (2, 4) and finest >= 16 and left >= Fraction(1, 4) and at % Fraction(1, 4) == 0 and
                    r.random() < 0.07 * (density + 1)):
                out += [(8, 0, 1), (8, 0, 2), (8, 0, 3)]
                at += Fraction(1, 4)
                continue
            fits = []
            for (value, dots), weight in zip(choices, weights):
                d = value_duration(value, dots)
                grid = Fraction(1, value) if dots == 0 else Fraction(1, value * 2)
                if d <= left and at % grid == 0 and weight > 0:
                    fits.append(((value, dots), weight))
            if not fits:
                value, dots = 32, 0
            else:
                value, dots = r.choices([f[0] for f in fits], weights=[f[1] for f in fits])[0]
            out.append((value, dots, 0))
            at += value_duration(value, dots)
        return out

    def decorate(self, piece):
        """Slurs, dynamics, hairpins and lyrics: signs that change no note."""
        r = self.rng
        for staff_music in piece.music:
            chords = [c for items in staff_music for c in items if isinstance(c, Chord) and not c.measure_rest]
            notes = [c for c in chords if not c.is_rest()]
            if notes and r.random() < 0.8:
                notes[0].dynamic = r.choice(DYNAMICS)
            taken = set()  # slurs neither cross nor touch
            for _ in range(r.randint(0, 3)):
                if len(notes) < 4:
                    break
                start = r.randrange(len(notes) - 3)
                end = start + r.randint(1, 3)
                a, b = notes[start], notes[end]
                if not taken & set(range(start, end + 1)) and not a.triplet and not b.triplet:
                    a.slur, b.slur = 1, 2
                    taken |= set(range(start, end + 1))
            if len(notes) >= 6 and r.random() < 0.5:
                start = r.randrange(len(notes) - 4)
                a, b = notes[start], notes[start + 3]
                if not a.hairpin and not a.dynamic and not b.hairpin:
                    a.hairpin, b.hairpin = r.choice(["<", ">"]), "!"
                    b.dynamic = b.dynamic or r.choice(DYNAMICS)
        if piece.lyrics:
            tied = False
            for items in piece.music[0]:
                for c in items:
                    if isinstance(c, Chord) and not c.is_rest() and not tied:
                        c.lyric = r.choice(LYRIC_WORDS)
                    if isinstance(c, Chord):
                        tied = c.tie and not c.is_rest()


def lyric_words(piece):
    """The words under the top staff in the order they are sung (each word
    one syllable, under one note)."""
    return [c.lyric for items in piece.music[0] for c in items if isinstance(c, Chord) and c.lyric]


def generate(seed, shares=None):
    """The piece of a seed; `shares` (by FEATURE_SHARE's names) in place of
    FEATURE_SHARE's: all 0 gives the same piece without those signs."""
    return Generator(seed, shares).piece()
