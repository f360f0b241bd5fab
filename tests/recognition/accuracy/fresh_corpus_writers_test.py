"""The fresh-seed corpus' pieces as the engravers get them: every system fits
its line (an engraver told where systems break runs a full line past the
page's edge), the MusicXML keeps chains of ties and places clef changes the way
MuseScore engraves them, an ABC key change prints no clef again, and the truth
holds the metronome mark; the signs a share of the pages holds (a second
voice, grace notes, endings, courtesy accidentals, sixty-fourths) come on a
share of the pages and not on every one, every writer writes them, every
voice fills its measure, and the truth holds the second voice and no grace
note; the words file of a page holds the title, composer, tempo words and
lyrics each writer gives its engraver.

Usage: fresh_corpus_writers_test.py [folder of the generator]"""
import html
import os
import re
import sys
import unittest
from fractions import Fraction

FOLDER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "../../../scripts/fresh_corpus")
sys.path.insert(0, FOLDER)

import abc_tune  # noqa: E402
import lilypond  # noqa: E402
import musicxml  # noqa: E402
import pmx  # noqa: E402
import truth  # noqa: E402
from composition import (FEATURE_SHARE, Chord, ClefChange, Measure, Piece, StaffDef, displayed_accidentals,  # noqa: E402
                         generate, midi_key)

SEEDS = range(1, 160)
# What a system's line holds, in staff spaces, by staff size (0 smallest), measured
# on LilyPond's and MuseScore's pages: the line less names, clef, key and time.
ROOM = [105, 95, 86, 79, 72]


def measure_xml(text, part, number):
    """The MusicXML of one measure of a part (measures numbered as written)."""
    part_xml = re.search(rf'<part id="P{part}">(.*?)</part>', text, re.S).group(1)
    return re.findall(r"<measure number=\"(-?\d+)\"[^>]*>(.*?)</measure>", part_xml, re.S)[number][1]


class FreshCorpusWritersTest(unittest.TestCase):
    def test_every_system_fits_its_line(self):
        for seed in SEEDS:
            piece = generate(seed)
            starts = [m for m, measure in enumerate(piece.measures) if measure.system_start or m == 0]
            for first, end in zip(starts, starts[1:] + [len(piece.measures)]):
                # A column: an onset of any staff; under the top staff's notes, a lyric word.
                # A column: an onset of any staff or voice, and a group of grace notes.
                columns = 0
                for m in range(first, end):
                    onsets = set()
                    for voices in (piece.music, piece.second_voice):
                        for staff in voices:
                            at = Fraction(0)
                            for item in staff[m]:
                                if isinstance(item, Chord):
                                    onsets.add(at)
                                    columns += 1 if item.grace else 0
                                    at += item.duration
                    columns += len(onsets)
                lyrics = any(isinstance(c, Chord) and c.lyric for items in piece.music[0] for c in items)
                spaces = columns * (6.5 if lyrics else 3.5)
                self.assertLessEqual(spaces, ROOM[piece.staff_size] * 1.1,
                                     f"seed {seed}: the system from measure {first + 1} holds {columns} columns")

    def test_a_chain_of_ties_ends_the_tie_before_starting_the_next(self):
        chains = 0
        for seed in SEEDS:
            text = musicxml.write(generate(seed))
            for note in re.findall(r"<note>.*?</note>", text, re.S):
                if 'tie type="start"' in note and 'tie type="stop"' in note:
                    chains += 1
                    self.assertLess(note.index('tie type="stop"'), note.index('tie type="start"'), note)
                    self.assertLess(note.index('tied type="stop"'), note.index('tied type="start"'), note)
        self.assertGreater(chains, 0)

    def test_a_clef_changed_where_a_measure_starts_ends_the_measure_before(self):
        changes = 0
        for seed in SEEDS:
            piece = generate(seed)
            text = None
            for p, (first, count) in enumerate(musicxml.parts_of(piece)):
                for m in range(1, len(piece.measures)):
                    for k in range(count):
                        items = piece.music[first + k][m]
                        if not items or not isinstance(items[0], ClefChange):
                            continue
                        changes += 1
                        text = text or musicxml.write(piece)
                        clef = musicxml.clef_xml(items[0].clef, k + 1)
                        # After the last note of the measure before, and not before the first of this one.
                        before = measure_xml(text, p + 1, m - 1)
                        self.assertIn(clef, before[before.rindex("</note>"):], f"seed {seed} measure {m + 1}")
                        this = measure_xml(text, p + 1, m)
                        self.assertNotIn(f'<clef number="{k + 1}">', this[:this.index("<note>")],
                                         f"seed {seed} measure {m + 1}")
        self.assertGreater(changes, 0)

    def test_an_abc_key_change_prints_no_clef_again(self):
        changes = 0
        for seed in SEEDS:
            piece = generate(seed)
            text = abc_tune.write(piece)
            for inline in re.findall(r"\[K:[^\]]*\]", text):
                if not inline.startswith("[K:clef="):
                    changes += 1
                    self.assertNotIn("clef=", inline, f"seed {seed}")
        self.assertGreater(changes, 0)

    def test_the_listing_holds_the_metronome_mark_and_musescore_prints_it_apart(self):
        for seed in (3, 40, 77):
            piece = generate(seed)
            self.assertIn(f"1 tempo 1 0 1/4={piece.bpm}\n", truth.listing_text(piece))
            # MuseScore prints the tempo word and the mark as one text, as written.
            self.assertIn(f'<words font-weight="bold">{piece.tempo_word} </words>', musicxml.write(piece))


