// Keys, times, barlines, clefs and beams on the accuracy tool's turned copies
// of the corpus's 200-dpi pages and on its scanned copies: the page turned and
// speckled as the tool makes its copy (a scanned or clean page as it is), level
// by the skew the page entry measures on that copy, as the tool's page source
// turns it, and a band of rows of it recognised.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/accuracy/CorpusPageRun.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/TiffFiles.h"
#include "platform/core/HookSlot.h"
#include "store/records/RecordLayouts.h"
#include "tests/recognition/localizer/LevelledCopyBand.h"
#include "tests/recognition/support/PageCharReader.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

struct TurnedCase {
    const char* name;
    const char* file;  // a 200-dpi page under tests/data/recognition
    double degrees;    // the copy's turn (the tool's speckle seed follows from it)
    int skew;          // the skew the page entry measures on the whole copy
    int top;           // the band of rows of the levelled copy recognised
    int height;
    SignatureValues keys;   // the band's first staff's, in order (16 sharps or 1 flats, count); none: not checked
    SignatureValues times;  // the band's first staff's, in order; none: not checked
    friend void PrintTo(const TurnedCase& c, std::ostream* os) { *os << c.name; }
};

// The levelled copy's band recognised; a result of 0 when the band could not
// be made.
PageRecognition RecognizeLevelledBand(const CopyBand& c) {
    ImageObject band = LevelledCopyBand(c);
    if (!band.m_pBits) return {};
    RecognitionHarness harness;
    PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    return result;
}

class CorpusTurnedCopyTest : public ::testing::TestWithParam<TurnedCase> {};

