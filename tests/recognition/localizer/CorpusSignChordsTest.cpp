// Signs inside a system at 200 dpi, on systems cut from corpus pages: the
// stem search took a straight side of a time signature's digit or of a clef
// for a stem and a loop beside it for a head, and the staff played a chord
// more where the sign stands.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SignChordsCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    std::vector<int> chords;  // per staff, the chords engraved
    friend void PrintTo(const SignChordsCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusSignChordsTest : public ::testing::TestWithParam<SignChordsCase> {};

TEST_P(CorpusSignChordsTest, NoChordIsReadFromASign) {
    const SignChordsCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file;
    std::vector<int> chords;
    for (const StaffSymbols& staff : result.staves) chords.push_back(staff.chords);
    EXPECT_EQ(chords, c.chords) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusSignChordsTest,
    testing::Values(
        // The chorale's second system: two flats and 6/8 in m. 7.
        SignChordsCase{"SixEightAfterKeyChange", "corpus/musescore/chorale-emmentaler-200.tif", 880, 620,
                       {9, 7, 7, 7}},
        // Its first system: two sharps and 3/4 in m. 3.
        SignChordsCase{"ThreeFourAfterKeyChange", "corpus/musescore/chorale-bravura-200.tif", 250, 600,
                       {10, 9, 7, 8}},
        // The sonatina's first system: a treble clef inside m. 3 of the bass
        // staff and the bass clef back before the last note of m. 4.
        SignChordsCase{"ClefsInsideMeasures", "corpus/musescore/sonatina-gonville-200.tif", 220, 360, {16, 11}},
        // Its last system: a treble clef inside m. 15 of the bass staff.
        SignChordsCase{"TrebleClefInsideLastSystem", "corpus/musescore/sonatina-bravura-200.tif", 1440, 400,
                       {13, 8}}),
    [](const testing::TestParamInfo<SignChordsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