def piece_with(feature):
    return next(p for p in (generate(seed) for seed in SEEDS) if feature in p.features)


def fixture(fifths, first, second, length=Fraction(1)):
    """A one-staff piece of one 4/4 measure (or more) by hand: `first` and
    `second` the voices, per measure a list of Chord."""
    measures = [Measure(time=(4, 4, None), key=fifths, system_start=True, length=length)]
    measures += [Measure(length=length) for _ in first[1:]]
    measures[-1].final = True
    piece = Piece(seed=0, title="t", composer="c", tempo_word="Allegro", bpm=100, page="a4", staff_size=2,
                  staves=[StaffDef("", "treble")], groups=[], measures=measures)
    piece.music = [first]
    piece.second_voice = [second]
    return piece


def quarter(*pitches):
    return Chord(list(pitches), 4, duration=Fraction(1, 4))


class FreshCorpusSignsTest(unittest.TestCase):
    def test_each_sign_comes_on_a_share_of_the_pages_not_on_every_page(self):
        pieces = [generate(seed) for seed in SEEDS]
        for feature in FEATURE_SHARE:
            share = sum(feature in p.features for p in pieces) / len(pieces)
            self.assertGreater(share, 0.08, feature)
            self.assertLess(share, 0.6, feature)
        self.assertTrue(any(not p.features for p in pieces))

    def test_every_voice_fills_its_measure_and_grace_notes_take_no_time(self):
        for seed in SEEDS:
            piece = generate(seed)
            for s in range(len(piece.staves)):
                for m, measure in enumerate(piece.measures):
                    for voice in (piece.music[s][m], piece.second_voice[s][m]):
                        chords = [c for c in voice if isinstance(c, Chord)]
                        if chords:
                            self.assertEqual(sum(c.duration for c in chords), measure.length,
                                             f"seed {seed} staff {s + 1} measure {m + 1}")

    def test_the_truth_holds_the_second_voice_and_no_grace_note(self):
        for feature in ("two voices", "grace notes", "sixty-fourths"):
            piece = piece_with(feature)
            for s in range(len(piece.staves)):
                # Every head that no tie continues is a note; grace notes are none.
                expected = []
                start = Fraction(0)
                tied = set()
                for m, measure in enumerate(piece.measures):
                    at = start
                    for item in piece.music[s][m]:
                        if isinstance(item, Chord):
                            keys = {midi_key(p) for p in item.pitches}
                            expected += [(k, at) for k in keys - tied]
                            tied = keys if item.tie else set()
                            at += item.duration
                    at = start
                    for item in piece.second_voice[s][m]:
                        expected += [(midi_key(p), at) for p in item.pitches]
                        at += item.duration
                    start += measure.length
                notes = truth.staff_notes(piece, s)
                self.assertEqual(sorted((k, on) for k, on, _ in notes), sorted(expected), f"{feature} staff {s + 1}")
            if feature == "two voices":
                rests = [(s, m, c) for s in range(len(piece.staves)) for m in range(len(piece.measures))
                         for c in piece.second_voice[s][m] if c.is_rest()]
                listing = truth.listing_text(piece)
                for s, m, c in rests:
                    self.assertIn(f"{s + 1} rest {m + 1} ", listing)

    def test_accidentals_of_two_voices_and_courtesy_ones(self):
        f4, f_sharp4, g4 = (4 * 7 + 3, 0), (4 * 7 + 3, 1), (4 * 7 + 4, 0)
        # (what, key, first voice, second voice, the marks of each chord as (measure, voice, index) -> marks)
        cases = [
            ("the second voice's F after the first's F sharp prints its natural", 0,
             [[quarter(f_sharp4), quarter(g4), quarter(g4), quarter(g4)]],
             [[Chord([], 4, duration=Fraction(1, 4)), quarter(f4), Chord([], 2, duration=Fraction(1, 2))]],
             {(0, 1, 0): [1], (0, 2, 1): [0]}),
            ("a voice's own F sharp again after the other voice's natural prints its sharp", 0,
             [[quarter(f_sharp4), Chord([], 4, duration=Fraction(1, 4)), quarter(f_sharp4), quarter(g4)]],
             [[Chord([], 4, duration=Fraction(1, 4)), quarter(f4), Chord([], 2, duration=Fraction(1, 2))]],
             {(0, 1, 0): [1], (0, 2, 1): [0], (0, 1, 2): [1]}),
            ("one voice: the accidental holds to the barline", 0,
             [[quarter(f_sharp4), quarter(f_sharp4), quarter(g4), quarter(g4)]], [[]],
             {(0, 1, 0): [1], (0, 1, 1): [None]}),
        ]
        for what, fifths, first, second, marks in cases:
            shown = displayed_accidentals(fixture(fifths, first, second), 0)
            for where, expected in marks.items():
                self.assertEqual(shown[where], expected, what)
        # A courtesy sharp prints in LilyPond (? in parentheses, ! plain), MusicXML, ABC and PMX (c: in parentheses).
        for kind, lily, xml, pmx_note in (
                ("paren", "fis'?4", '<accidental parentheses="yes">sharp</accidental>', " f4sc4 "),
                ("plain", "fis'!4", "<accidental>sharp</accidental>", " f4s4 ")):
            courtesy = quarter(f_sharp4)
            courtesy.courtesy = {0: kind}
            piece = fixture(1, [[quarter(g4), courtesy, quarter(g4), quarter(g4)]], [[]])
            self.assertIn(lily, lilypond.write(piece), kind)
            self.assertIn(xml, musicxml.write(piece), kind)
            self.assertIn("G8 ^F8", abc_tune.write(piece), kind)
            self.assertIn(pmx_note, pmx.write(piece), kind)

    def test_every_writer_writes_each_sign(self):
        # (sign, writer, what its source holds)
        cases = [
            ("two voices", lilypond, r"<< \{ \\voiceOne [^}]*\} \\new Voice \{ \\voiceTwo "),
            ("two voices", musicxml, r"<voice>2</voice>.*<stem>down</stem>"),
            ("two voices", abc_tune, r"\S & \S"),
            ("grace notes", lilypond, r"\\acciaccatura \S+8 |\\grace \{ \S+16"),
            ("grace notes", musicxml, r'<note><grace( slash="yes")?/><pitch>'),
            ("grace notes", abc_tune, r"\{/?[_=^]*[A-Ga-g]"),
            ("endings", lilypond, r'\(volta "1\."\).*\(volta #f\) \(volta "2\."\)'),
            ("endings", musicxml, r'<ending number="1" type="start">1\.</ending>.*<ending number="1" type="stop"/>'
                                  r'<repeat direction="backward"/>.*<ending number="2" type="start">2\.</ending>'),
            ("endings", abc_tune, r"\[1 .*:\|.*\[2 "),
            ("courtesy accidentals", lilypond, r"[a-g](is|es|s)*[',]*[?!]"),
            ("courtesy accidentals", musicxml, r'<accidental( parentheses="yes")?>'),
            ("sixty-fourths", lilypond, r"r64"),
            ("sixty-fourths", musicxml, r"<rest/><duration>6</duration><voice>\d</voice><type>64th</type>"),
            ("sixty-fourths", abc_tune, r"z1/2"),
            # PMX: the second voice entered first (the lower), then // and the first.
            ("two voices", pmx, r" //\n[a-gr]"),
            ("grace notes", pmx, r" G(2m2|m2|x)[a-g]\d"),
            ("endings", pmx, r"\nV1 .*\nRr Vb V2 "),
            ("sixty-fourths", pmx, r" r6 "),
        ]
        for feature, writer, pattern in cases:
            piece = piece_with(feature)
            self.assertRegex(writer.write(piece), re.compile(pattern, re.S),
                             f"{feature} in {writer.__name__} (seed {piece.seed})")

    def test_lilypond_lyrics_give_a_slurred_note_its_word(self):
        # The piece lays a word under every note no tie continues; LilyPond
        # would give a slur's notes one word (a melisma) and shift the rest.
        piece = next(p for p in (generate(seed) for seed in SEEDS) if p.lyrics and any(
            isinstance(c, Chord) and c.slur == 1 for items in p.music[0] for c in items))
        top = lilypond.write(piece).split('\\new Staff = "s1"')[0]
        self.assertIn("\\set melismaBusyProperties = #'(melismaBusy tieMelismaBusy)", top)

    def test_pmx_gives_a_pickup_a_meter_of_its_own_and_each_measure_a_block(self):
        # PMX lays a piece out in blocks: here a block a measure, a line a voice
        # of a staff, the bottom staff first; a pickup's meter is its length,
        # and the piece's meter follows it unprinted.
        piece = next(p for p in (generate(seed) for seed in SEEDS)
                     if p.measures[0].length < Fraction(*p.measures[0].time[:2]) and len(p.measures) > 1
                     and p.measures[1].time is None)
        text = pmx.write(piece)
        header = text.splitlines()[1].split()
        beats, kind, symbol = piece.measures[0].time
        self.assertEqual(header[-6:-4], pmx.pickup_meter(piece.measures[0].length))
        self.assertIn("\nm" + "/".join(pmx.meter(piece.measures[0].time, printed=False)) + "\n", text)
        blocks = text.split("% measure ")[1:]
        self.assertEqual(len(blocks), len(piece.measures))
        for m, block in enumerate(blocks):
            voices = sum(1 + bool(piece.second_voice[s][m]) for s in range(len(piece.staves)))
            self.assertEqual(len(re.findall(r" //?$", block, re.M)), voices, f"measure {m + 1}")
        # Every new system starts with its number.
        self.assertEqual(len(re.findall(r"^L\d+$", text, re.M)),
                         sum(1 for m in piece.measures[1:] if m.system_start))

    def test_a_musicxml_measure_gives_every_voice_of_every_staff_its_length(self):
        for feature in ("two voices", "grace notes", "sixty-fourths"):
            piece = piece_with(feature)
            text = musicxml.write(piece)
            for p, _ in enumerate(musicxml.parts_of(piece)):
                part = re.search(rf'<part id="P{p + 1}">(.*?)</part>', text, re.S).group(1)
                for number, body in re.findall(r'<measure number="(-?\d+)"[^>]*>(.*?)</measure>', part, re.S):
                    sums = {}
                    for note in re.findall(r"<note>.*?</note>", body, re.S):
                        if "<chord/>" in note:
                            continue
                        if "<grace" in note:
                            self.assertNotIn("<duration>", note)
                            continue
                        key = (re.search(r"<staff>(\d)</staff>", note).group(1),
                               re.search(r"<voice>(\d)</voice>", note).group(1))
                        sums[key] = sums.get(key, 0) + int(re.search(r"<duration>(\d+)</duration>", note).group(1))
                    self.assertEqual(len(set(sums.values())), 1, f"{feature} part {p + 1} measure {number}: {sums}")


