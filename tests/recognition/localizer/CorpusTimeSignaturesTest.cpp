// Time signatures of other engravers, each on one system cut from a corpus
// page: the digits are shaped otherwise than LilyPond's, and a staff line
// may cut a loop's hole into a sliver and a larger part.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SystemTimeCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    std::pair<int, int> first;  // the system's first time signature
    friend void PrintTo(const SystemTimeCase& c, std::ostream* os) { *os << c.name; }
};

// Rows [top, top + height) of a page recognised as a page of their own.

class CorpusTimeSignaturesTest : public ::testing::TestWithParam<SystemTimeCase> {};

TEST_P(CorpusTimeSignaturesTest, TheSystemsFirstTimeSignatureIsReadRight) {
    const SystemTimeCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_FALSE(result.times.empty());
    for (std::size_t staff = 0; staff < result.times.size(); ++staff) {
        ASSERT_FALSE(result.times[staff].empty()) << c.name << " staff " << staff;
        const WrittenSignature& time = result.times[staff][0];
        EXPECT_EQ(std::make_pair(time.first, time.second), c.first) << c.name << " staff " << staff;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusTimeSignaturesTest,
    testing::Values(
        // abcm2ps's 6: its bowl's hole, cut by the middle line, leaves two rows above it.
        SystemTimeCase{"AbcSixEight", "corpus/abc/lantern.tif", 300, 220, {6, 8}},
        SystemTimeCase{"AbcSixEight200", "corpus/abc/lantern-200.tif", 200, 147, {6, 8}},
        // abcm2ps's 9 leans: its stroke leaves the right quarter below the loop.
        SystemTimeCase{"AbcNineEight", "corpus/abc/stile.tif", 300, 220, {9, 8}},
        // At 200 dpi the 9's tail crosses the row below its loop with white
        // on both sides.
        SystemTimeCase{"AbcNineEight200", "corpus/abc/stile-200.tif", 200, 147, {9, 8}},
        // Scanned (the copy as the accuracy tool turns it level, rows 248 to
        // 582): the loop, thickened into the middle line, reaches further
        // right than the tail, past the columns the digit box keeps.
        SystemTimeCase{"AbcNineEightScanned", "stile-scan-levelled.tif", 0, 335, {9, 8}},
        // Scanned, the system that announces air's 6/8 at its end (rows 780
        // to 1010 of the copy turned level): a speck inside the upper loop
        // of MuseScore's Bravura 8 stopped the trace of its hole.
        SystemTimeCase{"BravuraEightWithASpeckScanned", "air-bravura-scan-levelled.tif", 0, 230, {6, 8}},
        // abcm2ps's 3 ends in thin hooks, too light on the left for a loop digit.
        SystemTimeCase{"AbcThreeEight", "corpus/abc/wheel.tif", 300, 220, {3, 8}},
        SystemTimeCase{"AbcThreeEight200", "corpus/abc/wheel-200.tif", 200, 147, {3, 8}},
        // A fresh piano piece at 200 dpi (seed 16906, piece 2046779247, the
        // first system): the 3's right stroke stands in the middle column
        // over the rows its upper hole is sought in, and the trace, started
        // right of it, ran out to the right; the 3 was no digit and the
        // system went without a time.
        SystemTimeCase{"AbcThreeEightStrokeInTheMiddle200", "fresh/abcm2ps-2046779247-200-three-eight.tif", 0, 285,
                       {3, 8}},
        // A fresh piece at 200 dpi (seed 16916, piece 1830881009, the first
        // system, four staves): abcm2ps's 5 has lost the hairline from its
        // bowl's right side round to the ball at its foot, so its lower hole,
        // traced up from the foot, ran out to the right and the 5 was no digit.
        SystemTimeCase{"AbcFiveFourOpenBowl200", "fresh/abcm2ps-1830881009-200-five-four.tif", 0, 415, {5, 4}},
        // Its 9/8 at 200 dpi (seed 16200, piece 1313686526, the first
        // system): the 9's tail thins as it falls and comes into the left
        // half only over its last rows, so the loop digit's left half stood
        // empty at the bottom and the 9 was no digit; no staff had a time.
        SystemTimeCase{"AbcNineEightThinTail200", "fresh/abcm2ps-1313686526-200-nine-eight.tif", 0, 260, {9, 8}},
        // Another (seed 1979162132, piece 1018460525, the first system's
        // upper staff): the 9's loop reaches two columns further left than
        // its tail, and the column trim dropped them as empty below; the
        // loop left open, the rest read as a 4 and the staff as 4/8.
        SystemTimeCase{"AbcNineEightLoopReachingLeft200", "fresh/abcm2ps-1018460525-200-nine-eight.tif", 0, 150,
                       {9, 8}},
        // Scanned (rows 300 to 530 of the copy turned level): the 3 thickened
        // into the middle line, one white row between the line and its
        // foot, and its middle as heavy as a 4's crossbar.
        SystemTimeCase{"AbcThreeEightScanned", "wheel-scan-levelled.tif", 0, 230, {3, 8}},
        // Gonville's scanned 4 (the sonatina's 2/4 of m. 10, rows 1590 to
        // 2050 of the copy turned level) traces as open as that 3 and has
        // the same rows, its upright a little short of its height: a 4.
        SystemTimeCase{"GonvilleTwoFourScanned", "sonatina-gonville-scan-levelled.tif", 0, 460, {2, 4}},
        // MuseScore's jazz-style 3 has a flat top: its upper stroke falls
        // from the top bar's right end into the middle, no curve on the right.
        SystemTimeCase{"MuseJazzThreeFour", "corpus/musescore/trio-musejazz.tif", 380, 700, {3, 4}},
        // At 200 dpi its lower bowl reaches further right than the top bar,
        // past the columns the digit box keeps.
        SystemTimeCase{"MuseJazzThreeFour200", "corpus/musescore/trio-musejazz-200.tif", 253, 467, {3, 4}},
        // Its 6 is an upright over a loop that the middle line cuts, so both
        // halves trace an even hole; its 8's lower loop is thinner on the right.
        SystemTimeCase{"MuseJazzSixEight", "corpus/musescore/air-musejazz.tif", 1180, 250, {6, 8}},
        // A fresh piece's second system (fresh-corpus seed 8152, piece
        // 382697305), five staves after four sharps: the 6's upright stands
        // alone down to its loop, which starts above the middle line, so its
        // right half is empty only above the rows the open-top test took; it
        // was read as no digit at all.
        SystemTimeCase{"MuseJazzSixEightLoopAboveTheMiddle", "fresh/musescore-musejazz-382697305-six-eight.tif", 0,
                       860, {6, 8}},
        // Scanned (rows 1170 to 1420 of the copy turned level): the slant
        // thins the 8's upper loop on the left as well, both loops closed.
        SystemTimeCase{"MuseJazzSixEightScanned", "air-musejazz-scan-levelled.tif", 0, 250, {6, 8}},
        // abcm2ps's 12 is wider than a digit of the staff, and its 1 stands
        // on a broad foot that reaches under the 2.
        SystemTimeCase{"AbcTwelveEight", "corpus/abc/slide.tif", 300, 400, {12, 8}},
        SystemTimeCase{"AbcTwelveEight200", "corpus/abc/slide-200.tif", 200, 267, {12, 8}},
        // 7/8 on the first system of a generated piece (fresh-corpus seed 15,
        // piece 897563738), in the engravers and fonts at 300 and 200 dpi: a
        // bar or a stroke's head on the right above the middle line, one
        // stroke falling to the left below it.
        SystemTimeCase{"LilyPondSevenEight", "seven-eight-lilypond.tif", 0, 400, {7, 8}},
        SystemTimeCase{"LilyPondSevenEight200", "seven-eight-lilypond-200.tif", 0, 267, {7, 8}},
        SystemTimeCase{"AbcSevenEight", "seven-eight-abc.tif", 0, 320, {7, 8}},
        SystemTimeCase{"BravuraSevenEight", "seven-eight-bravura.tif", 0, 460, {7, 8}},
        SystemTimeCase{"BravuraSevenEight200", "seven-eight-bravura-200.tif", 0, 307, {7, 8}},
        SystemTimeCase{"MuseScoreEmmentalerSevenEight", "seven-eight-emmentaler.tif", 0, 460, {7, 8}},
        SystemTimeCase{"GonvilleSevenEight", "seven-eight-gonville.tif", 0, 460, {7, 8}},
        SystemTimeCase{"GonvilleSevenEight200", "seven-eight-gonville-200.tif", 0, 307, {7, 8}},
        // The jazz-style 9 on the first system of two fresh pieces
        // (fresh-corpus seed 8152, pieces 1690821414 and 2065094182): its
        // loop fills the upper part of the digit over a thin tail falling to
        // the left, as thin as a stem through the space below the loop, and
        // no column stands the digit's height. The system went without a time
        // signature, or read 1/8.
        SystemTimeCase{"MuseJazzNineEight", "fresh/musescore-musejazz-1690821414-nine-eight.tif", 0, 420, {9, 8}},
        SystemTimeCase{"MuseJazzNineEightLoopOnALine", "fresh/musescore-musejazz-2065094182-nine-eight.tif", 0, 480,
                       {9, 8}},
        // At 200 dpi (seed 17230, piece 1522124134, the first system) the
        // 9's tail ends on the 8's top, one run wider than a tail on the
        // numerator's last row; the system read 1/8.
        SystemTimeCase{"MuseJazzNineEightTailOnTheEight200", "fresh/musescore-musejazz-1522124134-200-nine-eight.tif",
                       0, 190, {9, 8}},
        // Its 12/8 (seed 8152, piece 569622683, the first system): the 1 and
        // the 2 stand so close, their feet joined, that the 12 is no wider
        // than high, and the 8's half of the box keeps the 12's width.
        SystemTimeCase{"MuseJazzTwelveEight", "fresh/musescore-musejazz-569622683-twelve-eight.tif", 0, 300, {12, 8}},
        // At 200 dpi (seed 16754, piece 703659789, the first system, three
        // staves): the 1's foot closes the 2's lower left into a loop, and
        // the 12 read whole as a 3; the staves read 3/8.
        SystemTimeCase{"MuseJazzTwelveEightReadAsThree200", "fresh/musescore-musejazz-703659789-200-twelve-eight.tif",
                       0, 460, {12, 8}},
        // Its 7/8 (seed 2650174483, piece 1877557606, the first system):
        // the 7's stroke crosses the space above the middle line upright and
        // four or five columns wide, and the system went without a time.
        SystemTimeCase{"MuseJazzSevenEight", "fresh/musescore-musejazz-1877557606-seven-eight.tif", 0, 480, {7, 8}},
        // Another of its 7/8 (piece 697883594, the first system): the top
        // bar's left end hangs down nearly to the line below it.
        SystemTimeCase{"MuseJazzSevenEightLongSerif", "fresh/musescore-musejazz-697883594-seven-eight.tif", 0, 720,
                       {7, 8}},
        // Its 7/8 on a piano system drawn small over lyrics (seed 16200,
        // piece 1861797863, the first system): the 7's nearly upright stroke
        // stands two columns into the digit's right quarter below the middle
        // line, and neither staff had a time.
        SystemTimeCase{"MuseJazzSevenEightSmallStaff", "fresh/musescore-musejazz-1861797863-small-seven-eight.tif", 0,
                       450, {7, 8}},
        // Its 3/4 (piece 1937488938, the first system): the 3's flat top
        // falls to a stroke down the right edge and a foot, and the column
        // trim cut that stroke's last columns off, leaving a 7's head over a
        // lone stroke; it was read as 7/4.
        SystemTimeCase{"MuseJazzThreeFourNotSeven", "fresh/musescore-musejazz-1937488938-three-four.tif", 0, 260,
                       {3, 4}},
        // Its 9/8 announced at a system's end (piece 621711263, the second
        // system, whose one time signature it is): the 9's tail leaves the
        // loop two or three columns off the right edge, as the small 7's
        // stroke does, but a 7 has no loop above the middle line; one of the
        // boxes the 9 is read from has lost the loop's left side to the
        // column trim.
        SystemTimeCase{"MuseJazzCourtesyNineEight", "fresh/musescore-musejazz-621711263-courtesy-nine-eight.tif", 0,
                       390, {9, 8}},
        // Its 2/2 (seed 10583, piece 86351235, the lower staff of the first
        // system): the lower 2's foot curls below the bottom line, and cut
        // at the line the 2 was no digit, so the staff had no time.
        SystemTimeCase{"MuseJazzTwoTwoFootBelowTheLines", "fresh/musescore-musejazz-86351235-two-two.tif", 0, 150,
                       {2, 2}},
        // Its 2/2 at 200 dpi (seed 16751, piece 605467752, the first system,
        // four staves): the 2's upper curl and the left end of its foot ink
        // one of its columns left of the middle nearly its whole height,
        // which stood for a 4's upright; the 2 was no digit.
        SystemTimeCase{"MuseJazzTwoTwoLeftColumn200", "fresh/musescore-musejazz-605467752-200-two-two.tif", 0, 535,
                       {2, 2}},
        // At 200 dpi (seed 17214, piece 2147239240, the first system, four
        // staves; seed 16751, piece 1831135302, the first system): the 7's
        // stroke crosses the space above the middle line two or three
        // columns wide, no wider than a stem, and where the middle line has
        // faded to specks a row of it is one column; the systems had no time.
        SystemTimeCase{"MuseJazzSevenEightStemWideStroke200",
                       "fresh/musescore-musejazz-2147239240-200-seven-eight.tif", 0, 540, {7, 8}},
        SystemTimeCase{"MuseJazzSevenEightFadedMiddleLine200",
                       "fresh/musescore-musejazz-1831135302-200-seven-eight.tif", 0, 180, {7, 8}},
        // Its cut time (piece 661816274, the page's one system, five
        // staves): a small C over the lower three spaces, its stroke
        // standing past both outer lines, and a tall curve right of it.
        SystemTimeCase{"MuseJazzCutTime", "fresh/musescore-musejazz-661816274-cut-time.tif", 0, 1240, {0, 2}},
        // abcm2ps's 7/8 after three flats on a small staff (fresh-corpus seed
        // 767062296, piece 1355290532, rows 340 to 1060 of the page).
        SystemTimeCase{"AbcSevenEightAfterFlats", "seven-eight-flats-abc.tif", 0, 720, {7, 8}},
        // PMX's 12/8 after seven sharps (a fresh piece, 282818449, the first
        // system at 300 dpi): MusiXTeX sets each number from one line to
        // the next, so the 8's loops end inside the lines' rows and its
        // sides fell short of a loop's columns; the 8 under the 12 fills
        // the gap between the 1 and the 2 nearly to the threshold, and a
        // column rising just above it there ended the 12 after its 1.
        // Neither staff had a time signature.
        SystemTimeCase{"PmxTwelveEight", "fresh/pmx-282818449-twelve-eight.tif", 0, 385, {12, 8}},
        // PMX's 6/8 after seven flats (piece 450941267, the first system at
        // 300 dpi): the 6's and the 8's left sides, set from line to line,
        // stand nearly the staff's height, as do their right sides, and the
        // pair was taken for a double barline.
        SystemTimeCase{"PmxSixEightAfterSevenFlats", "fresh/pmx-450941267-six-eight.tif", 0, 360, {6, 8}},
        // PMX's 5/4 (piece 693828856, the first system at 300 dpi): the 5's
        // flag stands in the top line's rows over an upright and a bowl
        // ending in a ball; it was read as a 3.
        SystemTimeCase{"PmxFiveFour", "fresh/pmx-693828856-five-four.tif", 0, 300, {5, 4}},
        // MuseScore's Bravura 5/4 at 200 dpi (fresh-corpus seed 16850, piece
        // 576821033, the first system, six staves): the ball that ends the
        // 5's bowl touches the middle line, which closes the bowl, and the 5
        // traced as a 3; every staff read 3/4.
        SystemTimeCase{"BravuraFiveFour200", "fresh/musescore-bravura-576821033-200-five-four.tif", 0, 730, {5, 4}},
        // Its 3/8 at 200 dpi (seed 16851, piece 1055349217, the first
        // system): the ball of the 3's upper hook stands a row clear of the
        // middle line, and the upper hole runs out to the left through that
        // row beside the stroke the trace stopped at; taken for a closed
        // loop, the 3 read as a 9.
        SystemTimeCase{"BravuraThreeEight200", "fresh/musescore-bravura-1055349217-200-three-eight.tif", 0, 480,
                       {3, 8}},
        // MuseScore's Bravura 2/4 at 200 dpi (fresh-corpus seed 16850, piece
        // 825364928, the first system): the middle line joins the 2's bowl
        // to its foot, so its right columns are inked nearly its height, as
        // a 4's upright is, broken only where the diagonal leaves them. The
        // 2 was no digit: no staff had a time until the 3/8 two measures on.
        SystemTimeCase{"BravuraTwoFour200", "fresh/musescore-bravura-825364928-200-two-four.tif", 0, 440, {2, 4}}),
    [](const testing::TestParamInfo<SystemTimeCase>& info) { return std::string(info.param.name); });

// The third and fourth systems of MuseScore's sonatina, four measures each
// like every system of the page: the third turns to 2/4 after its first
// barline and announces 4/4 behind its last one; the fourth starts in 4/4.
// The announcement stands after the last barline of the page's longest
// systems and is written there on both staves.
TEST(CorpusTimeChangeTest, AnAnnouncementBehindTheLastBarlineOfTheLongestSystemsIsWritten) {
    const PageRecognition result = RecognizeEngravedBand("corpus/musescore/sonatina-emmentaler.tif", 1550, 1150);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{2, 2}));
    for (std::size_t staff = 0; staff < 2; ++staff) {
        std::vector<std::pair<int, int>> values;
        for (const WrittenSignature& w : result.times[staff]) values.emplace_back(w.first, w.second);
        EXPECT_EQ(values, (std::vector<std::pair<int, int>>{{2, 4}, {4, 4}})) << "staff " << staff;
        if (values.size() == 2) {
            const CShortRect& rect = result.staffRects[staff];
            EXPECT_GT(result.times[staff][1].x, rect.right - rect.left - 100) << "staff " << staff;
        }
    }
}