TEST_P(CorpusTurnedCopyTest, SignaturesAreReadOnTheLevelledCopy) {
    const TurnedCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand({c.name, c.file, c.degrees, c.skew, c.top, c.height});
    ASSERT_EQ(result.result, 1) << c.name;
    if (!c.keys.empty()) {
        ASSERT_FALSE(result.keys.empty()) << c.name;
        EXPECT_EQ(ValuesOf(result.keys[0]), c.keys) << c.name;
    }
    if (!c.times.empty()) {
        ASSERT_FALSE(result.times.empty()) << c.name;
        EXPECT_EQ(ValuesOf(result.times[0]), c.times) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedCopyTest,
    testing::Values(
        // Air, m. 10: three sharps to one flat (MuseScore prints no naturals).
        TurnedCase{"OneFlatAfterThreeSharps", "corpus/musescore/air-emmentaler-200.tif", 1.0, 62, 740, 260,
                   {{16, 3}, {1, 1}}, {}},
        // Chorale, m. 7: two sharps to two flats, the first flat close to the
        // barline; measured again in the key walk's narrower window, the
        // bowl's far side is the tallest column and the walk left to the
        // flat's stem stopped in the bowl's hollow.
        TurnedCase{"TwoFlatsAfterTwoSharps", "corpus/musescore/chorale-emmentaler-200.tif", 1.0, 62, 880, 600,
                   {{16, 2}, {1, 2}}, {}},
        // A generated piece (run seed 2395043679, piece 1959470988),
        // MuseScore in MuseJazz, scanned, its first system's rows: three
        // sharps, then behind the last barline the courtesy key of seven,
        // the last sharp's right stroke (reaching on above the sign) in the
        // staff's last inked column. The band is levelled at a skew of 31,
        // near the scan's turn of 1.92 degrees.
        TurnedCase{"JazzSeventhCourtesySharpAtStaffEndScanned",
                   "fresh/musescore-musejazz-1959470988-scan-courtesy-sharps.tif", 0.0, 31, 0, 460,
                   {{16, 3}, {16, 7}}, {}},
        // abcm2ps's 9: turned twice by 2 degrees, its loop's left stroke
        // comes out the thinner (the loop's right side is the tail's stem),
        // while the tail leaves the lower half open to the left, as a 3's is.
        TurnedCase{"NineEightTurnedTwice", "corpus/abc/stile-200.tif", 2.0, 29, 200, 140, {}, {{9, 8}}},
        // The same 9 turned by 2 degrees the other way: left of the loop the
        // middle line steps up a row and its ink reaches three rows above
        // its row. Taken for ink under the middle, it drew the box out over
        // the columns left of the loop, and the 9 was not read.
        TurnedCase{"NineEightTurnedBack", "corpus/abc/stile-200.tif", -2.0, -31, 200, 140, {}, {{9, 8}}},
        // abcm2ps's 3 turned by 1.5 degrees: right of its upper bowl the top
        // line's ink runs three rows under its row, so those columns were
        // kept in the box, and the 3 was not read (the staff was given 4/4).
        TurnedCase{"ThreeEightTurnedOneAndAHalf", "corpus/abc/wheel-200.tif", 1.5, 43, 200, 140, {}, {{3, 8}}},
        // abcm2ps's 12/8 turned back by half a degree and read as it is: a
        // white speck in the middle line between the 1 and the 2 made a
        // column by the 1 the gap's lowest, and the 2 was cut with the 1's
        // foot in its box.
        TurnedCase{"TwelveEightTurnedBackHalfADegree", "corpus/abc/slide-200.tif", -0.5, 0, 200, 140, {}, {{12, 8}}},
        // The same 12/8 turned back by 1.5 degrees: the 1's column run, its
        // stem and the 8's left side under it, came out as wide as a digit,
        // so the box ended at the 8's left side and no 2 was read; and cut
        // to the 2's foot, the box lost the foot's last columns and the 2 was
        // read as a 5.
        TurnedCase{"TwelveEightTurnedBackOneAndAHalf", "corpus/abc/slide-200.tif", -1.5, -41, 200, 140, {}, {{12, 8}}},
        // abcm2ps's 6: its upper stroke falls from the top right to the
        // left side, with white on both sides in the row the hole is looked
        // for; the upper half is open to the right.
        TurnedCase{"SixEightTurnedTwice", "corpus/abc/lantern-200.tif", 2.0, 31, 200, 140, {}, {{6, 8}}},
        // The same 6 turned by other angles (by half a degree it is read as
        // it is): the rows above the middle that its right half is measured
        // over hold no more than the end of its hairline top stroke. It was
        // read as a 4, or not at all and the staff given 4/4.
        TurnedCase{"SixEightTurnedHalfADegree", "corpus/abc/lantern-200.tif", 0.5, 0, 200, 140, {}, {{6, 8}}},
        TurnedCase{"SixEightTurnedOneAndAHalf", "corpus/abc/lantern-200.tif", 1.5, 42, 200, 140, {}, {{6, 8}}},
        TurnedCase{"SixEightTurnedTwoAndAHalf", "corpus/abc/lantern-200.tif", 2.5, 24, 200, 140, {}, {{6, 8}}},
        // A generated piece (run seed 16702, piece 584087123) at 200 dpi,
        // turned by 1 degree and levelled at a skew of 64, its fourth
        // system: the 6/8 after a repeat.
        // The turns thicken the 6's top stroke where it crosses the bowl's
        // columns, and with the middle line there the columns' hollow was
        // too shallow for a loop; the 6 was read as a 4.
        TurnedCase{"SixEightShallowHollowTurnedOnce", "fresh/abcm2ps-584087123-200.tif", 1.0, 64, 700, 200, {},
                   {{6, 8}}},
        // A generated piece (run seed 17702, piece 1703708952) by abcm2ps at
        // 200 dpi, turned by 1 degree and levelled at a skew of 63: five
        // sharps on the bass staff of the second system. The third sharp,
        // found on the walk's second look a unit further left, stood two
        // columns short of its place, so the gap before it came out short and
        // the next one long, and a time signature read at the fourth sharp
        // (its strokes taken for a digit) made the signs no key.
        TurnedCase{"FiveSharpsUnevenEdgeTurnedOnce", "fresh/abcm2ps-1703708952-200.tif", 1.0, 63, 555, 120,
                   {{16, 5}}, {}},
        // A generated piece (run seed 3907718264, piece 46771788) by
        // MuseScore in MuseJazz at 200 dpi, turned by 1 degree and levelled
        // at a skew of 62: the second system's 6/8 after a barline. The
        // jazz-style 6 over 8 passed the reading's tests of cut time, which
        // the check the system then asks of cut time failed: the system went
        // without a time.
        TurnedCase{"JazzSixEightNoCutTimeTurnedOnce", "fresh/musescore-musejazz-46771788-200.tif", 1.0, 62, 400, 240,
                   {}, {{6, 8}}},
        // MuseScore's Emmentaler 8 (air, m. 17, a system's first 3/8): the
        // stroke down the left of its lower loop is a hairline, one pixel
        // wide after the two turns.
        // The same page turned by 1 degree: a down-stem eighth note after a
        // barline, its flag rising from the stem's foot to the right, was
        // read as 4/4 (the stem for a 4's upright, the flag for its diagonal).
        TurnedCase{"NoTimeInAFlaggedNote", "corpus/abc/stile-200.tif", 1.0, 63, 200, 140, {}, {{9, 8}}},
        // Its third system, two sharps cancelled and two flats (m. 11): the
        // turns thicken the first natural's crossbars into a short stroke
        // between its two.
        TurnedCase{"PackedNaturalsTurnedOnce", "corpus/abc/stile-200.tif", 1.0, 63, 470, 180, {{16, 2}, {1, 2}}, {}},
        // LilyPond's changes turned 2 degrees, m. 3: three sharps cancelled
        // for one flat. The first natural joins the barline's column and the
        // lines, so no box of its own stands for it; the strokes of the
        // naturals lean a column over their height, and the C natural's
        // right stroke counts the G natural's crossbar above it as its own.
        TurnedCase{"NaturalsAfterThreeSharpsTurnedTwice", "corpus/changes-200.tif", 2.0, 31, 0, 200,
                   {{16, 3}, {1, 1}, {16, 0}}, {}},
        // The same page, m. 5: 2/4. The point of the 4's diagonal, left of
        // its crossbar's end, is empty above the middle line, and without
        // it the 4 had a 2's halves.
        TurnedCase{"TwoFourTurnedTwice", "corpus/changes-200.tif", 2.0, 31, 0, 200, {}, {{0, 4}, {3, 4}, {2, 4}}},
        // Its second system, m. 9: three flats cancelled for four sharps,
        // then 3/8. The first natural's left stroke joins the lines and
        // has no box of its own, so the first box is its right stroke; read
        // from the barline, the barline's edge, leant a column right by the
        // turns, stood as the natural's first stroke and the left stroke as
        // its second. Neither the naturals, the key nor the time after them
        // were read.
        TurnedCase{"NaturalsAfterThreeFlatsTurnedTwice", "corpus/changes-200.tif", 2.0, 31, 160, 200,
                   {{1, 3}, {16, 4}, {16, 0}}, {{6, 8}, {3, 8}, {0, 4}}},
        // The same system turned by half a degree and read as it is: the
        // lines stand a row lower at the common time of m. 11 than at the
        // naturals before it, where the search for its left curve measured
        // them, and the curve's first strong column fell short in the
        // narrower window that follows the curve.
        TurnedCase{"CommonTimeTurnedHalfADegree", "corpus/changes-200.tif", 0.5, 0, 160, 200, {},
                   {{6, 8}, {3, 8}, {0, 4}}},
        TurnedCase{"ThreeEightTurnedTwice", "corpus/musescore/air-emmentaler-200.tif", 2.0, 31, 1300, 170, {}, {{3, 8}, {4, 4}}},
        // The jazz-style 8 of the same 3/8, turned by 1 degree: the slant
        // thins its upper loop's left stroke over an even lower loop.
        TurnedCase{"JazzEightTurnedOnce", "corpus/musescore/air-musejazz-200.tif", 1.0, 62, 1300, 170, {}, {{3, 8}, {4, 4}}},
        // The jazz-style air turned 2 degrees, m. 10: one flat after the
        // double barline. The turns lean the flat's thick stem over four
        // columns, its tallest the third, and the stem's width counted that
        // one twice, too wide for a flat's stem.
        TurnedCase{"JazzFlatAfterThreeSharpsTurnedTwice", "corpus/musescore/air-musejazz-200.tif", 2.0, 31, 740, 260,
                   {{16, 3}, {1, 1}}, {{6, 8}}},
        // Its second system ends with a double barline and the courtesy 6/8
        // after it, on the staff's last columns. The barline's record ends a
        // column or two right of the clean page's, so the candidate box
        // starts at the 6's hairline left side: the band across the upper
        // space, taken on the row the lines give, misses the 6's thin top
        // stroke, and the trim drops the columns where the 8's lower loop
        // reaches right of its upper one, leaving a box with no right half.
        TurnedCase{"JazzCourtesySixEightTurnedTwice", "corpus/musescore/air-musejazz-200.tif", 2.0, 31, 460, 260,
                   {}, {{6, 8}}},
        // Its fourth system's courtesy 3/8: the 8's lower loop reaches left
        // of its upper one, the trim drops those columns with the loop's
        // hairline left side, and the open lower hole read as a 9.
        TurnedCase{"JazzCourtesyThreeEightTurnedTwice", "corpus/musescore/air-musejazz-200.tif", 2.0, 31, 1000, 260,
                   {}, {{3, 8}}},
        // abcm2ps's wedding jig turned 2 degrees, m. 11: three flats
        // cancelled for two sharps. The turns thicken the packed sharps, so
        // the second one's left stroke stands before the first one's right
        // edge, where the walk from sign to sign began its window.
        TurnedCase{"PackedSharpsAfterNaturalsTurnedTwice", "corpus/abc/wedding-200.tif", 2.0, 31, 740, 300,
                   {{1, 3}, {16, 2}}, {}},
        // Its lower staff, the same measure: the turns fill the first
        // natural's hollow between its crossbars, which count as two short
        // strokes before its right stroke.
        TurnedCase{"FilledNaturalTurnedTwice", "corpus/abc/wedding-200.tif", 2.0, 31, 880, 140, {{1, 3}, {16, 2}}, {}},
        // The same measure's upper staff turned -2 degrees: the first
        // natural has no box of its own and stands further from the barline
        // than the window read from there reaches, so its right stroke, the
        // first box, was cut short and the naturals and key went unread.
        TurnedCase{"FarNaturalTurnedMinusTwo", "corpus/abc/wedding-200.tif", -2.0, -31, 760, 130, {{1, 3}, {16, 2}}, {}},
        // The jazz-style air turned 1.5 degrees, its first system: three
        // packed sharps. The turns thin the first sharp's left edge by a
        // column, so the second stood half a unit too far from it for an
        // even spacing, and the test for a time signature there (the sharp's
        // stroke passing for cut time's) dropped the key.
        TurnedCase{"JazzSharpsTurnedOneAndAHalf", "corpus/musescore/air-musejazz-200.tif", 1.5, 42, 200, 260,
                   {{16, 3}}, {}},
        // MuseScore's Bravura trio turned 2 degrees, the viola's alto-clef
        // staff: its one sharp stands in a space, so both halves of the sign
        // hold a staff line beside it. A column where the turns step the
        // upper line down to a pixel set the plain line's level below the
        // line itself, and the sharp's right edge ran on to the time
        // signature.
        TurnedCase{"SharpInASpaceTurnedTwice", "corpus/musescore/trio-bravura-200.tif", 2.0, 31, 400, 170,
                   {{16, 1}}, {{3, 4}}},
        // MuseScore's jazz-style chorale turned 1.5 degrees: the third flat
        // stands a unit further from the second than the second from the
        // first, so the key walk asks whether a time signature starts there;
        // the flat's stem, as tall as the middle of the staff, passed for cut
        // time's stroke and the whole key was dropped.
        // abcm2ps's 2 of 2/4 in the middle of a staff, turned back by 2
        // degrees: left of the 2 the second line steps a row and thickens,
        // and the column trim drew the box out over the step; the box still
        // read, as a 4, so the reading between thick lines was never tried.
        TurnedCase{"TwoFourInAStaffTurnedBack", "corpus/abc/freygish-200.tif", -2.0, -31, 520, 130, {}, {{2, 4}}},
        TurnedCase{"JazzThirdFlatTurnedOneAndAHalf", "corpus/musescore/chorale-musejazz-200.tif", 1.5, 42, 400, 170,
                   {{1, 3}, {16, 2}}, {}},
        // A generated piece (run seed 1738402219, piece 2143953495),
        // MuseScore in MuseJazz at 200 dpi turned 2 degrees, the piano's
        // bass staff: four flats, then 3/4. The 3 passes for a sixth flat a
        // whole slot past the fourth, and where a fifth would stand the
        // turned lines' edges show a few rows of ink; taken for a flat that
        // lost its strokes, they made the key six flats.
        TurnedCase{"JazzFourFlatsBeforeTimeTurnedTwice", "fresh/musescore-musejazz-2143953495-200.tif", 2.0, 30, 960,
                   200, {{1, 4}}, {}},
        // A generated piece (run seed 3595949860, piece 883861025), MuseScore
        // in Emmentaler at 200 dpi turned 2 degrees, its first system: 9/8.
        // The 9's tail curls from its right side down to a ball on the bottom
        // line, which gives it a 2's halves, bottom and left contour; its
        // right side stands the height of the digit but leaves the foot row
        // white, so no 4's upright refused it, and both staves read 2/8.
        TurnedCase{"EmmentalerNineEightTurnedTwice", "fresh/musescore-emmentaler-883861025-200.tif", 2.0, 31, 280,
                   300, {}, {{9, 8}}},
        // The same piece by abcm2ps turned 1 degree, its first system: the
        // 9's loop stands on the middle line, its bottom in the line's rows,
        // and the box's top row is the top line. The loop left out with the
        // line, the top line for a bar over the tail falling to the left
        // passed for a 7, and the staves read 7/8.
        TurnedCase{"AbcNineOnTheMiddleLineTurnedOnce", "fresh/abcm2ps-883861025-200.tif", 1.0, 63, 260, 280, {},
                   {{9, 8}}}),
    [](const testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

struct TurnedBarlinesCase {
    CopyBand band;   // one system
    int barlines;    // written on each of its staves
    int staves = 1;
    friend void PrintTo(const TurnedBarlinesCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedBarlinesTest : public ::testing::TestWithParam<TurnedBarlinesCase> {};

// The two turns step a thin barline sideways by a column halfway down, so its
// columns are two full and four half-tall ones, too wide for a thin bar and
// too light for a thick one; it still crosses all five lines.
TEST_P(CorpusTurnedBarlinesTest, EveryBarlineOfTheStaffIsRead) {
    const TurnedBarlinesCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_EQ(result.systems, std::vector<int>{c.staves}) << c.band.name;
    for (std::size_t s = 0; s < static_cast<std::size_t>(c.staves); ++s)
        EXPECT_EQ(result.barlines[s].size(), static_cast<std::size_t>(c.barlines)) << c.band.name << " staff " << s;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedBarlinesTest,
    testing::Values(
        // abcm2ps's lantern turned 1 degree, the fourth system: m. 14's
        // barline, between two beamed groups.
        TurnedBarlinesCase{{"LanternFourthSystem", "corpus/abc/lantern-200.tif", 1.0, 63, 620, 200}, 5},
        // LilyPond's song turned 2 degrees: eight measures on one staff.
        TurnedBarlinesCase{{"SongTwoDegrees", "corpus/song-200.tif", 2.0, 31, 0, 260}, 8},
        // MuseScore's Bravura air turned 2 degrees, the fourth system: m. 14's
        // barline steps two columns left a line above the bottom line, and
        // the column it keeps over the whole stave is broken for a pixel
        // halfway down, so the longest column line stops at the step.
        TurnedBarlinesCase{{"BravuraAirFourthSystem", "corpus/musescore/air-bravura-200.tif", 2.0, 31, 1000, 260}, 4},
        // The same air turned 1.5 degrees, the third system: m. 10's barline
        // steps a column right a little above the bottom line, and its column
        // that runs on below the step is broken there for a pixel; the piece
        // of it beyond the break, down to the bottom line, is too short for
        // the line's gap bridging, so no column line crossed the stave.
        TurnedBarlinesCase{{"BravuraAirThirdSystem", "corpus/musescore/air-bravura-200.tif", 1.5, 42, 740, 260}, 4},
        // abcm2ps's wedding jig turned 1.5 degrees, the third system: on the
        // upper staff a barline two thirds along steps a column left twice
        // down the stave, with a white speck in its column at the step and
        // specks beside it. No line of the bar's box crosses the stave, so
        // the rows where it steps and the specks stood for a sharp's
        // crossing strokes; yet one of its columns, broken only by the
        // speck, runs from the top line to the bottom line.
        TurnedBarlinesCase{{"WeddingThirdSystem", "corpus/abc/wedding-200.tif", 1.5, 42, 740, 280}, 6, 2}),
    [](const testing::TestParamInfo<TurnedBarlinesCase>& info) { return std::string(info.param.band.name); });

// The song's scanned copy turned back by 1.5 and 2.5 degrees, levelled as the
// program levels it: the last half note's stem, up from its head on the
// bottom line to near the top line, stops a little short of the bottom line,
// and the head's edge joins it there and carries its column line on to the
// line. The stem passed for the staff's ninth barline and the last chord was
// lost.
TEST(CorpusTurnedSongTest, TheLastHalfNotesStemIsNoBarline) {
    for (const double degrees : {-1.5, -2.5}) {
        SCOPED_TRACE(testing::Message() << "turned " << degrees);
        const EngravedPage source("corpus/song.tif", degrees);
        ASSERT_NE(source.Page(), nullptr);
        RecognitionHarness harness;
        harness.LevelAsTheProgram(true);
        const PageRecognition result = harness.Recognize(*source.Page());
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.systems, std::vector<int>{1});
        EXPECT_EQ(result.barlines[0].size(), 8U);
    }
}

struct TurnedClefCase {
    CopyBand band;   // one system
    std::size_t staff;
    int lastKind;    // the kind of the staff's last clef
    friend void PrintTo(const TurnedClefCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedClefTest : public ::testing::TestWithParam<TurnedClefCase> {};

TEST_P(CorpusTurnedClefTest, TheStaffsLastClefIsRead) {
    const TurnedClefCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_GT(result.clefs.size(), c.staff);
    ASSERT_FALSE(result.clefs[c.staff].empty());
    EXPECT_EQ(result.clefs[c.staff].back().kind, c.lastKind) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedClefTest,
    testing::Values(
        // MuseScore's jazz-style sonatina turned 2 degrees, the first system:
        // the small bass clef of m. 4 on the lower staff. Its wide body's
        // column profile stays flat for a stretch and steps down a column
        // before it falls, where the F-clef scanner measured the rise.
        TurnedClefCase{{"JazzSmallBassClef", "corpus/musescore/sonatina-musejazz-200.tif", 2.0, 31, 230, 340}, 1,
                       0x82},
        // Gonville's: the profile shows no dip between the clef's body and
        // its dots, and the only piece that holds the body holds the dots.
        TurnedClefCase{{"GonvilleSmallBassClef", "corpus/musescore/sonatina-gonville-200.tif", 2.0, 31, 230, 340}, 1,
                       0x82},
        // Gonville's turned back 2.5 degrees: again one piece holds the body
        // and its dots, and the turn notches each dot to three columns over
        // two rows, with a pixel above and below.
        TurnedClefCase{{"GonvilleSmallBassClefTurnedBack", "corpus/musescore/sonatina-gonville-200.tif", -2.5, -24, 230,
                        340},
                       1, 0x82},
        // MuseScore's jazz-style trio turned 1 degree, the first system: the
        // viola's alto clef at the staff's start. Its two thin bars lean two
        // or three columns over their height, and no column's run through
        // the middle row reached three quarters of the glyph, so no bar was
        // found and a treble reading outscored the C clef.
        TurnedClefCase{{"JazzAltoClefTurnedOnce", "corpus/musescore/trio-musejazz-200.tif", 1.0, 62, 230, 500}, 1,
                       0x04},
        // The jazz-style sonatina turned 2.5 degrees: a shallow dip in the
        // small bass clef's wide body cut its profile in two, and the second
        // piece's rise, measured from the dip, was too small for the flat top
        // after it, so the piece started again inside the body and no piece
        // held the whole clef.
        TurnedClefCase{{"JazzSmallBassClefTurnedMore", "corpus/musescore/sonatina-musejazz-200.tif", 2.5, 25, 230, 340},
                       1, 0x82},
        // The jazz-style trio turned back 1.5 degrees: the alto clef's first
        // thin bar, three or four pixels across a row, leans over four
        // columns, too many for a thin bar counted by its columns, so the
        // two bars did not count as the thick one and a treble reading won.
        TurnedClefCase{{"JazzAltoClefTurnedBack", "corpus/musescore/trio-musejazz-200.tif", -1.5, -42, 230, 500}, 1,
                       0x04}),
    [](const testing::TestParamInfo<TurnedClefCase>& info) { return std::string(info.param.band.name); });

struct TurnedBeamsCase {
    CopyBand band;  // melodies' second system
    friend void PrintTo(const TurnedBeamsCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedBeamsTest : public ::testing::TestWithParam<TurnedBeamsCase> {};

// Melodies, m. 6: thirty-two thirty-seconds in four groups under three
// beams a line thick and a line or two apart, across the staff's lower lines.
// At 200 dpi and on the copies a line fills the gap between two of them beside
// some stems, and the two are one band as tall as both.
TEST_P(CorpusTurnedBeamsTest, EveryNoteOfThePackedGroupsIsAThirtySecond) {
    const TurnedBeamsCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_EQ(result.stems.size(), 1u);
    ASSERT_FALSE(result.barlines[0].empty());
    int notes = 0;
    for (const WrittenStem& stem : result.stems[0]) {
        if (stem.x >= result.barlines[0][0] || stem.notes.empty()) continue;
        ++notes;
        EXPECT_EQ(stem.kind, 7) << c.band.name << " x " << stem.x;
    }
    EXPECT_EQ(notes, 32) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedBeamsTest,
    testing::Values(TurnedBeamsCase{{"Melodies200Dpi", "corpus/melodies-200.tif", 0.0, 0, 160, 195}},
                    TurnedBeamsCase{{"MelodiesScanned", "corpus/melodies-scan.tif", 0.0, 49, 300, 230}},
                    TurnedBeamsCase{{"MelodiesTurnedOnce", "corpus/melodies-200.tif", 1.0, 66, 170, 200}}),
    [](const testing::TestParamInfo<TurnedBeamsCase>& info) { return std::string(info.param.band.name); });

// The same measure turned 2 degrees: at the first stem of a group the lines
// fill the gap between the outer two beams, which are found touching, and
// the third stands a beam's gap further than their pitch of one thickness
// foretold; the stem counted two beams and the group started a sixteenth.
// And the notes are packed so close that the band right of a head where its
// dots are looked for holds the top of the next head, narrow over the wide
// body below; trimmed as of a staff line, the top was taken for a dot and
// the note was read dotted. And the C5 after the group's lowest note lost
// its stem: it steps two columns right at the line under its head, into the
// head, and the stroke's middle row lies in the beams, where the columns
// beside it are black: unless the step is followed into the head it ends
// on, the stroke stops under it.
// The band stops above the next system: cut through, its staff is no staff,
// and the note of its first head and stem was read on this one.
TEST(CorpusTurnedBeamsTwiceTest, EveryPackedNoteIsAnUndottedThirtySecondOnItsStep) {
    const PageRecognition result =
        RecognizeLevelledBand({"MelodiesTurnedTwice", "corpus/melodies-200.tif", 2.0, 29, 180, 160});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    ASSERT_FALSE(result.barlines[0].empty());
    std::vector<int> kinds, steps;
    for (const WrittenStem& stem : result.stems[0]) {
        if (stem.x >= result.barlines[0][0] || stem.notes.empty()) continue;
        kinds.push_back(stem.kind);
        steps.push_back(stem.notes.size() == 1 ? stem.notes[0].first : 0);
        EXPECT_EQ(stem.dots, 0) << "the chord at " << stem.x;
    }
    EXPECT_EQ(kinds, std::vector<int>(32, 7));
    // Down the scale and up again, twice.
    const std::vector<int> scale = {140, 139, 138, 137, 136, 135, 134, 133, 132, 133, 134, 135, 136, 137, 138, 139};
    std::vector<int> twice = scale;
    twice.insert(twice.end(), scale.begin(), scale.end());
    EXPECT_EQ(steps, twice);
}

struct TurnedValuesCase {
    CopyBand band;  // one system of a page with a staff alone
    std::vector<std::pair<int, int>> chords;  // its chords left to right: duration code and dots; none: not checked
    std::vector<std::pair<int, int>> rests;   // its rests, the same way
    friend void PrintTo(const TurnedValuesCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedValuesTest : public ::testing::TestWithParam<TurnedValuesCase> {};

// Whole notes and whole rests turned and turned level again, on pages a
// scanner speckles. A speck on the line a rest's block hangs from, or the
// block's corner that the turns leave below it, is a row of the box nearly
// empty, and the block measured with it fell under the fill a block needs. A
// speck inside a whole note's slanted hole cut a column of the hole short,
// and the hole's top seemed to rise once more.
TEST_P(CorpusTurnedValuesTest, EveryChordAndRestIsWrittenWithItsValue) {
    const TurnedValuesCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_EQ(result.stems.size(), 1u);
    std::vector<std::pair<int, int>> chords, rests;
    for (const WrittenStem& stem : result.stems[0])
        (stem.notes.empty() ? rests : chords).emplace_back(stem.kind, stem.dots);
    if (!c.chords.empty()) {
        EXPECT_EQ(chords, c.chords) << c.band.name;
    }
    EXPECT_EQ(rests, c.rests) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedValuesTest,
    testing::Values(
        // The jazz-style air scanned, its last system: the whole note of
        // m. 22 (a speck in its hole), the whole rest of m. 23 (a speck on
        // its line), four quarters, two halves and a whole note.
        TurnedValuesCase{{"JazzWholeNoteAndRestScanned", "corpus/musescore/air-musejazz-scan.tif", 0.0, 34, 2330, 290},
                         {{2, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {3, 0}, {3, 0}, {2, 0}},
                         {{2, 0}}},
        // abcm2ps's freygish turned 1 degree, its third system: the rest that
        // fills the 3/8 of m. 13, printed as a whole rest.
        TurnedValuesCase{{"WholeRestTurnedOnce", "corpus/abc/freygish-200.tif", 1.0, 63, 530, 140}, {}, {{2, 0}}},
        // abcm2ps's wedding jig turned 1 degree, the second system's lower
        // staff alone: dotted quarters and a dotted quarter rest. The turn
        // and a speck notch the middle row of m. 6's first dot by a pixel on
        // the left, and the dot test, which asked that one row for even
        // halves, took it for no dot.
        TurnedValuesCase{{"DottedQuartersTurnedOnce", "corpus/abc/wedding-200.tif", 1.0, 63, 600, 110},
                         {{4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}},
                         {{4, 1}}},
        // Gonville's air turned back 2 degrees, its second system: the eighth
        // rest of m. 6 and the sixteenth rest of m. 7. The levelling turn
        // steps the line under the sixteenth's lower flag down a row just at
        // its stem, and the stem's trace, made before the flags are known,
        // stopped at the line, shorter than the flag it holds.
        TurnedValuesCase{{"SixteenthRestStemAcrossASteppedLine", "corpus/musescore/air-gonville-200.tif", -2.0, -31,
                          500, 250},
                         {},
                         {{5, 0}, {6, 0}}},
        // The jazz-style air turned back 2.5 degrees, its second system: the
        // eighth rest of m. 6, whose flag's cap over line 2 the turns thicken
        // to two rows. Left as the box's top, the cap put the flag's search
        // in the line's rows, and no flag was found.
        TurnedValuesCase{{"EighthRestCapOverALine", "corpus/musescore/air-musejazz-200.tif", -2.5, -25, 490, 250},
                         {},
                         {{5, 0}, {6, 0}}}),
    [](const testing::TestParamInfo<TurnedValuesCase>& info) { return std::string(info.param.band.name); });

// The jazz-style chorale turned back a degree, the second system's two
// lower staves each alone: the dotted quarter rest of m. 8. The levelling
// turn steps the lines by a row at the rest, and the stepped pieces run into
// the rest's box from its left. The quarter's scorer widened the box over
// them as over the zigzag, and a piece counted with a row of the zigzag made
// that row the widest; the rest (the band's only dotted one) was lost, and
// every later note of the staff shifted in time.
class CorpusTurnedDottedRestTest : public ::testing::TestWithParam<CopyBand> {};

TEST_P(CorpusTurnedDottedRestTest, TheDottedQuarterRestIsRead) {
    const CopyBand& band = GetParam();
    const PageRecognition result = RecognizeLevelledBand(band);
    ASSERT_EQ(result.result, 1) << band.name;
    ASSERT_EQ(result.stems.size(), 1u) << band.name;
    std::vector<int> dottedQuarterRests;
    for (const WrittenStem& stem : result.stems[0])
        if (stem.notes.empty() && stem.kind == 4 && stem.dots == 1) dottedQuarterRests.push_back(stem.x);
    ASSERT_EQ(dottedQuarterRests.size(), 1u) << band.name;
    EXPECT_NEAR(dottedQuarterRests[0], 1434, 12) << band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedDottedRestTest,
    testing::Values(CopyBand{"JazzChoraleThirdStaff", "corpus/musescore/chorale-musejazz-200.tif", -1.0, -62, 1200, 130},
                    CopyBand{"JazzChoraleFourthStaff", "corpus/musescore/chorale-musejazz-200.tif", -1.0, -62, 1345,
                             130}),
    [](const testing::TestParamInfo<CopyBand>& info) { return std::string(info.param.name); });

class CorpusTurnedTrebleClefTest : public ::testing::TestWithParam<CopyBand> {};

// The jazz-style air turned 2 degrees: the treble clef at the start of the
// second and sixth systems. The turns lean the clef's upper stroke a column
// further left than its bowl, and below the loop the stroke's run stopped a
// column short of the box's middle, where the upright-stroke trace starts;
// no stroke was found, the box holding the whole clef scored too low, a box
// starting some columns into it was taken, and the columns left of that box
// were read as a quarter rest.
TEST_P(CorpusTurnedTrebleClefTest, NothingIsReadInsideTheStaffStartClef) {
    const CopyBand& band = GetParam();
    const PageRecognition result = RecognizeLevelledBand(band);
    ASSERT_EQ(result.result, 1) << band.name;
    ASSERT_EQ(result.clefs.size(), 1u) << band.name;
    ASSERT_EQ(result.clefs[0].size(), 1u) << band.name;
    const RecognizedClef& clef = result.clefs[0][0];
    EXPECT_EQ(clef.kind, 1) << band.name;
    EXPECT_LT(clef.box.left, 95) << band.name;
    for (const WrittenStem& stem : result.stems[0]) EXPECT_GT(stem.x, clef.box.right) << band.name;
}

INSTANTIATE_TEST_SUITE_P(Copies, CorpusTurnedTrebleClefTest,
                         testing::Values(CopyBand{"JazzAirSecondSystem", "corpus/musescore/air-musejazz-200.tif", 2.0,
                                                  31, 500, 260},
                                         CopyBand{"JazzAirSixthSystem", "corpus/musescore/air-musejazz-200.tif", 2.0,
                                                  31, 1550, 260}),
                         [](const testing::TestParamInfo<CopyBand>& info) { return std::string(info.param.name); });

struct TurnedBlockRestCase {
    CopyBand band;
    std::size_t staff;
    int kind;  // the one whole (2) or half (3) rest of the staff
    friend void PrintTo(const TurnedBlockRestCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedBlockRestTest : public ::testing::TestWithParam<TurnedBlockRestCase> {};

// The jazz-style whole and half rests turned 2 degrees. The turns leave the
// block's edge rows ragged and step the line it hangs from or sits on inside
// the block's columns, where the line is restored a row thicker; counted
// whole, such rows made the box too tall for a block or too light.
TEST_P(CorpusTurnedBlockRestTest, TheBlockRestIsRead) {
    const TurnedBlockRestCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_GT(result.stems.size(), c.staff) << c.band.name;
    std::vector<int> blocks;
    for (const WrittenStem& stem : result.stems[c.staff])
        if (stem.notes.empty() && (stem.kind == 2 || stem.kind == 3)) blocks.push_back(stem.kind);
    EXPECT_EQ(blocks, std::vector<int>{c.kind}) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedBlockRestTest,
    testing::Values(
        // The sonatina's m. 7, a half rest on the middle line: the block's
        // top row is its turned corner, a fifth of the width black, and the
        // block measured with it fell under the fill a block needs.
        TurnedBlockRestCase{{"JazzHalfRest", "corpus/musescore/sonatina-musejazz-200.tif", 2.0, 31, 650, 250}, 0, 3},
        // Its m. 9, a whole rest: the line above is restored four rows
        // thick over the block, and the block's lowest row is a third black;
        // with that row the box was taller than a block.
        TurnedBlockRestCase{{"JazzWholeRest", "corpus/musescore/sonatina-musejazz-200.tif", 2.0, 31, 1050, 250}, 0, 2},
        // The air's m. 23: the candidate box holds the block's left columns
        // and a pixel of its corner below them, and counting that row the
        // block's columns fell short of the height the box grows over.
        TurnedBlockRestCase{{"JazzWholeRestNarrowBox", "corpus/musescore/air-musejazz-200.tif", 2.0, 31, 1500, 260}, 0, 2}),
    [](const testing::TestParamInfo<TurnedBlockRestCase>& info) { return std::string(info.param.band.name); });

// The Emmentaler chorale as scanned holds no whole or half rest. In its
// third system a beam's end hangs from the second line with its lower edge
// tapering, and once the tapered rows were dropped from the box it passed
// for a whole rest's block; its rows run on past the box's right edge,
// where a rest's block stops.
TEST(CorpusScannedBlockTest, NoBlockRestFromABeamEnd) {
    const PageRecognition result =
        RecognizeLevelledBand({"ChoraleScanned", "corpus/musescore/chorale-emmentaler-scan.tif", 0.0, 0, 0, 3508});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{4, 4, 4}));
    for (std::size_t s = 0; s < result.stems.size(); ++s)
        for (const WrittenStem& stem : result.stems[s])
            EXPECT_FALSE(stem.notes.empty() && (stem.kind == 2 || stem.kind == 3)) << "staff " << s << " x " << stem.x;
}

// The staff's chords standing between x `from` and x `to`: duration code
// and dots.
std::vector<std::pair<int, int>> ChordsBetween(const PageRecognition& result, std::size_t staff, int from, int to) {
    std::vector<std::pair<int, int>> chords;
    for (const WrittenStem& stem : result.stems[staff])
        if (!stem.notes.empty() && stem.x > from && stem.x < to) chords.emplace_back(stem.kind, stem.dots);
    return chords;
}

struct TurnedHalfNotesCase {
    CopyBand band;  // the chorale's first system
    std::size_t staff;
    std::vector<std::pair<int, int>> chords;  // the staff's chords of the measure: duration code and dots
    std::size_t measure = 1;
    friend void PrintTo(const TurnedHalfNotesCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedHalfNotesTest : public ::testing::TestWithParam<TurnedHalfNotesCase> {};

// The chorale turned 1 degree, m. 1: half notes in a space beside the stem.
// The open width is measured a column past the head's far edge, where a
// line's row stepping into the box keeps the smoothed profile up: the leak
// probe then found the far wall short of it on Emmentaler's tilted hole, the
// jazz-style slit fell a pixel short of the edge, and Gonville's upper hole
// trace started on the wall and ran out of the head. The staff lost the half
// note and the measure's later notes came early.
// And m. 2 of the second staff, F4 and Eb4 halves: beside the Eb4's hollow
// head the stem, stepped sideways, stands off the edge of its box, and the
// try box standing against that box missed the head's edge; the half note
// was lost.
TEST_P(CorpusTurnedHalfNotesTest, TheHalfNotesOfTheMeasureAreRead) {
    const TurnedHalfNotesCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_EQ(result.systems, std::vector<int>{4}) << c.band.name;
    const std::vector<int>& bars = result.barlines[c.staff];
    ASSERT_GT(bars.size(), c.measure) << c.band.name;
    EXPECT_EQ(ChordsBetween(result, c.staff, c.measure == 1 ? -1 : bars[c.measure - 1], bars[c.measure]), c.chords)
        << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedHalfNotesTest,
    testing::Values(
        // The lowest staff: Eb3 (stem down) and Ab2.
        TurnedHalfNotesCase{{"ChoraleEmmentaler", "corpus/musescore/chorale-emmentaler-200.tif", 1.0, 62, 0, 900},
                            3, {{3, 0}, {3, 0}}},
        // The second staff: Eb4 (stem up), F4 and G4 quarters.
        TurnedHalfNotesCase{{"ChoraleGonville", "corpus/musescore/chorale-gonville-200.tif", 1.0, 62, 0, 900},
                            1, {{3, 0}, {4, 0}, {4, 0}}},
        TurnedHalfNotesCase{{"ChoraleJazz", "corpus/musescore/chorale-musejazz-200.tif", 1.0, 62, 0, 900},
                            3, {{3, 0}, {3, 0}}},
        TurnedHalfNotesCase{{"ChoraleSteppedStem", "corpus/musescore/chorale-emmentaler-200.tif", 1.0, 62, 0, 900},
                            1, {{3, 0}, {3, 0}}, 2}),
    [](const testing::TestParamInfo<TurnedHalfNotesCase>& info) { return std::string(info.param.band.name); });

// The chords with heads of a band's only staff in one measure, counted from
// 0 for the music before the system's first barline; none when the band
// was not read as one system with that many barlines.
std::vector<WrittenStem> ChordsOfMeasure(const PageRecognition& result, std::size_t measure) {
    if (result.systems != std::vector<int>{1} || result.barlines[0].size() <= measure) return {};
    const int left = measure == 0 ? 0 : result.barlines[0][measure - 1];
    const int right = result.barlines[0][measure];
    std::vector<WrittenStem> chords;
    for (const WrittenStem& stem : result.stems[0])
        if (stem.x > left && stem.x < right && !stem.notes.empty()) chords.push_back(stem);
    return chords;
}

struct TurnedStepsCase {
    CopyBand band;   // one system of a page with a staff alone
    std::size_t measure;
    std::vector<int> steps;  // the steps of its chords' heads, left to right
    friend void PrintTo(const TurnedStepsCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedStepsTest : public ::testing::TestWithParam<TurnedStepsCase> {};

// abcm2ps's lantern turned 1 degree: eighth notes whose stems, thinned to a
// column or two, step a column or two left where they meet their heads, an
// up stem's foot into the head on its left, a down stem's top into the head
// on its right. Column by column the stroke stopped at the step, short of
// the head's middle, and no head was looked for on it: a beamed group lost
// its notes but one, and the measure's later notes came early.
TEST_P(CorpusTurnedStepsTest, EveryHeadOfTheMeasureIsRead) {
    const TurnedStepsCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    std::vector<int> steps;
    for (const WrittenStem& chord : ChordsOfMeasure(result, c.measure))
        for (const auto& note : chord.notes) steps.push_back(note.first);
    EXPECT_EQ(steps, c.steps) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedStepsTest,
    testing::Values(
        // The second system, m. 8: A B c beamed (stems up), d B A.
        TurnedStepsCase{{"LanternUpStemsStepLeft", "corpus/abc/lantern-200.tif", 1.0, 63, 340, 180}, 2,
                        {131, 132, 133, 134, 132, 131}},
        // The fourth system, m. 15 and 16: d2 e f e d, then e g e f e d (stems down).
        TurnedStepsCase{{"LanternDownStemsStepLeft", "corpus/abc/lantern-200.tif", 1.0, 63, 620, 200}, 0,
                        {134, 135, 136, 135, 134}},
        TurnedStepsCase{{"LanternDownStemsStepLeftAgain", "corpus/abc/lantern-200.tif", 1.0, 63, 620, 200}, 1,
                        {135, 137, 135, 136, 135, 134}}),
    [](const testing::TestParamInfo<TurnedStepsCase>& info) { return std::string(info.param.band.name); });

// The same system, m. 18 and 19: G3 G2 B, then G3 and a rest. On the turned
// copy the dotted quarter's up stem reaches past its head's right edge into
// the band where the dot was looked for: the dot was lost and the measure's
// later notes came early.
TEST(CorpusTurnedDotsTest, TheDotRightOfAThickenedStemIsRead) {
    const PageRecognition result =
        RecognizeLevelledBand({"LanternDottedQuarters", "corpus/abc/lantern-200.tif", 1.0, 63, 620, 200});
    ASSERT_EQ(result.result, 1);
    // Duration code and dots of each chord.
    const std::vector<std::vector<std::pair<int, int>>> expected = {{{4, 1}, {4, 0}, {5, 0}}, {{4, 1}}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        std::vector<std::pair<int, int>> values;
        for (const WrittenStem& chord : ChordsOfMeasure(result, 3 + k)) values.emplace_back(chord.kind, chord.dots);
        EXPECT_EQ(values, expected[k]) << "m. " << 18 + k;
    }
}

struct TurnedSlitCase {
    CopyBand band;  // a system of a jazz-style page turned 2 degrees
    std::size_t staff;
    std::size_t measure;                       // the staff's measure after the band's barline of that index
    std::vector<std::pair<int, int>> chords;  // its chords: duration code and dots
    friend void PrintTo(const TurnedSlitCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedSlitTest : public ::testing::TestWithParam<TurnedSlitCase> {};

// The jazz-style half note's hole is a narrow slit in thick walls. On a copy
// turned 2 degrees and levelled again the slit's top edge may start to fall
// a column before its last two, where its round end turns (its bottom edge
// to rise a column after its first two), and that contour came out too weak
// for an open head: the head was lost, or read as a whole note.
TEST_P(CorpusTurnedSlitTest, TheHalfNotesOfTheMeasureAreRead) {
    const TurnedSlitCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_GT(result.stems.size(), c.staff) << c.band.name;
    ASSERT_GT(result.barlines.size(), c.staff) << c.band.name;
    const std::vector<int>& bars = result.barlines[c.staff];
    ASSERT_GT(bars.size(), c.measure + 1) << c.band.name;
    EXPECT_EQ(ChordsBetween(result, c.staff, bars[c.measure], bars[c.measure + 1]), c.chords) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedSlitTest,
    testing::Values(
        // The sonatina's lower staff, m. 6: two half notes; the second was
        // read as a half and a whole.
        TurnedSlitCase{{"JazzTwoHalves", "corpus/musescore/sonatina-musejazz-200.tif", 2.0, 31, 700, 300}, 1, 1,
                       {{3, 0}, {3, 0}}},
        // Its m. 15: a half note and two quarters; the half was read as a
        // whole note.
        TurnedSlitCase{{"JazzHalfAndQuarters", "corpus/musescore/sonatina-musejazz-200.tif", 2.0, 31, 1450, 300}, 1,
                       2, {{3, 0}, {4, 0}, {4, 0}}},
        // The chorale's second system, second staff, second measure: a half
        // note (and a quarter rest) whose slit's bottom edge still falls on
        // the step after its first two columns; it was read as a whole note.
        TurnedSlitCase{{"JazzHalfBottomEdge", "corpus/musescore/chorale-musejazz-200.tif", 2.0, 31, 850, 900}, 1,
                       1, {{3, 0}}}),
    [](const testing::TestParamInfo<TurnedSlitCase>& info) { return std::string(info.param.band.name); });

// LilyPond's song turned 2 degrees, m. 5 to 7. The turns thin the stems
// hanging from the notes to one column, and each steps a column or two
// sideways near an end, away from the middle row where the stroke's
// neighbouring columns are looked at; the stroke stopped short of its head
// and m. 6's quarter was lost, as m. 7's first quarter was on the whole
// page. m. 5's A steps the other way: the stem's foot stands two columns
// right of its top, the head reaches under the stem's box, and the try box
// standing against that box cut the head's right side off. m. 6's half note
// D: the stem is a column wider beside the hollow head, and its edge stood
// inside the try box.
TEST(CorpusTurnedStemsTest, ThinSteppedStemsKeepTheirNotes) {
    const PageRecognition result = RecognizeLevelledBand({"SongThinStems", "corpus/song-200.tif", 2.0, 31, 0, 260});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    ASSERT_EQ(result.barlines[0].size(), 8u);
    // Each measure's chords: duration code (4 a quarter, 3 a half) and step.
    const std::vector<std::pair<std::size_t, std::vector<std::pair<int, int>>>> measures = {
        {5, {{4, 131}, {4, 132}, {4, 133}}}, {6, {{3, 134}, {4, 133}}}, {7, {{4, 132}, {4, 131}, {4, 130}}}};
    for (const auto& [measure, expected] : measures) {
        std::vector<std::pair<int, int>> chords;
        for (const WrittenStem& stem : result.stems[0])
            if (stem.notes.size() == 1 && stem.x > result.barlines[0][measure - 2] &&
                stem.x < result.barlines[0][measure - 1])
                chords.emplace_back(stem.kind, stem.notes[0].first);
        EXPECT_EQ(chords, expected) << "m. " << measure;
    }
}

struct SteppedStemCase {
    CopyBand band;        // one system of a page with a staff alone
    std::size_t measure;  // counted from the system's first barline's left
    std::vector<std::pair<int, int>> chords;  // its chords left to right: duration code and step
    friend void PrintTo(const SteppedStemCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedSteppedStemTest : public ::testing::TestWithParam<SteppedStemCase> {};

TEST_P(CorpusTurnedSteppedStemTest, AStemSteppingAcrossAStaffLineKeepsItsNote) {
    const SteppedStemCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    const std::vector<int>& bars = result.barlines[0];
    ASSERT_GE(bars.size(), c.measure);
    std::vector<std::pair<int, int>> chords;
    for (const WrittenStem& stem : result.stems[0])
        if (stem.x > bars[c.measure - 2] && stem.x < bars[c.measure - 1] && stem.notes.size() == 1)
            chords.emplace_back(stem.kind, stem.notes[0].first);
    EXPECT_EQ(chords, c.chords);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedSteppedStemTest,
    testing::Values(
        // LilyPond's marks turned 2 degrees, m. 5 (d e f g, stems down): the
        // f's stem steps where it leaves its head and again at the staff
        // lines, and the row halfway down the stroke lies on the middle
        // line, where every column beside it is black; the step up into the
        // head was not followed, the stroke stopped short of the head and
        // the f was lost.
        SteppedStemCase{{"MarksTurnedTwice", "corpus/marks-200.tif", 2.0, 31, 0, 260}, 5, {{4, 134}, {4, 135}, {4, 136}, {4, 137}}},
        // Turned 1 degree: the f's stem piece under its head ends in the top
        // line, and the piece below starts in the same line two columns to
        // the right, so neither column runs from the head to the stem's end;
        // the two strokes were kept apart, the one at the head too short for
        // a stem.
        SteppedStemCase{{"MarksTurnedOnce", "corpus/marks-200.tif", 1.0, 62, 0, 260}, 5, {{4, 134}, {4, 135}, {4, 136}, {4, 137}}},
        // LilyPond's melodies turned 2 degrees, m. 3 (f e d c): the d's stem
        // steps a column left at the line under its head, and the column it
        // left, which runs up into the head, crosses the middle row only in
        // a line the turns thickened to a row more than a plain line's; it
        // was taken for the stroke's own width, not followed, and the stroke
        // stopped under the head.
        SteppedStemCase{{"MelodiesTurnedTwice", "corpus/melodies-200.tif", 2.0, 29, 0, 180}, 3,
                        {{4, 136}, {4, 135}, {4, 134}, {4, 133}}},
        // Marks turned 1 degree, m. 6 (a half note, then a g f e eighths
        // beamed below): the g's stem breaks at the line under its head, the
        // piece with the head ending a row under the line's rows, which the
        // turns thicken, the piece down to the beam starting in them; the
        // head's piece alone read as a quarter note, and the notes after it
        // came an eighth late.
        SteppedStemCase{{"MarksBeamedTurnedOnce", "corpus/marks-200.tif", 1.0, 62, 0, 260}, 6,
                        {{3, 138}, {5, 138}, {5, 137}, {5, 136}, {5, 135}}}),
    [](const testing::TestParamInfo<SteppedStemCase>& info) { return std::string(info.param.band.name); });

// LilyPond's melodies turned, m. 10: G6 dotted eighth on its second ledger
// line, its dot in the space above. The next chord's head stands in the dot
// search's band beside the dot and reaches below it, so the rows dark across
// the band ran from the dot's top down past it, and the blob search tried
// only their middle row, under the dot: the dotted eighth was read as an
// eighth and the sixteenth after it came early.
class CorpusTurnedDotTest : public ::testing::TestWithParam<CopyBand> {};

TEST_P(CorpusTurnedDotTest, TheDottedEighthOnALedgerLineKeepsItsDot) {
    const PageRecognition result = RecognizeLevelledBand(GetParam());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    ASSERT_GE(result.barlines[0].size(), 5u);
    // Its chords from the last barline but one: a dotted quarter, an eighth,
    // the dotted eighth and a sixteenth (the quarter after them is not
    // checked).
    std::vector<std::pair<int, int>> chords;
    const std::vector<int>& bars = result.barlines[0];
    for (const WrittenStem& stem : result.stems[0])
        if (!stem.notes.empty() && stem.x > bars[bars.size() - 2] && stem.x < bars.back())
            chords.emplace_back(stem.kind, stem.dots);
    ASSERT_GE(chords.size(), 4u);
    chords.resize(4);
    EXPECT_EQ(chords, (std::vector<std::pair<int, int>>{{4, 1}, {5, 0}, {5, 1}, {6, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedDotTest,
    testing::Values(CopyBand{"MelodiesTurnedOnce", "corpus/melodies-200.tif", 1.0, 66, 120, 230},
                    CopyBand{"MelodiesTurnedTwice", "corpus/melodies-200.tif", 2.0, 29, 120, 230}),
    [](const testing::TestParamInfo<CopyBand>& info) { return std::string(info.param.name); });

// MuseScore's jazz-style trio turned 2 degrees, the viola's m. 1: a quarter
// B3 in the space under the middle line, its stem up. The tries beside the
// stem stand a row or two above the stem's end, where the head reaches, and
// the try in the head's space took in the head's slanted upper edge: too
// little fill for a filled head, no head on the stem, and every later note
// of the staff came a quarter early.
TEST(CorpusTurnedStemsTest, AFilledHeadBelowItsTryKeepsItsStem) {
    const PageRecognition result =
        RecognizeLevelledBand({"JazzViolaFirstNote", "corpus/musescore/trio-musejazz-200.tif", 2.0, 31, 230, 500});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{3});
    ASSERT_GE(result.barlines[1].size(), 2u);
    std::vector<std::pair<int, std::vector<int>>> chords;  // duration code and steps
    for (const WrittenStem& stem : result.stems[1]) {
        if (stem.notes.empty() || stem.x >= result.barlines[1][1]) continue;
        std::vector<int> steps;
        for (const auto& note : stem.notes) steps.push_back(note.first);
        chords.emplace_back(stem.kind, steps);
    }
    EXPECT_EQ(chords, (std::vector<std::pair<int, std::vector<int>>>{{4, {131}}}));
}

// The chorale's m. 7 at 200 dpi: two flats and 6/8 after the barline on all
// four staves. The measure's music starts after the signatures read at its
// barline; the left side of the 6 stands as tall as a stem beside the
// 8's lower loop, and was read as a quarter note when the measure started
// at the barline.
TEST(CorpusSignatureMeasureTest, TheMeasureStartsAfterItsTimeSignature) {
    const PageRecognition result =
        RecognizeLevelledBand({"ChoraleTimeChange", "corpus/musescore/chorale-emmentaler-200.tif", 0.0, 0, 850, 650});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{4});
    // Each staff's chords of m. 7 (duration code and dots): D5 Eb5 F5 eighths
    // and a dotted quarter above, two dotted quarters on the other staves.
    const std::vector<std::vector<std::pair<int, int>>> expected = {
        {{5, 0}, {5, 0}, {5, 0}, {4, 1}}, {{4, 1}, {4, 1}}, {{4, 1}, {4, 1}}, {{4, 1}, {4, 1}}};
    for (std::size_t s = 0; s < expected.size(); ++s) {
        ASSERT_GE(result.barlines[s].size(), 4u) << "staff " << s;
        ASSERT_FALSE(result.times[s].empty()) << "staff " << s;
        EXPECT_EQ(ValuesOf(result.times[s]).back(), std::make_pair(6, 8)) << "staff " << s;
        std::vector<std::pair<int, int>> chords;
        for (const WrittenStem& stem : result.stems[s])
            if (!stem.notes.empty() && stem.x > result.barlines[s][2] && stem.x < result.barlines[s][3])
                chords.emplace_back(stem.kind, stem.dots);
        EXPECT_EQ(chords, expected[s]) << "staff " << s;
    }
}

// LilyPond's changes turned 2 degrees, its second system: three flats and
// 6/8 after the barline of m. 7. The turns thin the right side of the 8's
// small upper loop to two columns, under the ink the loop digits' right-half
// test asks of it, though both of the 8's holes trace closed.
TEST(CorpusSignatureMeasureTest, TheEightOfSixEightIsReadWithItsUpperLoopThinned) {
    const PageRecognition result =
        RecognizeLevelledBand({"ChangesSecondSystem", "corpus/changes-200.tif", 2.0, 31, 190, 170});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{1});
    ASSERT_FALSE(result.times[0].empty());
    EXPECT_EQ(ValuesOf(result.times[0]).front(), std::make_pair(6, 8));
}

// Melodies turned 2 degrees, m. 5: after the barline the foot of the first
// sixteenth's stem, which stands above the staff, and its beams read as a
// flat. A first key needs its last accidental clear of note heads, as a key
// of the other kind does; with it, the measure started after the flat and
// lost the stem.
TEST(CorpusSignatureMeasureTest, NoFirstKeyFromAStemFoot) {
    const PageRecognition result =
        RecognizeLevelledBand({"MelodiesStemFoot", "corpus/melodies-200.tif", 2.0, 29, 0, 250});
    ASSERT_EQ(result.result, 1);
    ASSERT_FALSE(result.keys.empty());
    EXPECT_TRUE(result.keys[0].empty()) << ::testing::PrintToString(ValuesOf(result.keys[0]));
}

// The jazz-style chorale turned 2.5 degrees either way, its first system: four
// measures on four staves, three flats giving way to two sharps and 3/4
// after m. 2's barline (the second staff's sharps go unread on these
// copies). The system's last barline ends the staves; its slot kept the key
// in force before it with that key's boxes, the second staff's opening
// three flats, so the time signatures read at every barline found the
// opening 4/4 there again and joined its box to the other staves' 3/4 of
// m. 3: one time signature over the first two measures, whose chords,
// centred in it, were not written.
TEST(CorpusTurnedMeasuresTest, EveryMeasureOfTheSystemKeepsItsChords) {
    const CopyBand bands[] = {
        {"JazzChoraleTurnedTwoAndAHalf", "corpus/musescore/chorale-musejazz-200.tif", 2.5, 24, 180, 700},
        {"JazzChoraleTurnedBackTwoAndAHalf", "corpus/musescore/chorale-musejazz-200.tif", -2.5, -24, 180, 700}};
    for (const CopyBand& band : bands) {
        const PageRecognition result = RecognizeLevelledBand(band);
        ASSERT_EQ(result.result, 1) << band.name;
        ASSERT_EQ(result.systems, std::vector<int>{4}) << band.name;
        for (std::size_t s = 0; s < 4; ++s) {
            // The opening barline, the three between the measures and the last.
            const std::vector<int>& bars = result.barlines[s];
            ASSERT_EQ(bars.size(), 5u) << band.name << " staff " << s;
            std::vector<int> chords(4, 0);
            for (const WrittenStem& stem : result.stems[s])
                for (std::size_t m = 0; m < chords.size(); ++m)
                    if (!stem.notes.empty() && stem.x > bars[m] && stem.x < bars[m + 1]) ++chords[m];
            for (std::size_t m = 0; m < chords.size(); ++m)
                EXPECT_GT(chords[m], 0) << band.name << " staff " << s << " m. " << m + 1;
        }
    }
}

// A cello and piano piece by abcm2ps (run seed 3382710977, piece
// 2078928042) at 200 dpi, its first system: a quarter's pickup, its barline
// crossed on the cello's staff by a tie running along the top line. The tie
// darkens both sides of the bar alike by a pixel over the plain stave, and
// the side test took it for ink beside a stem: the barline was dropped from
// the whole system, the pickup and the next measure were read as one, and
// the 3/8 and every change after came a measure early. Read as it is and
// turned, the copy levelled as the page entry hands it back.
TEST(CorpusTurnedMeasuresTest, ATieThroughABarlineKeepsItOnEveryStaff) {
    const char* file = "fresh/abcm2ps-2078928042-200-tie-through-barline.tif";
    const CopyBand bands[] = {{"TieThroughBarline", file, 0.0, 0, 0, 420},
                              {"TieThroughBarlineTurnedOnce", file, 1.0, 0, 0, 420},
                              {"TieThroughBarlineTurnedTwice", file, 2.0, 0, 0, 420}};
    const int pickupBar = 473;  // its middle on the levelled copies, within a few columns
    for (const CopyBand& band : bands) {
        const PageRecognition result = RecognizeLevelledBand(band);
        ASSERT_EQ(result.result, 1) << band.name;
        ASSERT_EQ(result.systems, std::vector<int>{3}) << band.name;
        for (std::size_t s = 0; s < result.barlines.size(); ++s) {
            const std::vector<int>& bars = result.barlines[s];
            EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](int x) { return std::abs(x - pickupBar) <= 5; }))
                << band.name << " staff " << s << ": " << ::testing::PrintToString(bars);
        }
    }
}

// A string quartet by MuseScore (run seed 17051, piece 83123538) with
// Emmentaler, turned 1 degree at 200 dpi and levelled at a skew of 64, its
// second system. Levelling steps the barline between measures 3 and 4 two
// columns right halfway down the viola's staff, and a column on the second
// violin's: the bar's upper half stood beside the columns the bar was found
// at, its balance test found no bar there and the barline was dropped from
// the whole system. The system read as one measure less, its third measure's
// notes fell into the fourth. The next barline, crossed by the second
// violin's tie, must stay.
TEST(CorpusTurnedMeasuresTest, ABarlineSteppedSidewaysByLevellingIsKeptOnEveryStaff) {
    const PageRecognition result = RecognizeLevelledBand(
        {"KinkedBarline", "fresh/musescore-emmentaler-83123538-levelled-kinked-barline.tif", 0.0, 0, 0, 580});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{4});
    for (std::size_t s = 0; s < result.barlines.size(); ++s) {
        const std::vector<int>& bars = result.barlines[s];
        for (const int expected : {705, 1109}) {
            EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](int x) { return std::abs(x - expected) <= 3; }))
                << "staff " << s << ", bar " << expected << ": " << ::testing::PrintToString(bars);
        }
    }
}

// A piano piece by MuseScore (run seed 17750, piece 1035807330) in Gonville,
// turned 1 degree at 200 dpi and levelled at a skew of 62, its first
// system: a start repeat after the 5/4. Levelling steps its thick and thin
// bars two columns sideways partway down the lower stave, so only one column
// of the thin bar runs the stave's height. Held to that column, the thin
// bar's lower rows stood in the spaces beside the middle line where the dots
// are looked for, filling them as no dot does, and the repeat was read as a
// double barline.
TEST(CorpusTurnedMeasuresTest, AStartRepeatSteppedByLevellingKeepsItsDots) {
    const PageRecognition result = RecognizeLevelledBand(
        {"SteppedStartRepeat", "fresh/musescore-gonville-1035807330-levelled-start-repeat.tif", 0.0, 0, 0, 320});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{2});
    const int repeat = 308;  // where the repeat is written, within a few columns
    for (std::size_t s = 0; s < result.barlines.size(); ++s) {
        const std::vector<int>& bars = result.barlines[s];
        const auto at = std::find_if(bars.begin(), bars.end(), [&](int x) { return std::abs(x - repeat) <= 6; });
        ASSERT_NE(at, bars.end()) << "staff " << s << ": " << ::testing::PrintToString(bars);
        EXPECT_EQ(result.barlineKinds[s][static_cast<std::size_t>(at - bars.begin())], rec::barl::kLeftRepeat)
            << "staff " << s;
    }
}

// The same piece in MuseJazz at 200 dpi, turned 1 degree and levelled at a
// skew of 61 as the accuracy tool's copy is: the first system's barline
// after m. 1, a clef change for the upper staff close before it. Levelling
// steps the bar two columns sideways partway down the upper stave, where
// one column alone runs the stave's height. The side test of joined
// staves, taken beside that column, met the step's columns, the bar's own
// rows, as the bar's sides and refused it: the barline was dropped from the
// system, and the first two measures were read as one.
TEST(CorpusTurnedMeasuresTest, ABarlineSteppedByLevellingIsWeighedWithItsStep) {
    const PageRecognition result = RecognizeLevelledBand(
        {"SteppedBarline", "fresh/musescore-musejazz-1035807330-200.tif", 1.0, 61, 0, 2339});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{2, 2, 2}));
    const int barline = 970;  // where it is written, within a few columns
    for (std::size_t s = 0; s < 2; ++s) {
        const std::vector<int>& bars = result.barlines[s];
        EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](int x) { return std::abs(x - barline) <= 4; }))
            << "staff " << s << ": " << ::testing::PrintToString(bars);
    }
}

// The rests of a staff as written, left to right: duration code and dots.
std::vector<std::pair<int, int>> RestsOf(const std::vector<WrittenStem>& stems) {
    std::vector<std::pair<int, int>> rests;
    for (const WrittenStem& stem : stems)
        if (stem.notes.empty()) rests.emplace_back(stem.kind, stem.dots);
    return rests;
}

// abcm2ps's wedding jig turned 2 degrees, the first system: the lower
// staff's pickup is an eighth rest whose stem meets the flag on a staff
// line the turns step down a row inside the rest's box. The stem stopped
// under that line, no longer than the flag, and the rest was lost, so every
// measure of the staff was read a measure early.
TEST(CorpusTurnedRestTest, EighthRestOverASteppedLine) {
    const PageRecognition result = RecognizeLevelledBand({"PickupRest", "corpus/abc/wedding-200.tif", 2.0, 31, 150, 350});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 2u);
    EXPECT_EQ(RestsOf(result.stems[1]), (std::vector<std::pair<int, int>>{{5, 0}}));
}

// abcm2ps's slide turned 2 degrees, the third system's upper staff alone:
// m. 6 is a rest of every value, the half rest first. Its block sits on
// the middle line, and the turns leave a step of its slanted top edge, a
// quarter of its width, as the box's first row; measured with it the
// block fell just under the fill a block needs, the half rest was lost
// and the shorter rests after it came a half note early.
TEST(CorpusTurnedRestTest, HalfRestUnderATurnedCorner) {
    const PageRecognition result = RecognizeLevelledBand({"SlideRests", "corpus/abc/slide-200.tif", 2.0, 31, 740, 120});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    std::vector<std::pair<int, int>> rests = RestsOf(result.stems[0]);
    // Duration codes and dots: a half, a quarter, an eighth and a sixteenth.
    const std::vector<std::pair<int, int>> first = {{3, 0}, {4, 0}, {5, 0}, {6, 0}};
    ASSERT_GE(rests.size(), first.size());
    rests.resize(first.size());
    EXPECT_EQ(rests, first);
}

// LilyPond's melodies turned back by half a degree and read as it is, its
// first staff: every staff line steps a row under the whole note of m. 1 and
// is a row thinner right of the step. The zone scan cut the candidate at the
// note's left side where it narrows, before the fall that overshot the
// rise; the note's box, with the step's stub of the line above in its top
// left corner, counted that stub as a third stroke. The note was lost and
// every later note was read a measure early.
TEST(CorpusTurnedWholeNoteTest, WholeNoteOverSteppedLinesIsRead) {
    const PageRecognition result =
        RecognizeLevelledBand({"MelodiesWholeNote", "corpus/melodies-200.tif", -0.5, 0, 0, 190});
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    std::vector<std::pair<int, int>> chords;
    for (const WrittenStem& stem : result.stems[0])
        if (!stem.notes.empty()) chords.emplace_back(stem.kind, static_cast<int>(stem.notes.size()));
    // Duration codes and heads: a whole note, two halves and a quarter.
    const std::vector<std::pair<int, int>> first = {{2, 1}, {3, 1}, {3, 1}, {4, 1}};
    ASSERT_GE(chords.size(), first.size());
    chords.resize(first.size());
    EXPECT_EQ(chords, first);
}

struct SpeckledHeadCase {
    CopyBand band;  // a band whose first staff holds the note
    int x;          // page x of its stem's middle on the band
    int step;       // its head's step
    friend void PrintTo(const SpeckledHeadCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusSpeckledHeadTest : public ::testing::TestWithParam<SpeckledHeadCase> {};

// A filled head right of a stem down, on a copy a scanner speckled: single
// white pixels inside the head, next to the stem, break the rows and the
// columns there; counted as rows that do not reach the stem and columns
// broken inside the head, they sank the head under the score a filled
// head needs, and the note was lost.
TEST_P(CorpusSpeckledHeadTest, TheNoteIsWrittenOnItsStep) {
    const SpeckledHeadCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    ASSERT_FALSE(result.stems.empty()) << c.band.name;
    const WrittenStem* note = nullptr;
    for (const WrittenStem& stem : result.stems[0])
        if (std::abs(stem.x - c.x) <= 3 && !stem.notes.empty()) note = &stem;
    ASSERT_NE(note, nullptr) << c.band.name;
    EXPECT_FALSE(note->up) << c.band.name;
    EXPECT_EQ(note->notes, (std::vector<std::pair<int, int>>{{c.step, 0}})) << c.band.name;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusSpeckledHeadTest,
    testing::Values(
        // A user's copy of the text page (turned 1.5 degrees, 200 dpi,
        // impulse noise), levelled as the page entry hands it back, its
        // second system: m. 7's third quarter, on the second line.
        SpeckledHeadCase{{"UserTurnedTextPage", "score_texts-turned-levelled-system2.tif", 0.0, 0, 0, 200}, 1024, 134},
        // LilyPond's changes turned 2 degrees, m. 10: the dotted quarter B
        // in the space above the first ledger line.
        SpeckledHeadCase{{"LedgerSpaceTurnedTwice", "corpus/changes-200.tif", 2.0, 31, 160, 200}, 1186, 139}),
    [](const testing::TestParamInfo<SpeckledHeadCase>& info) { return std::string(info.param.band.name); });

struct TurnedMarkCase {
    CopyBand band;
    int bpm;
    int highestStep;  // of the system's notes: the mark's glyph stands higher
    friend void PrintTo(const TurnedMarkCase& c, std::ostream* os) { *os << c.band.name; }
};

class CorpusTurnedMarkTest : public ::testing::TestWithParam<TurnedMarkCase> {
protected:
    PageCharReader m_reader;  // the mark's number read as the program reads it
    ScopedHook<RecognitionHooks> m_calls{RecognitionSlot(), &m_reader};
};

TEST_P(CorpusTurnedMarkTest, TheMarkIsTheTempoAndNoNote) {
    const TurnedMarkCase& c = GetParam();
    const PageRecognition result = RecognizeLevelledBand(c.band);
    ASSERT_EQ(result.result, 1) << c.band.name;
    EXPECT_EQ(result.tempoUnit, 4) << c.band.name;
    EXPECT_EQ(result.tempoBpm, c.bpm) << c.band.name;
    ASSERT_FALSE(result.stems.empty()) << c.band.name;
    for (const WrittenStem& stem : result.stems[0])
        for (const auto& [step, accidental] : stem.notes)
            EXPECT_LE(step, c.highestStep) << c.band.name << ": stem at x " << stem.x;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CorpusTurnedMarkTest,
    testing::Values(
        // A fresh piece's first system (seed 4709's fourth piece, LilyPond,
        // its 200-dpi page) turned once: "Grave (♩ = 60)". The levelled
        // copy's "=" has a bar a row thicker over half its columns and a
        // speck just above it; the sign was not taken to stand alone and the
        // mark's glyph was read as a note two ledger lines up.
        TurnedMarkCase{{"GraveTurnedOnce", "fresh/lilypond-1572949346-200.tif", 1.0, 63, 0, 270}, 60, 138},
        // "Con moto ♩ = 100" (abcm2ps, piece 718971334) turned once: the
        // second zero's left side reads as a one beside its right side, and
        // the number was read 101.
        TurnedMarkCase{{"ConMotoTurnedOnce", "fresh/abcm2ps-718971334-200.tif", 1.0, 63, 0, 330}, 100, 160}),
    [](const testing::TestParamInfo<TurnedMarkCase>& info) { return std::string(info.param.band.name); });

// A generated piece (run seed 1979162132, piece 894725634), LilyPond at 200
// dpi turned 1 degree and levelled as the program levels it, its first
// system: in m. 1 of the first violin two groups of three beamed eighths.
// The turns leave the 2-pixel stem of the first group's middle eighth
// leaning three columns over its height, so no one column's count in the
// stem search's profile rose past its left neighbour's by the search's
// minimum; the eighth was lost and the measure's later notes came early.
// The band is read as the job reads the page it turned level.
TEST(CorpusTurnedLeaningStemTest, EveryStemOfTheBeamedEighthsIsFound) {
    ImageObject band =
        LevelledCopyBand({"LeaningEighthStem", "fresh/lilypond-894725634-turned-leaning-stems.tif", 0.0, 0, 0, 455});
    ASSERT_NE(band.m_pBits, nullptr);
    RecognitionHarness harness;
    const PageRecognition result = harness.RecognizeLevelled(band);
    ImgFreeData(&band);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{4});
    for (const int x : {633, 684, 734, 785, 834, 887}) {
        const auto chord = std::find_if(result.stems[0].begin(), result.stems[0].end(), [x](const WrittenStem& stem) {
            return std::abs(stem.x - x) <= 3 && !stem.notes.empty();
        });
        ASSERT_TRUE(chord != result.stems[0].end()) << "no chord at x " << x;
        if (x == 684) {
            EXPECT_EQ(chord->kind, 5);
        }
    }
}

}  // namespace
}  // namespace lyr::test
