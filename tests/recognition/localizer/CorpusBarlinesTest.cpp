// Barlines of other engravers, on one system cut from a corpus page: the
// barlines recognition writes on each staff, by their page x and kind.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "store/records/RecordLayouts.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SystemBarlinesCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int staves;
    int barlines;      // written on each staff, the opening line included
    int lastKind;      // the kind of the last
    bool singleBefore = false;  // every barline before the last is single
    friend void PrintTo(const SystemBarlinesCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusBarlinesTest : public ::testing::TestWithParam<SystemBarlinesCase> {};

TEST_P(CorpusBarlinesTest, EveryMeasureOfTheSystemGetsOneBarline) {
    const SystemBarlinesCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_EQ(result.systems, std::vector<int>{c.staves});
    for (int staff = 0; staff < c.staves; ++staff) {
        const auto i = static_cast<std::size_t>(staff);
        EXPECT_EQ(result.barlines[i].size(), static_cast<std::size_t>(c.barlines)) << c.name << " staff " << staff;
        ASSERT_FALSE(result.barlineKinds[i].empty());
        EXPECT_EQ(result.barlineKinds[i].back(), c.lastKind) << c.name << " staff " << staff;
        if (!c.singleBefore) continue;
        for (std::size_t b = 0; b + 1 < result.barlineKinds[i].size(); ++b) {
            EXPECT_EQ(result.barlineKinds[i][b], rec::barl::kSingle)
                << c.name << " staff " << staff << " barline at x " << result.barlines[i][b];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusBarlinesTest,
    testing::Values(
        // The second system of MuseScore's air, a staff alone without an
        // opening line: in its first measure the stem of a sixteenth runs
        // from its head on the top line to its beam just below the staff,
        // as long as a barline; four measures end in three barlines and a
        // double one.
        SystemBarlinesCase{"MuseScoreEmmentaler", "corpus/musescore/air-emmentaler.tif", 700, 400, 1, 4,
                           rec::barl::kDouble},
        SystemBarlinesCase{"MuseScoreBravura", "corpus/musescore/air-bravura.tif", 700, 400, 1, 4, rec::barl::kDouble},
        SystemBarlinesCase{"MuseScoreGonville", "corpus/musescore/air-gonville.tif", 700, 400, 1, 4,
                           rec::barl::kDouble},
        SystemBarlinesCase{"MuseScoreMuseJazz", "corpus/musescore/air-musejazz.tif", 700, 400, 1, 4,
                           rec::barl::kDouble},
        // abcm2ps draws the barlines of a two-staff system on each staff
        // alone; in the gap only the hooks of the lower staff's ending
        // bracket stand, touching neither staff. The second system: four
        // measures under the first ending, up to an end repeat; the third:
        // the second ending (a line after the key opens it), a double
        // barline and three measures.
        SystemBarlinesCase{"AbcFirstEnding", "corpus/abc/wedding.tif", 690, 390, 2, 5, rec::barl::kRightRepeat},
        // The same system scanned: a speck the scanner left beside a hook,
        // where the hook would reach the upper staff.
        SystemBarlinesCase{"AbcFirstEndingScanned", "corpus/abc/wedding-scan.tif", 690, 390, 2, 5,
                           rec::barl::kRightRepeat},
        SystemBarlinesCase{"AbcSecondEnding", "corpus/abc/wedding.tif", 1110, 390, 2, 6, rec::barl::kSingle},
        // MuseScore's chorale draws the barlines of its four staves on each
        // staff alone, and a key change stands just after its barline. The
        // strokes of its sharps and flats stop short of the staff, with the
        // crossing strokes or the bowl attached: no barline of their own.
        // Gonville, the first system: two sharps in measure 3 on the treble
        // staves; Bravura, the second: two flats in measure 7 on the bass
        // staves.
        SystemBarlinesCase{"MuseScoreGonvilleSharps", "corpus/musescore/chorale-gonville.tif", 380, 900, 4, 5,
                           rec::barl::kSingle},
        SystemBarlinesCase{"MuseScoreBravuraFlats", "corpus/musescore/chorale-bravura.tif", 1400, 900, 4, 5,
                           rec::barl::kSingle},
        // LilyPond's piano system joins its two staves at every barline; in
        // measure 6 the stems of the lower staff's notes run up to their
        // beams in the upper staff, through both staves and the gap, as
        // long as a barline, with a head beside them: eight measures, on
        // the page and on its scanned copy, single barlines up to the final.
        SystemBarlinesCase{"LilyPondCrossStaffStems", "corpus/piano.tif", 0, 600, 2, 9, rec::barl::kFinal, true},
        SystemBarlinesCase{"LilyPondCrossStaffStemsScanned", "corpus/piano-scan.tif", 0, 600, 2, 9,
                           rec::barl::kFinal, true},
        // At 200 dpi the last stem of measure 6 (the bass G on the bottom
        // line, beamed above the upper staff) stands 5 px before the
        // barline, too close for the side tests; it runs on above the
        // system and ends in its head; taken for a barline, the pair would
        // read as a double barline ending measure 6.
        SystemBarlinesCase{"LilyPondCrossStaffStemBesideBarline", "corpus/piano-200.tif", 0, 400, 2, 9,
                           rec::barl::kFinal, true},
        // A generated minuet's first system (LilyPond; generator seed 4101,
        // piece 1443572811, the only staff of the page): measure 2 opens
        // just after its barline with a second, F sharp and G on and above
        // the top line, heads on both sides of a stem that runs down to the
        // fourth line; four measures.
        SystemBarlinesCase{"LilyPondSecondAfterBarline", "second-after-barline-lilypond.tif", 0, 420, 1, 4,
                           rec::barl::kSingle, true}),
    [](const testing::TestParamInfo<SystemBarlinesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