// A system of a generated abcm2ps piece in its 200-dpi copy (fresh-corpus
// seed 2002, piece 1776102, rows 900 to 1065) turns to cut time after its
// first measure. abcm2ps's C spans the two middle spaces and its one-pixel
// stroke reaches a few rows past them: counted over the whole staff with
// the outer lines, the stroke came a row short of three spaces, and the
// cut time read there was not confirmed.
TEST(CorpusTimeChangeTest, CutTimeInsideASystemIsConfirmedAt200Dpi) {
    const PageRecognition result = RecognizeEngravedBand("cut-time-in-system-abc-200.tif", 0, 165);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.times.size(), 1u);
    EXPECT_EQ(ValuesOf(result.times[0]), (SignatureValues{{0, 2}}));
}

// The second system of MuseScore's air in the jazz-style font announces 6/8
// behind its last barline: the 6's upright over its loop stands like a stem
// with an open head. The announcement is written, and no chord behind it.
TEST(CorpusTimeChangeTest, AnAnnouncementBehindTheLastBarlineIsNoChord) {
    const PageRecognition result = RecognizeEngravedBand("corpus/musescore/air-musejazz.tif", 760, 400);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{1}));
    EXPECT_EQ(ValuesOf(result.times[0]), (SignatureValues{{6, 8}}));
    ASSERT_FALSE(result.barlines[0].empty());
    ASSERT_FALSE(result.stems[0].empty());
    const WrittenStem& last = result.stems[0].back();
    EXPECT_LT(last.x, result.barlines[0].back()) << "a chord of kind " << last.kind << " behind the last barline";
}

