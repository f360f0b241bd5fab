"""The fresh-seed corpus' pieces as the engravers get them: every system fits
its line (an engraver told where systems break runs a full line past the
page's edge), the MusicXML keeps chains of ties and places clef changes the way
MuseScore engraves them, an ABC key change prints no clef again, and the truth
holds the metronome mark.

Usage: fresh_corpus_writers_test.py [folder of the generator]"""
import os
import re
import sys
import unittest
from fractions import Fraction

FOLDER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "../../../scripts/fresh_corpus")
sys.path.insert(0, FOLDER)

import abc_tune  # noqa: E402
import musicxml  # noqa: E402
import truth  # noqa: E402
from composition import Chord, ClefChange, generate  # noqa: E402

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
                columns = 0
                for m in range(first, end):
                    onsets = set()
                    for staff in piece.music:
                        at = Fraction(0)
                        for item in staff[m]:
                            if isinstance(item, Chord):
                                onsets.add(at)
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


if __name__ == "__main__":
    unittest.main()
