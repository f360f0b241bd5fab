// Key changes after the naturals that cancel the key before them, on a crop
// of the corpus page "changes": its first system starts in A major, turns to
// F major after three naturals and to C major after one natural.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

using SignatureValues = std::vector<std::pair<int, int>>;

SignatureValues ValuesOf(const std::vector<WrittenSignature>& written) {
    SignatureValues values;
    for (const WrittenSignature& w : written) values.emplace_back(w.first, w.second);
    return values;
}

class CorpusKeyChangesTest : public ::testing::Test {
protected:
    void TearDown() override {
        ImgFreeData(&m_crop);
        ImgFreeData(&m_page);
    }

    // Rows [top, top + height) of the page, its whole width.
    const ImageObject& Crop(int top, int height) {
        m_page = LoadEngravedPage("corpus/changes.tif");
        EXPECT_TRUE(m_page.m_pBits);
        EXPECT_EQ(ImgCropRect(&m_crop, &m_page, 0, top, ImgGetWidth(&m_page), height), 0);
        return m_crop;
    }

    ImageObject m_page;
    ImageObject m_crop;
};

TEST_F(CorpusKeyChangesTest, KeysAfterCancellingNaturalsAreReadAndWritten) {
    const ImageObject& system = Crop(0, 300);
    ASSERT_TRUE(system.m_pBits);
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(system);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{1});
    ASSERT_EQ(result.barlines[0].size(), 5u);

    // A major; F major after the naturals of F, C and G; then the natural of
    // B alone: a cancellation, written with no accidentals.
    const std::vector<WrittenSignature>& keys = result.keys[0];
    EXPECT_EQ(ValuesOf(keys), (SignatureValues{{16, 3}, {1, 1}, {16, 0}}));
    const int staffLeft = result.staffRects[0].left;
    const std::vector<int>& bars = result.barlines[0];
    if (keys.size() == 3) {
        // Each change right after its barline: F major after the second, the cancellation after the fourth.
        EXPECT_GT(staffLeft + keys[1].x, bars[1]);
        EXPECT_LT(staffLeft + keys[1].x, bars[2]);
        EXPECT_GT(staffLeft + keys[2].x, bars[3]);
    }
    EXPECT_EQ(ValuesOf(result.times[0]), (SignatureValues{{0, 4}, {3, 4}, {2, 4}}));
}

// A key change inside a system: the last key of every staff is the new one.
struct KeyChangeCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int staves;
    std::pair<int, int> last;  // (16 sharps or 1 flats, count)
    int unread = -1;           // a staff whose change is not read yet
    friend void PrintTo(const KeyChangeCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusKeyChangeTest : public ::testing::TestWithParam<KeyChangeCase> {};

TEST_P(CorpusKeyChangeTest, TheLastKeyOfEveryStaffIsTheNewOne) {
    const KeyChangeCase& c = GetParam();
    ImageObject band = LoadEngravedBand(c.file, c.top, c.height);
    ASSERT_TRUE(band.m_pBits) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    for (std::size_t staff = 0; staff < result.keys.size(); ++staff) {
        if (static_cast<int>(staff) == c.unread) continue;
        ASSERT_FALSE(result.keys[staff].empty()) << c.name << " staff " << staff;
        const WrittenSignature& key = result.keys[staff].back();
        EXPECT_EQ(std::make_pair(key.first, key.second), c.last) << c.name << " staff " << staff;
    }
}

std::string CaseName(const testing::TestParamInfo<KeyChangeCase>& info) { return info.param.name; }

// MuseScore prints a change to a key of the other kind without naturals:
// three flats then two sharps on the four staves of the chorale's first
// system (the treble staves' three flats at the start are not read yet),
// one sharp then one flat on the trio's third system, a single flat standing
// clear of the note after it; but for the trio's viola, whose flat is not
// taken yet.
INSTANTIATE_TEST_SUITE_P(
    WithoutNaturals, CorpusKeyChangeTest,
    testing::Values(KeyChangeCase{"FlatsToSharps", "corpus/musescore/chorale-emmentaler.tif", 330, 950, 4, {16, 2}},
                    KeyChangeCase{"SharpToOneFlat", "corpus/musescore/trio-emmentaler.tif", 2000, 750, 3, {1, 1}, 1}),
    CaseName);

// abcm2ps packs the cancelling naturals so close to one another and to the
// new key that the measure's boxes hold only the first natural's first
// stroke apart: two sharps cancelled, two flats (stile's third system);
// three sharps, three flats (wheel's second); three flats, two sharps on
// both staves (wedding's third).
INSTANTIATE_TEST_SUITE_P(
    PackedNaturals, CorpusKeyChangeTest,
    testing::Values(KeyChangeCase{"TwoSharpsToTwoFlats", "corpus/abc/stile.tif", 740, 220, 1, {1, 2}},
                    KeyChangeCase{"ThreeSharpsToThreeFlats", "corpus/abc/wheel.tif", 490, 260, 1, {1, 3}},
                    KeyChangeCase{"ThreeFlatsToTwoSharps", "corpus/abc/wedding.tif", 1110, 390, 2, {16, 2}}),
    CaseName);

}  // namespace
}  // namespace lyr::test