def printed_words(name, text):
    """Title, composer, tempo words and lyrics as a writer's source gives them
    to its engraver: {kind: [words]}."""
    def one(pattern):
        return re.search(pattern, text, re.M | re.S).group(1).split()

    if name == "lilypond":
        lyrics = re.search(r"\\addlyrics \{ (.*?) \}", text)
        found = {"title": one(r'title = "(.*?)"'), "composer": one(r'composer = "(.*?)"'),
                 "tempo": one(r'\\tempo "(.*?)"'), "lyrics": lyrics.group(1).split() if lyrics else []}
    elif name == "abc_tune":
        found = {"title": one(r"^T:(.*?)$"), "composer": one(r"^C:(.*?)$"), "tempo": one(r'^Q:"(.*?)"'),
                 "lyrics": [w for line in re.findall(r"^w: (.*)$", text, re.M) for w in line.split() if w != "*"]}
    elif name == "musicxml":
        found = {"title": one(r"<credit-type>title</credit-type><credit-words[^>]*>(.*?)</credit-words>"),
                 "composer": one(r"<credit-type>composer</credit-type><credit-words[^>]*>(.*?)</credit-words>"),
                 "tempo": one(r'<words font-weight="bold">(.*?)</words>'),
                 "lyrics": [html.unescape(w) for w in re.findall(r"<lyric [^>]*>.*?<text>(.*?)</text>", text, re.S)]}
    else:
        found = {"title": one(r"^Tt\n(.*?)$"), "composer": one(r"^Tc\n(.*?)$"), "tempo": one(r"^h\n(.*?) \\metron"),
                 "lyrics": []}
    return {kind: [html.unescape(w) for w in words] for kind, words in found.items() if words}


