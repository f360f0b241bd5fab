// Metronome marks over the first staff, cut from pages of three engravers
// (the top 900 rows of 300- and 200-dpi pages):
// each is read as the tempo (beat unit and number) and no note is made of
// its glyph. The pages' sources are in tests/data/recognition/metronome.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/core/HookSlot.h"
#include "recognition/localizer/MetronomeMarks.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "tests/recognition/support/PageCharReader.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

constexpr int kTopLineStep = 136;

struct MarkCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int beatUnit;
    int bpm;
    int highestStep = kTopLineStep + 2;  // of the music of the system: the mark's glyph stands higher
    int chordUnderMark = 0;              // heads of a chord reaching highestStep, under the mark; 0: none
    friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

// The numbers read as the program reads them.
class MetronomeMarkTest : public ::testing::TestWithParam<MarkCase> {
protected:
    PageCharReader m_reader;
    ScopedHook<RecognitionHooks> m_calls{RecognitionSlot(), &m_reader};
};

TEST_P(MetronomeMarkTest, TheMarkIsTheTempoAndNoNote) {
    const MarkCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, 0, 900);
    ASSERT_EQ(result.result, 1) << c.file;
    EXPECT_EQ(result.tempoUnit, c.beatUnit);
    EXPECT_EQ(result.tempoBpm, c.bpm);
    // The glyph stands two spaces or more over the top line without ledger
    // lines, higher than any note of these systems.
    ASSERT_FALSE(result.stems.empty());
    int headsAtTop = 0;
    for (const WrittenStem& stem : result.stems[0]) {
        for (const auto& [step, accidental] : stem.notes) {
            EXPECT_LE(step, c.highestStep) << "stem at x " << stem.x;
            if (step == c.highestStep) headsAtTop = std::max(headsAtTop, static_cast<int>(stem.notes.size()));
        }
    }
    if (c.chordUnderMark > 0) {
        EXPECT_EQ(headsAtTop, c.chordUnderMark) << "the chord under the mark";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engravers, MetronomeMarkTest,
    testing::Values(
        // "Allegro (♩ = 135)": the quarter's glyph was read as a C two ledger lines up.
        MarkCase{"LilyPondQuarter", "metronome-lily-allegro.tif", 4, 135},
        MarkCase{"LilyPondEighth", "metronome-lily-eighth.tif", 5, 168},
        MarkCase{"AbcQuarterAfterWord", "metronome-hill.tif", 4, 112},
        MarkCase{"AbcEighth", "metronome-pipes.tif", 5, 184},
        MarkCase{"MuseScoreDottedQuarter", "metronome-hunt-emmentaler.tif", 0x104, 104, kTopLineStep + 3},
        MarkCase{"MuseJazzHalf", "metronome-chorus-musejazz.tif", 3, 48},
        // MuseScore's eighth: a thin flag, no row of it a quarter space wide;
        // at 200 dpi the glyph also touches the "o" of "Presto" at a corner.
        MarkCase{"BravuraThinFlagEighth", "metronome-reel-bravura.tif", 5, 200},
        MarkCase{"Gonville200DpiEighth", "metronome-reel-gonville-200.tif", 5, 200},
        // At 200 dpi the "e" of "Andante" touches the quarter's head: the
        // gap between them is no hole of an open head.
        MarkCase{"Bravura200DpiQuarterTouchingAWord", "metronome-river-bravura-200.tif", 4, 76},
        MarkCase{"Gonville200DpiQuarterTouchingAWord", "metronome-river-gonville-200.tif", 4, 76},
        // "Adagio ♩ = 100" of a generated piece: with their own text faces
        // Emmentaler, Bravura and Gonville print the quarter's head without
        // its stem, no taller than the "="; MuseJazz prints the whole glyph.
        MarkCase{"EmmentalerHeadAlone", "metronome-adagio-emmentaler.tif", 4, 100, kTopLineStep + 3},
        MarkCase{"BravuraHeadAlone", "metronome-adagio-bravura.tif", 4, 100, kTopLineStep + 3},
        MarkCase{"GonvilleHeadAlone", "metronome-adagio-gonville.tif", 4, 100, kTopLineStep + 3},
        MarkCase{"MuseJazzQuarterAfterWord", "metronome-adagio-musejazz.tif", 4, 100, kTopLineStep + 3},
        // "Maestoso ♩ = 116" at 200 dpi (seed 11583, piece 2079211474,
        // Gonville): the "=" and the digits, 5 to 7 pixels wide, were read as
        // a picture too small to be lettering, and the number was not read.
        MarkCase{"Gonville200DpiSmallDigits", "metronome-caprice-gonville-200.tif", 4, 116, kTopLineStep + 3},
        // "Moderato ♩ = 160" at 200 dpi (seed 11583, piece 1552345987,
        // Gonville): the zero's hairlines fell away and its sides, read as
        // "(" and ")", stand 4 pixels apart, more than a quarter space.
        MarkCase{"Gonville200DpiZeroInTwo", "metronome-moderato-gonville-200.tif", 4, 160, kTopLineStep + 3},
        // "Presto ♩ = 156" of a generated piece (seed 4601, its first)
        // engraved by PMX: MusiXTeX sets the mark in a text face large beside
        // its staff, the "=" wider than two spaces and apart from the glyph
        // by more than two spaces.
        MarkCase{"PmxWideEquals", "metronome-presto-pmx.tif", 4, 156},
        MarkCase{"PmxWideEquals200Dpi", "metronome-presto-pmx-200.tif", 4, 156},
        // A scanned copy (seed 4709's first piece, LilyPond): the scanner's
        // thresholding thickens a bar of the "=" by a row over some of its
        // columns, and the bar was taken to touch ink beside it.
        MarkCase{"LilyPondScannedEquals", "metronome-lily-scan.tif", 4, 56},
        // A scanned copy (seed 1179822215's seventeenth piece, LilyPond): a
        // chord of three heads, the upper two over the staff, stands under
        // the number and its top reaches into the mark's rows; it lost all
        // but its lowest head, and the system's time after it slipped.
        MarkCase{"LilyPondScannedChordUnderMark", "metronome-lily-scan-chord.tif", 4, 164, kTopLineStep + 3, 3},
        // Scanned copies of a fresh piece set (seed 10583). Dots of dirt
        // between the quarter and the "=" were taken for the glyph (PMX; the chord
        // under "Allegretto", on ledger lines, is read up to step 145).
        MarkCase{"PmxScannedDirtBeforeEquals", "metronome-pmx-scan-dirt-before-equals.tif", 4, 88, kTopLineStep + 9},
        // MusiXTeX's "=" beside a small staff: the scan thins its bars, and
        // the gap between them grew wider than two thirds of a space.
        MarkCase{"PmxScannedWideGap", "metronome-pmx-scan-wide-gap.tif", 4, 96},
        // Each bar of the "=" thicker by a row under its middle columns: no
        // gap was seen under the upper bar (abcm2ps).
        MarkCase{"AbcScannedBarsThickInTheMiddle", "metronome-abc-scan-bar-bumps.tif", 4, 168, kTopLineStep + 3},
        // A slur and a dynamic under the mark lift it more than eight spaces
        // over the staff (abcm2ps).
        MarkCase{"AbcScannedMarkHighOverTheStaff", "metronome-abc-scan-high.tif", 4, 176, kTopLineStep + 4},
        // A white dot in the quarter's head was its hole: read as a half.
        MarkCase{"LilyPondScannedWhiteDotInTheHead", "metronome-lily-scan-white-dot-in-head.tif", 4, 168, kTopLineStep + 3},
        // The quarter's one-pixel stem steps a column aside halfway down,
        // so the head was not found joined to it (Bravura).
        MarkCase{"BravuraScannedSteppedStem", "metronome-bravura-scan-stepped-stem.tif", 4, 168, kTopLineStep + 3},
        // The scan keeps a hairline stem over the head that the clean print
        // drops: the glyph is too short for a note with a stem and too tall
        // for a head alone.
        MarkCase{"BravuraScannedHairlineStem", "metronome-bravura-scan-hairline-stem.tif", 4, 48},
        MarkCase{"GonvilleScannedHairlineStem", "metronome-gonville-scan-hairline-stem.tif", 4, 104},
        // A slur under the mark, less than a space below the "=" (the top
        // of the scanned page as recognition levels it): the glyph's rows
        // reached down to it, and the quarter was read as a half.
        MarkCase{"LilyPondScannedSlurUnderTheMark", "metronome-lily-scan-slur-under.tif", 4, 100},
        // The number's "1" leans a little on the scan (its top as recognition
        // levels it) and reads as "/".
        MarkCase{"EmmentalerScannedOneReadAsSlash", "metronome-emmentaler-scan-slash-one.tif", 4, 124, kTopLineStep + 3},
        // A slur under the number, apart from its digits by a row or two
        // (abcm2ps, scanned): the digits and the slur were read as one word.
        MarkCase{"AbcScannedSlurUnderTheNumber", "metronome-abc-scan-slur-under-number.tif", 4, 132, kTopLineStep + 3}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// The number after the "=": its digits must start near it and read 20 to 400.
TEST(MetronomeNumberTest, TheDigitsRightAfterTheEqualsSign) {
    const RECT equals{100, 50, 120, 60};
    auto chars = [](std::initializer_list<std::pair<char, int>> list) {
        std::vector<RecognizedChar> out;
        for (const auto& [c, x] : list) out.push_back({c, RECT{x, 45, x + 12, 65}, 0});
        return out;
    };
    int right = 0;
    EXPECT_EQ(ReadNumberAfter(chars({{'=', 100}, {'1', 130}, {'3', 143}, {'5', 156}, {')', 170}}), equals, 20, right), 135);
    EXPECT_EQ(right, 168);
    EXPECT_EQ(ReadNumberAfter(chars({{'9', 128}, {'2', 141}}), equals, 20, right), 92);
    EXPECT_EQ(ReadNumberAfter(chars({{'1', 200}, {'2', 213}, {'0', 226}}), equals, 20, right), 0) << "too far";
    EXPECT_EQ(ReadNumberAfter(chars({{'8', 128}}), equals, 20, right), 0) << "one digit";
    EXPECT_EQ(ReadNumberAfter(chars({{'9', 128}, {'9', 141}, {'9', 154}}), equals, 20, right), 0) << "above 400";
    EXPECT_EQ(ReadNumberAfter(chars({{'a', 128}, {'1', 141}, {'2', 154}}), equals, 20, right), 0) << "a word";
    // Letters drawn as digits, and a zero broken at its hairlines into "()".
    EXPECT_EQ(ReadNumberAfter(chars({{'l', 128}, {'O', 141}, {'8', 154}}), equals, 20, right), 108);
    EXPECT_EQ(ReadNumberAfter(chars({{'/', 128}, {'2', 141}, {'4', 154}}), equals, 20, right), 124);
    EXPECT_EQ(ReadNumberAfter(chars({{'1', 128}, {'(', 141}, {')', 153}, {'(', 166}, {')', 178}}), equals, 20, right), 100);
    EXPECT_EQ(right, 190);
    EXPECT_EQ(ReadNumberAfter(chars({{'9', 128}, {'(', 141}, {')', 160}}), equals, 20, right), 0) << "apart: no zero";
}

}  // namespace
}  // namespace lyr::test
