// Rests of other music fonts on systems cut from corpus pages: Bravura draws
// the whole rest's block 1.1 spaces wide where Emmentaler draws it 1.5, the
// jazz-style font 1.9; the jazz-style eighth rest's blob hangs from a staff
// line and merges with its thick arm below the blob's top. The sixty-fourth
// rest's four flags and stem stand as tall as the rest test's reach.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SystemRestsCase {
    const char* name;
    const char* file;        // under tests/data/recognition
    int top;                 // the system's band of rows
    int height;
    std::vector<int> rests;  // per staff, the rests engraved
    friend void PrintTo(const SystemRestsCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusRestsTest : public ::testing::TestWithParam<SystemRestsCase> {};

TEST_P(CorpusRestsTest, EveryRestOfTheSystemIsWritten) {
    const SystemRestsCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    std::vector<int> rests;
    for (const StaffSymbols& staff : result.staves) rests.push_back(staff.rests);
    EXPECT_EQ(rests, c.rests) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusRestsTest,
    testing::Values(
        // The sonatina's third system: a whole rest fills measure 9 of the upper staff.
        SystemRestsCase{"BravuraWholeRest", "corpus/musescore/sonatina-bravura.tif", 1580, 500, {1, 0}},
        SystemRestsCase{"JazzWholeRest", "corpus/musescore/sonatina-musejazz.tif", 1580, 500, {1, 0}},
        // The air's second system: the eighth rest of measure 6 and the
        // sixteenth of measure 7.
        SystemRestsCase{"JazzEighthRest", "corpus/musescore/air-musejazz.tif", 800, 250, {2}},
        // A fresh piece's first system (seed 4102's first piece, the band cut
        // out whole): the jazz-style quarter rest, a wedge over a thick bar
        // and a hairline down to a blob, two on each staff.
        SystemRestsCase{"JazzQuarterRests", "fresh/musescore-musejazz-619471995-quarter-rests.tif", 0, 680, {2, 2, 2}},
        // Another fresh piece's first system (seed 5501's seventh piece): the
        // quarter rest drawn smaller on a staff of narrower spacing, a hook
        // over a zigzag and a blob; one on the viola's staff, two on the cello's.
        SystemRestsCase{"JazzSmallQuarterRests", "fresh/musescore-musejazz-19045937-quarter-rests.tif", 0, 760,
                        {0, 1, 2}}),
    [](const testing::TestParamInfo<SystemRestsCase>& info) { return std::string(info.param.name); });

struct RestKindsCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int staff;         // the staff of the band, in page order
    std::vector<std::pair<int, int>> rests;  // its rests left to right: duration code and dots
    friend void PrintTo(const RestKindsCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusRestKindsTest : public ::testing::TestWithParam<RestKindsCase> {};

TEST_P(CorpusRestKindsTest, EveryRestIsWrittenWithItsValue) {
    const RestKindsCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_GT(result.stems.size(), static_cast<std::size_t>(c.staff));
    std::vector<std::pair<int, int>> rests;
    for (const WrittenStem& stem : result.stems[static_cast<std::size_t>(c.staff)])
        if (stem.notes.empty()) rests.emplace_back(stem.kind, stem.dots);
    EXPECT_EQ(rests, c.rests) << c.name;
}

// The sonatina's measure 7: a half, quarter, eighth, sixteenth,
// thirty-second and two sixty-fourth rests. Taller than the reach (the first
// sixty-fourth rest on Emmentaler) or with a lowest flag whose box takes in
// the stem above its blob (Bravura), the sixty-fourths were lost, and the
// thirty-second took their flags for three dots.
const std::vector<std::pair<int, int>> kMeasureSevenRests = {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {8, 0}};

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusRestKindsTest,
    testing::Values(
        RestKindsCase{"EmmentalerSixtyFourths", "corpus/musescore/sonatina-emmentaler.tif", 960, 480, 0,
                      kMeasureSevenRests},
        RestKindsCase{"BravuraSixtyFourths", "corpus/musescore/sonatina-bravura.tif", 960, 480, 0, kMeasureSevenRests},
        RestKindsCase{"GonvilleSixtyFourths", "corpus/musescore/sonatina-gonville.tif", 960, 480, 0,
                      kMeasureSevenRests},
        // The jazz-style sixteenth rest draws its flags as solid wedges
        // reaching the stem; it was read as a quarter rest. The air's second
        // system: the eighth rest of measure 6 and the sixteenth of measure 7.
        RestKindsCase{"JazzSixteenth", "corpus/musescore/air-musejazz.tif", 800, 250, 0, {{5, 0}, {6, 0}}},
        // Its thirty-second and sixty-fourth rests pack three and four such
        // wedges; they were read as a quarter rest or lost.
        RestKindsCase{"JazzSixtyFourths", "corpus/musescore/sonatina-musejazz.tif", 960, 480, 0, kMeasureSevenRests},
        // A levelled scan's first system: its lines are a row thicker over
        // the columns between the dotted quarter rest and its dot, up to a
        // shear step, and the rest and its dot were cut out as one sign that
        // no rest test took.
        RestKindsCase{"BravuraDottedQuarterLevelled", "fresh/musescore-bravura-460132470-levelled-rests.tif", 0, 300, 0,
                      {{4, 1}, {5, 0}}},
        // A fresh abcm2ps chorale at 200 dpi (seed 1797820103), its first
        // system: abcm2ps's quarter rest stands about 2.2 spacings tall at
        // this size, where the others stand near 3, and scored just under
        // the threshold; the violin's rest opens measure 2, the cello's
        // measure 1 before an eighth rest in measure 2.
        RestKindsCase{"AbcSmallQuarter200", "fresh/abcm2ps-1797820103-200-small-quarter-rests.tif", 0, 340, 0, {{4, 0}}},
        RestKindsCase{"AbcSmallQuarterBeforeEighth200", "fresh/abcm2ps-1797820103-200-small-quarter-rests.tif", 0, 340, 2,
                      {{4, 0}, {5, 0}}},
        // A fresh abcm2ps chorale at 200 dpi (seed 16900's ninth piece), its
        // second system: the soprano's dotted quarter rest of measure 4
        // stands 30 rows on a spacing of 13, just over 2.3 spacings, and was
        // left out of the small rest's second look; the quarter note after
        // it came a dotted quarter early.
        RestKindsCase{"AbcDottedSmallQuarter200", "fresh/abcm2ps-1215166706-200-dotted-quarter-rest.tif", 0, 580, 0,
                      {{4, 1}}},
        // Another fresh abcm2ps piece at 200 dpi (seed 567584239), its first
        // system: the viola's three eighth rests of measure 1, whose hairline
        // stems break into dashes a row apart, the third's last dash merged
        // with a staff line; the boxes held the blob and hook only, and the
        // rests were lost with the time of every note after.
        RestKindsCase{"AbcEighth200", "fresh/abcm2ps-567584239-200-eighth-rests.tif", 0, 460, 2,
                      {{5, 0}, {5, 0}, {5, 0}}},
        // A fresh Bravura page's first system (seed 820123340): the
        // sixty-fourth rest of measure 2, its fourth flag a spacing further
        // down the slanted stem, stands 1.65 spacings wide with its stem
        // running on 1.2 spacings below that flag; measured against the
        // thirty-second's narrower shape and shorter stem it scored just
        // under the threshold and was lost.
        RestKindsCase{"BravuraSixtyFourth", "fresh/musescore-bravura-820123340-sixty-fourth-rests.tif", 0, 420, 0,
                      {{8, 0}}},
        // A fresh abcm2ps page at 200 dpi (seed 17100's fourth piece), turned
        // by 1 degree and levelled, the violin's staff of its first system:
        // the lines stand a row thicker up to the first column of the half
        // rest of measure 3, so the staff's column profile did not rise
        // there, and the rest was never cut out.
        RestKindsCase{"AbcHalfRestWhereTheLinesThinLevelled", "fresh/abcm2ps-75663256-200-levelled-half-rest.tif", 0,
                      200, 0, {{4, 0}, {3, 0}}},
        // A fresh MuseJazz piano piece (seed 17300's eighth piece), its first
        // system: the right hand's quarter rest opening measure 1. Its hook,
        // slanted bar, zigzag and blob stood as one stroke, a down stem
        // running on half a spacing above the bar, which passed for a filled
        // head; the rest was read as a quarter note.
        RestKindsCase{"JazzQuarterBarAsHead", "fresh/musescore-musejazz-2074361467-quarter-rest-heads.tif", 0, 740, 1,
                      {{4, 0}}},
        // A fresh MuseJazz quartet (seed 17302's twelfth piece), its first
        // system: the second violin's quarter rest opening measure 1, its
        // hook crossing the second line. The hook's widest rows were passed
        // over with the line's, the rows above the bar's band held only the
        // hook's tip, and the rest scored just under the threshold.
        RestKindsCase{"JazzQuarterHookOnLine", "fresh/musescore-musejazz-840505140-quarter-rest-tip.tif", 0, 860, 1,
                      {{4, 0}}}),
    [](const testing::TestParamInfo<RestKindsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
