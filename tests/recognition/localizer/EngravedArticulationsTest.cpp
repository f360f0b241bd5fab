// Articulation marks read from an engraved page (articulations.ly: a violin
// part and a piano score over two systems) through the page driver: the
// written stems' mark fields counted per kind against the marks LilyPond
// engraved, at 300 and 200 dpi and on a turned, speckled copy, with the
// Bowings option on and off.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "model/score/DocumentSettings.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

enum Kind { kStaccato, kTenuto, kAccent, kSoftAccent, kFermata, kDownBow, kUpBow, kKinds };
constexpr const char* kNames[kKinds] = {"staccato", "tenuto", "accent", "soft accent", "fermata", "down bow", "up bow"};

// The chords of articulations.ly that carry each mark.
constexpr std::array<int, kKinds> kEngraved = {9, 9, 9, 6, 6, 2, 2};

std::array<int, kKinds> MarksOf(const WrittenStem& stem) {
    std::array<int, kKinds> marks{};
    marks[kSoftAccent] = (stem.articulations & 0x03) != 0;
    marks[kAccent] = (stem.articulations & 0x0C) != 0;
    marks[kTenuto] = (stem.articulations & 0x30) != 0;
    marks[kStaccato] = (stem.articulations & 0xC0) != 0;
    marks[kFermata] = (stem.fermataBow & 0x03) != 0;
    marks[kUpBow] = (stem.fermataBow & 0x40) != 0;
    marks[kDownBow] = (stem.fermataBow & 0x80) != 0;
    return marks;
}

struct ArticulationsCase {
    const char* file;
    double degrees = 0.0;
    bool bowings = true;
    // Per kind: marks that may be missed, and marks that may be read in excess.
    std::array<int, kKinds> missed{};
    std::array<int, kKinds> extra{};
};

class EngravedArticulationsTest : public ::testing::TestWithParam<ArticulationsCase> {
protected:
    void TearDown() override { DocumentSettings().SetWord(42, m_saved); }
    std::uint16_t m_saved = DocumentSettings().Word(42);
};

TEST_P(EngravedArticulationsTest, MarksReachTheStemsFields) {
    const ArticulationsCase& c = GetParam();
    DocumentSettings().SetWord(42, static_cast<std::uint16_t>(m_saved & ~kOptionBowings) |
                                       (c.bowings ? kOptionBowings : 0));
    const EngravedPage source(c.file, c.degrees);
    ASSERT_TRUE(source.Page()) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*source.Page());
    ASSERT_EQ(result.result, 1);
    std::array<int, kKinds> found{};
    for (const auto& staff : result.stems)
        for (const WrittenStem& stem : staff) {
            const auto marks = MarksOf(stem);
            for (int k = 0; k < kKinds; ++k) found[k] += marks[k];
        }
    std::string rates;
    for (int k = 0; k < kKinds; ++k) {
        const int engraved = (k == kDownBow || k == kUpBow) && !c.bowings ? 0 : kEngraved[k];
        const int right = std::min(found[k], engraved), excess = found[k] - right;
        rates += std::string(kNames[k]) + " " + std::to_string(right) + "/" + std::to_string(engraved) +
                 (excess ? " (+" + std::to_string(excess) + ")" : "") + "; ";
        EXPECT_LE(engraved - right, c.missed[k]) << c.file << " " << kNames[k];
        EXPECT_LE(excess, c.extra[k]) << c.file << " " << kNames[k];
    }
    RecordProperty("marks", rates);
    std::printf("%s%s bowings %s: %s\n", c.file, c.degrees != 0 ? " turned" : "", c.bowings ? "on" : "off",
                rates.c_str());
}

// A mark between two staves that a chord of each claims (below the upper
// chord, above the lower one) stays with the chord nearer to it after the
// sign stage: the accents and up bows the lower staves' chords read off the
// upper chords' marks are gone, and where two accents face each other across
// the gap one of the two goes with them.
INSTANTIATE_TEST_SUITE_P(
    Pages, EngravedArticulationsTest,
    ::testing::Values(
        ArticulationsCase{"articulations.tif", 0.0, true, {0, 0, 1, 2, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 0}},
        ArticulationsCase{"articulations.tif", 0.0, false, {0, 0, 1, 2, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
        ArticulationsCase{"articulations-200.tif", 0.0, true, {0, 3, 1, 6, 0, 0, 2}, {0, 0, 0, 0, 0, 0, 0}},
        ArticulationsCase{"articulations.tif", 1.5, true, {7, 4, 8, 4, 1, 2, 2}, {0, 0, 0, 0, 0, 0, 0}}));

}  // namespace
}  // namespace lyr::test
