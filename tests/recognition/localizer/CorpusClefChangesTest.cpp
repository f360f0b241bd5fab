// Clefs and clef changes on one system cut from a corpus page or a
// generated piece: the last clef recognition writes on the staff.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct LastClefCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    std::size_t staff;
    int lastKind;  // the kind of the staff's last clef
    friend void PrintTo(const LastClefCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusClefChangesTest : public ::testing::TestWithParam<LastClefCase> {};

TEST_P(CorpusClefChangesTest, TheStaffsLastClefIsRead) {
    const LastClefCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_GT(result.clefs.size(), c.staff);
    ASSERT_FALSE(result.clefs[c.staff].empty());
    EXPECT_EQ(result.clefs[c.staff].back().kind, c.lastKind) << c.name;
}

// A small bass clef (a change, 0x82) back from the treble, before the last
// notes of the lower staff: in MuseScore's sonatina (measure 4, the first
// system) and abcm2ps's wedding (measure 13, the third system). The
// jazz-style clef at 200 dpi hangs the end of its bowl below the middle,
// left of the tail, where the lower contour of the tail is traced.
INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusClefChangesTest,
    testing::Values(LastClefCase{"MuseScoreEmmentaler", "corpus/musescore/sonatina-emmentaler.tif", 380, 450, 1, 0x82},
                    LastClefCase{"MuseScoreGonville", "corpus/musescore/sonatina-gonville.tif", 380, 450, 1, 0x82},
                    LastClefCase{"MuseScoreJazzAt200Dpi", "corpus/musescore/sonatina-musejazz-200.tif", 253, 300, 1,
                                 0x82},
                    LastClefCase{"Abc", "corpus/abc/wedding.tif", 1110, 390, 1, 0x82},
                    // The jazz-style alto clef draws two thin bars a little
                    // apart where other fonts draw a thick one: the trio's
                    // viola back in it (0x84) in m. 12 after the treble clef
                    // of m. 11, and on the scanned copy, where a treble
                    // reading outscored it, at the staff's start too.
                    LastClefCase{"MuseScoreJazzAltoBack", "corpus/musescore/trio-musejazz.tif", 2000, 750, 1, 0x84},
                    LastClefCase{"MuseScoreJazzAltoBackScanned", "corpus/musescore/trio-musejazz-scan.tif", 2000,
                                 750, 1, 0x84},
                    LastClefCase{"MuseScoreJazzAltoScanned", "corpus/musescore/trio-musejazz-scan.tif", 380, 750, 1,
                                 0x04},
                    // A small tenor clef (0x85) inside a treble staff's measure
                    // 21, from a generated piece (fresh-corpus seed 1101,
                    // piece 1560163952) in MuseScore's Gonville: its bars
                    // alone are narrower than a clef, and its thin curls leave
                    // no column over the C scanner's threshold beside them.
                    LastClefCase{"MuseScoreGonvilleTenorChange", "clef-change-tenor-gonville.tif", 0, 330, 0, 0x85},
                    // The first system of a generated trio (seed 1146, piece
                    // 1909720650) in the jazz-style font: the viola's alto
                    // clef stands taller than the staff by a third, its two
                    // bars a fifth of a space wide, and its curls alone were
                    // read as a treble clef.
                    LastClefCase{"MuseScoreJazzAltoTallerThanTheStaff", "alto-clef-musejazz.tif", 0, 650, 1, 0x04}),
    [](const testing::TestParamInfo<LastClefCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
