// The stem search on engraved pages through the page entry and the page
// driver: per staff, the stems found against the stems LilyPond engraved,
// on clean 300-dpi pages and on copies turned, resampled to 200 dpi and
// speckled; a stem drawn across two staves is held by both.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "platform/core/MemBlock.h"
#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

struct StemCase {
    const char* name;  // <name>.tif and its engraving, <name>.stems
    std::vector<int> systems;
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    int tolerance = 1;     // stems found more or fewer than engraved, per staff
};

class EngravedStemsTest : public ::testing::TestWithParam<StemCase> {};

// The clef, key and time signatures are not recognised yet, so the strokes
// of their glyphs are still taken for stems: the stems are counted from the
// place of the staff's first engraved stem on (measured from the staff's left
// end, at the page's resolution).
TEST_P(EngravedStemsTest, EveryEngravedStemIsFoundOnItsStaff) {
    const StemCase& c = GetParam();
    const std::vector<EngravedStave> engraving = ReadEngraving(c.name);
    ASSERT_FALSE(engraving.empty()) << c.name;
    const std::size_t liveBefore = MemLiveBlockCount();
    ImageObject original = LoadEngravedPage(std::string(c.name) + ".tif");
    ASSERT_TRUE(original.m_pBits) << c.name;
    ImageObject turned;
    ImageObject resampled;
    const ImageObject* page = &original;
    double scale = 1.0;
    if (c.degrees != 0.0) {
        ASSERT_TRUE(ScannedCopy(resampled, turned, original, c.degrees));
        page = &resampled;
        scale = 200.0 / 300.0;
    }
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(*page);
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.systems, c.systems);
        ASSERT_EQ(result.trace.m_stems.size(), engraving.size());
        std::string found;
        for (std::size_t s = 0; s < engraving.size(); ++s) {
            const auto& engraved = engraving[s].stems;
            const double first = std::min_element(engraved.begin(), engraved.end(), [](const auto& a, const auto& b) {
                                     return a.x < b.x;
                                 })->x;
            const double from = result.trace.m_staffLeft[s] + (first - engraving[s].left) * scale - 8 * scale;
            int n = 0;
            for (const TracedStem& stem : result.trace.m_stems[s]) n += stem.m_rcStem.left >= from;
            found += std::to_string(n) + '/' + std::to_string(engraved.size()) + ' ';
            EXPECT_NEAR(n, static_cast<int>(engraved.size()), c.tolerance) << "staff " << s;
        }
        RecordProperty("stems", found);
    }
    ImgFreeData(&resampled);
    ImgFreeData(&turned);
    ImgFreeData(&original);
    EXPECT_EQ(MemLiveBlockCount(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedStemsTest,
                         testing::Values(StemCase{"stems", {1, 2}}, StemCase{"piano_systems", {2, 2, 2}},
                                         StemCase{"string_quartet", {4, 4}}, StemCase{"short_last_system", {1, 1, 1}},
                                         StemCase{"piano_systems", {2, 2, 2}, 1.5, 2},
                                         StemCase{"string_quartet", {4, 4}, -1.0, 2},
                                         StemCase{"short_last_system", {1, 1, 1}, 2.0, 2}),
                         [](const testing::TestParamInfo<StemCase>& info) {
                             return std::string(info.param.name) + (info.param.degrees != 0.0 ? "_turned" : "");
                         });

// The cross-staff stem of the piano system: found on one staff, shared with
// the other, copied once.
TEST(EngravedCrossStaffTest, TheStemAcrossTwoStavesIsHeldByBoth) {
    ImageObject page = LoadEngravedPage("stems.tif");
    ASSERT_TRUE(page.m_pBits);
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(page);
        ASSERT_EQ(result.trace.m_stems.size(), 3u);
        std::vector<TracedStem> upper, lower;
        for (const TracedStem& stem : result.trace.m_stems[1])
            if (stem.m_bShared) upper.push_back(stem);
        for (const TracedStem& stem : result.trace.m_stems[2])
            if (stem.m_bShared) lower.push_back(stem);
        ASSERT_EQ(upper.size(), 1u);
        ASSERT_EQ(lower.size(), 1u);
        EXPECT_EQ(upper[0].m_rcStem.left, lower[0].m_rcStem.left);
        EXPECT_EQ(upper[0].m_rcStem.bottom, lower[0].m_rcStem.bottom);
        for (const auto& staff : {result.trace.m_stems[1], result.trace.m_stems[2]}) {
            int near = 0;
            for (const TracedStem& stem : staff) near += std::abs(stem.m_rcStem.left - upper[0].m_rcStem.left) < 6;
            EXPECT_EQ(near, 1);
        }
    }
    ImgFreeData(&page);
}

// Page analysis counts a staff's barline records plus one in the row's first
// word: the driver's last entry is the final barline's thick bar. The
// signatures are looked for after the seven barlines inside the staff and
// after the final barline's thin bar, and not past the last record.
TEST(EngravedBarlineRowTest, TheFinalBarlineIsTheStaffsLastEntry) {
    ImageObject page = LoadEngravedPage("single_staff.tif");
    ASSERT_TRUE(page.m_pBits);
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(page);
        ASSERT_EQ(result.result, 1);
        int tests = 0;
        for (const std::string& event : result.trace.m_events) tests += event == "RecognizeMeasureSignatures 0";
        EXPECT_EQ(tests, 8);
        ASSERT_EQ(result.trace.m_stems.size(), 1u);
        EXPECT_GE(result.trace.m_stems[0].size(), 20u);  // the last measures' stems too
    }
    ImgFreeData(&page);
}

}  // namespace
}  // namespace lyr::test