// A fresh piece's second system (fresh-corpus seed 8152, piece 382697305),
// five staves in 6/8 whose repeat ends at the middle barline, 3/8 after it
// on every staff (behind an alto clef on the first and a treble clef on the
// last). The 3/8 opens the measure after the repeat barline, and the clef
// before it on the last staff (the 3/8 read behind it) is read as well.
TEST(CorpusTimeChangeTest, ATimeChangeAfterAnEndRepeatIsWritten) {
    const PageRecognition result = RecognizeEngravedBand("fresh/musescore-musejazz-382697305-six-eight.tif", 0, 860);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.times.size(), 5u);
    for (std::size_t staff = 0; staff < result.times.size(); ++staff)
        EXPECT_EQ(ValuesOf(result.times[staff]), (SignatureValues{{6, 8}, {3, 8}})) << "staff " << staff;
    ASSERT_EQ(result.clefs.size(), 5u);
    EXPECT_EQ(result.clefs[0].size(), 2u) << "the alto clef after the repeat";
    EXPECT_EQ(result.clefs[4].size(), 2u) << "the treble clef after the repeat";
}

// The second system of a fresh PMX piece (534032815, rows 760 to 1080 of
// its 300-dpi page) announces 12/8 behind its last barline. Its 8, read
// with the lines' rows back, comes out as one of the digits a number below
// the middle line counts as an 8, and the staff had no announcement.
TEST(CorpusTimeChangeTest, PmxTwelveEightAnnouncedBehindTheLastBarline) {
    const PageRecognition result = RecognizeEngravedBand("fresh/pmx-534032815-twelve-eight.tif", 0, 320);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.times.size(), 1u);
    EXPECT_EQ(ValuesOf(result.times[0]), (SignatureValues{{12, 8}}));
}