class FreshCorpusWordsTest(unittest.TestCase):
    def test_the_words_file_holds_the_words_each_writer_gives_its_engraver(self):
        # PMX leaves the lyrics out; the others print them under the top staff.
        lyric_pieces = 0
        for seed in range(1, 40):
            piece = generate(seed)
            lyric_pieces += piece.lyrics
            for writer, lyrics in ((lilypond, True), (abc_tune, True), (musicxml, True), (pmx, False)):
                lines = truth.words_text(piece, lyrics=lyrics).splitlines()
                words = {line.split()[0]: line.split()[1:] for line in lines}
                self.assertEqual(len(words), len(lines), f"seed {seed}: a kind twice")
                self.assertEqual(words, printed_words(writer.__name__, writer.write(piece)),
                                 f"seed {seed}, {writer.__name__}")
        self.assertGreater(lyric_pieces, 3)

    def test_the_words_are_the_piece_s_in_the_order_printed(self):
        piece = next(p for p in (generate(seed) for seed in SEEDS) if p.lyrics and len(p.title.split()) > 1)
        lines = truth.words_text(piece).splitlines()
        self.assertEqual(lines[:3], [f"title {piece.title}", f"composer {piece.composer}", f"tempo {piece.tempo_word}"])
        sung = [c.lyric for items in piece.music[0] for c in items if isinstance(c, Chord) and c.lyric]
        self.assertEqual(lines[3], "lyrics " + " ".join(sung))
        # A piece without lyrics has no lyrics line.
        plain = next(p for p in (generate(seed) for seed in SEEDS) if not p.lyrics)
        self.assertEqual([line.split()[0] for line in truth.words_text(plain).splitlines()],
                         ["title", "composer", "tempo"])


if __name__ == "__main__":
    unittest.main()
