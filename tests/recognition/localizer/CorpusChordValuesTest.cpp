// The value of single chords on systems cut from corpus pages: their kind,
// from the head and the stem, and their dots.
// - The jazz-style music font's half-note head has thick walls round a
//   narrow slanted slit, a hole under half the head's width.
// - LilyPond at 200 dpi draws a ledger line through a head twice as thick
//   as a staff line and well past the head's sides.
// - The band right of a chord's heads, where its dots are looked for, can
//   reach the strokes of the next chord's accidentals, which are no dots.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct ChordValueCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int staff;         // in the band, from the top
    int x;             // page x of the chord as written
    int kind;          // note kind: 3 a half, 4 a quarter
    int dots;
    std::size_t notes;  // heads
    friend void PrintTo(const ChordValueCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusChordValuesTest : public ::testing::TestWithParam<ChordValueCase> {};

TEST_P(CorpusChordValuesTest, TheChordReadsItsValue) {
    const ChordValueCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_GT(result.stems.size(), static_cast<std::size_t>(c.staff));
    const WrittenStem* found = nullptr;
    for (const WrittenStem& w : result.stems[static_cast<std::size_t>(c.staff)])
        if (std::abs(w.x - c.x) <= 4) found = &w;
    ASSERT_NE(found, nullptr) << c.name << ": no chord written at " << c.x;
    EXPECT_EQ(found->kind, c.kind) << c.name;
    EXPECT_EQ(found->dots, c.dots) << c.name;
    EXPECT_EQ(found->notes.size(), c.notes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusChordValuesTest,
    testing::Values(
        // Air, the fourth system: the a' of measure 14, stem up.
        ChordValueCase{"AirDottedHalf", "corpus/musescore/air-musejazz.tif", 1560, 240, 0, 978, 3, 1, 1},
        // Air, the last system: the f sharp' of measure 25, stem up.
        ChordValueCase{"AirHalf", "corpus/musescore/air-musejazz.tif", 2380, 240, 0, 1616, 3, 0, 1},
        // Quartet at 200 dpi, the first violin: the a'' of measure 2 on the
        // first ledger line above, stem down.
        ChordValueCase{"LedgerLineStemDown", "corpus/quartet-200.tif", 20, 520, 0, 428, 3, 0, 1},
        // Marks at 200 dpi: the a'' of measure 6 under its tie, and the c'''
        // on the second ledger line of measure 9.
        ChordValueCase{"LedgerLineTied", "corpus/marks-200.tif", 20, 220, 0, 967, 3, 0, 1},
        ChordValueCase{"SecondLedgerLine", "corpus/marks-200.tif", 20, 220, 0, 1446, 3, 0, 1},
        // Piano at 200 dpi, the upper staff: <e g c>4 of measure 5 before
        // <d f as>2, whose natural and flat stand in its dots' band.
        ChordValueCase{"BeforeNaturalAndFlat", "corpus/piano-200.tif", 20, 330, 0, 931, 4, 0, 3},
        // Melodies at 200 dpi, the bass-clef system: c2. of measure 11 and
        // f4. of measure 17 keep their dots.
        ChordValueCase{"DottedHalf", "corpus/melodies-200.tif", 380, 180, 0, 208, 3, 1, 1},
        ChordValueCase{"DottedQuarter", "corpus/melodies-200.tif", 380, 180, 0, 1304, 4, 1, 1},
        // PMX at 200 dpi (fresh-corpus seed 3141077209, piece 2005992005, the
        // oboe's first measure): a dotted quarter chord of three heads, the
        // dots beside its two lower heads rows of 2, 3 and 2 pixels; with one
        // dot found of three the chord lost its dot and the measure fell short.
        ChordValueCase{"PmxSmallDotsDottedChord", "fresh/pmx-2005992005-dotted-chords-200.tif", 0, 150, 0, 597, 4, 1,
                       3},
        // PMX on a small staff (fresh-corpus seed 16200, piece 379078059, the
        // piano's first measure): the bass staff's dotted half e flat, stem
        // down, fills its space with walls a row thin merged with the lines,
        // so its hole's top runs level under the line above; taken for no
        // head, the measure fell a dotted half short and every later note of
        // the staff came early.
        ChordValueCase{"PmxHalfUnderLine", "fresh/pmx-379078059-half-under-line.tif", 0, 375, 1, 673, 3, 1, 1}),
    [](const testing::TestParamInfo<ChordValueCase>& info) { return std::string(info.param.name); });

// The same cases, `x` the staff's first chord.
class CorpusFirstChordTest : public ::testing::TestWithParam<ChordValueCase> {};

// Read without text, a letter of a tempo word over the staff is no note: the
// staff's first chord is the first one engraved (a whole note read in a
// letter fills the first measure and puts every later note of the staff late).
TEST_P(CorpusFirstChordTest, NoLetterAboveTheStaffIsReadAsANote) {
    const ChordValueCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_GT(result.stems.size(), static_cast<std::size_t>(c.staff));
    const auto& stems = result.stems[static_cast<std::size_t>(c.staff)];
    ASSERT_FALSE(stems.empty()) << c.name;
    const WrittenStem* first = &stems.front();
    for (const WrittenStem& w : stems)
        if (w.x < first->x) first = &w;
    EXPECT_LE(std::abs(first->x - c.x), 4) << c.name << ": first chord at " << first->x;
    EXPECT_EQ(first->kind, c.kind) << c.name;
    EXPECT_EQ(first->dots, c.dots) << c.name;
    EXPECT_EQ(first->notes.size(), c.notes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusFirstChordTest,
    testing::Values(
        // A fresh LilyPond piece's first system (piece seed 796788476), the
        // band cut out whole: "Grave (quarter = 116)" over the violin's staff,
        // its bold "a" read as a whole note a step over the first ledger
        // line's place, the foot of its bowl taken for that ledger line. The
        // first chord is the eighth c sharp''.
        ChordValueCase{"TempoWordOverTheStaff", "fresh/lilypond-796788476-tempo-word.tif", 0, 480, 0, 464, 5, 0, 1}),
    [](const testing::TestParamInfo<ChordValueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