// The first system of a MuseScore Gonville piece at 200 dpi (2033847687,
// rows 270 to 700), four staves in common time: a slur runs across the
// start-repeat barline on the upper staves, and the thick and thin lines
// with the slur between them, read as 6/8, are no time signature.
TEST(CorpusTimeChangeTest, ARepeatBarlineUnderASlurIsNoTimeSignature) {
    const PageRecognition result =
        RecognizeEngravedBand("fresh/musescore-gonville-2033847687-repeat-under-slur-200.tif", 0, 430);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.times.size(), 4u);
    for (std::size_t staff = 0; staff < result.times.size(); ++staff)
        for (const WrittenSignature& w : result.times[staff])
            EXPECT_EQ(std::make_pair(w.first, w.second), std::make_pair(4, 4)) << "staff " << staff << " at " << w.x;
}

// MuseScore sets the time of a measure that opens with a start repeat inside
// a system before the repeat sign, not after it. It was looked for right of
// the repeat only, and the measures after it kept the old time. Fresh
// pieces of seeds 17615 and 17642:
// - piece 1673966043, rows 640 to 890: the third system turns to 7/8 at
//   its start repeat and announces 4/4 behind its last barline; Gonville's
//   and Bravura's digits stand a few columns closer to the thick bar than
//   the bar's record begins;
// - piece 1367280141, rows 380 to 1140: the first system, three staves in
//   4/4, turns to common time at its start repeat and announces 3/8. The
//   C's arcs run along the lines over its middle, and Bravura's thin C
//   falls short of the bar's strength, where the bar stood in the windows
//   of its strokes as a cut time's stroke.
struct TimeBeforeRepeatCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int height;        // the system's band of rows, from the top
    SignatureValues times;  // on every staff
    std::size_t change;     // the index of the one before the repeat
    friend void PrintTo(const TimeBeforeRepeatCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusTimeBeforeRepeatTest : public ::testing::TestWithParam<TimeBeforeRepeatCase> {};

TEST_P(CorpusTimeBeforeRepeatTest, TheTimeOpensTheMeasureAfterTheRepeat) {
    const TimeBeforeRepeatCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, 0, c.height);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_FALSE(result.times.empty());
    for (std::size_t staff = 0; staff < result.times.size(); ++staff) {
        const std::vector<WrittenSignature>& times = result.times[staff];
        ASSERT_EQ(ValuesOf(times), c.times) << c.name << " staff " << staff;
        // Written behind the repeat's bars, which stand within a staff
        // height left of it, and before the next barline.
        const int x = result.staffRects[staff].left + times[c.change].x;
        const std::vector<int>& bars = result.barlines[staff];
        const auto after = std::find_if(bars.begin(), bars.end(), [&](int bar) { return bar > x; });
        ASSERT_NE(after, bars.begin()) << c.name << " staff " << staff;
        ASSERT_NE(after, bars.end()) << c.name << " staff " << staff;
        const int height = result.staffRects[staff].bottom - result.staffRects[staff].top;
        EXPECT_LT(x - *(after - 1), height) << c.name << " staff " << staff;
        EXPECT_GT(*after - x, height) << c.name << " staff " << staff;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusTimeBeforeRepeatTest,
    testing::Values(
        TimeBeforeRepeatCase{"EmmentalerSevenEight", "fresh/musescore-emmentaler-1673966043-time-before-repeat.tif",
                             250, {{7, 8}, {4, 4}}, 0},
        TimeBeforeRepeatCase{"BravuraSevenEight", "fresh/musescore-bravura-1673966043-time-before-repeat.tif", 250,
                             {{7, 8}, {4, 4}}, 0},
        TimeBeforeRepeatCase{"GonvilleSevenEight", "fresh/musescore-gonville-1673966043-time-before-repeat.tif", 250,
                             {{7, 8}, {4, 4}}, 0},
        TimeBeforeRepeatCase{"EmmentalerCommonTime",
                             "fresh/musescore-emmentaler-1367280141-common-time-before-repeat.tif", 760,
                             {{4, 4}, {0, 4}, {3, 8}}, 1},
        TimeBeforeRepeatCase{"BravuraCommonTime", "fresh/musescore-bravura-1367280141-common-time-before-repeat.tif",
                             760, {{4, 4}, {0, 4}, {3, 8}}, 1},
        TimeBeforeRepeatCase{"GonvilleCommonTime", "fresh/musescore-gonville-1367280141-common-time-before-repeat.tif",
                             760, {{4, 4}, {0, 4}, {3, 8}}, 1}),
    [](const testing::TestParamInfo<TimeBeforeRepeatCase>& info) { return std::string(info.param.name); });

// A system that opens with its time and a start repeat right after it (the
// third system of piece 316915187, seed 2871934051, in 6/8 on both staves):
// the time before the repeat is the system's start time, already read, and
// no second one opens the measure after the repeat. Read again there, it
// also joined the vote of a rest after the repeat taken for a time sign,
// and the rest was dropped as that sign's part.
struct StartTimeBeforeRepeatCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int height;
    friend void PrintTo(const StartTimeBeforeRepeatCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusStartTimeBeforeRepeatTest : public ::testing::TestWithParam<StartTimeBeforeRepeatCase> {};

TEST_P(CorpusStartTimeBeforeRepeatTest, OnlyTheStartTimeIsRead) {
    const StartTimeBeforeRepeatCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, 0, c.height);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_EQ(result.times.size(), 2u);
    for (std::size_t staff = 0; staff < result.times.size(); ++staff)
        EXPECT_EQ(ValuesOf(result.times[staff]), (SignatureValues{{6, 8}})) << c.name << " staff " << staff;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusStartTimeBeforeRepeatTest,
    testing::Values(
        StartTimeBeforeRepeatCase{"LilyPond", "fresh/lilypond-316915187-start-time-before-repeat.tif", 420},
        StartTimeBeforeRepeatCase{"MuseScoreBravura", "fresh/musescore-bravura-316915187-start-time-before-repeat.tif",
                                  440}),
    [](const testing::TestParamInfo<StartTimeBeforeRepeatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
