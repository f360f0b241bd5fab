// Engraved pages through the page entry and the page driver: every page ends
// recognised, with its progress, the driver's order of steps for each of its
// staves, an empty localizer and no memory left behind. The pages hold no
// rests, arpeggios, dynamics or curves, so every staff reads back its clefs,
// signatures, chords and beams and nothing else: the sign stage reads no
// rest and no arpeggio into them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/RecognitionSteps.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct EngravedCase {
    const char* file;
    std::vector<int> systems;
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
};

class EngravedRecognitionTest : public ::testing::TestWithParam<EngravedCase> {};

TEST_P(EngravedRecognitionTest, ThePageIsRecognisedAndLeavesNothingBehind) {
    const EngravedCase& c = GetParam();
    const std::size_t liveBefore = MemLiveBlockCount();
    ImageObject original = LoadEngravedPage(c.file);
    ASSERT_TRUE(original.m_pBits) << c.file;
    ImageObject turned;
    ImageObject resampled;
    const ImageObject* page = &original;
    if (c.degrees != 0.0) {
        ASSERT_TRUE(ScannedCopy(resampled, turned, original, c.degrees));
        page = &resampled;
    }
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(*page);
        EXPECT_EQ(result.result, 1);
        EXPECT_EQ(result.systems, c.systems);
        EXPECT_EQ(result.retried, c.degrees != 0.0);
        EXPECT_EQ(result.progress, (std::vector<std::string>{"DeltaPos 10", "DeltaPos 80", "DeltaPos 10",
                                                             "SetPos 550", "SetPos 950"}));
        std::vector<std::string> steps;
        int stemSearches = 0;
        for (const std::string& event : result.trace.m_events) {
            if (event.rfind("LocFindStaffStems ", 0) == 0) ++stemSearches;
            const RecognitionStep* row = FindRecognitionStep(event);
            if (row != nullptr && row->level == StepLevel::PageDriver) steps.push_back(event);
        }
        EXPECT_EQ(steps, kPageDriverSteps);
        EXPECT_EQ(stemSearches, static_cast<int>(result.staves.size()));
        EXPECT_EQ(result.localizerStaves, 0);
        EXPECT_EQ(result.driverBlocksLeft, 0);
        long staves = 0;
        for (int count : result.systems) staves += count;
        EXPECT_EQ(result.pageBlocks, 1 + static_cast<long>(result.systems.size()) + staves);  // page, systems, staves
        for (const StaffSymbols& staff : result.staves) {
            EXPECT_GT(staff.chords, 0);
            EXPECT_GT(staff.clefs, 0);
            // Key and time signatures are checked against their engraving elsewhere.
            EXPECT_EQ(staff, (StaffSymbols{.clefs = staff.clefs,
                                           .keySignatures = staff.keySignatures,
                                           .timeSignatures = staff.timeSignatures,
                                           .chords = staff.chords,
                                           .beams = staff.beams}));
        }
    }
    ImgFreeData(&resampled);
    ImgFreeData(&turned);
    ImgFreeData(&original);
    EXPECT_EQ(MemLiveBlockCount(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EngravedRecognitionTest,
    testing::Values(EngravedCase{"single_staff.tif", {1}}, EngravedCase{"piano_score.tif", {2}},
                    EngravedCase{"four_staves.tif", {4}}, EngravedCase{"single_staff-200.tif", {1}},
                    EngravedCase{"single_staff-600.tif", {1}}, EngravedCase{"piano_systems.tif", {2, 2, 2}, 1.5},
                    EngravedCase{"string_quartet.tif", {4, 4}, -1.0},
                    EngravedCase{"short_last_system.tif", {1, 1, 1}, 2.0}),
    [](const testing::TestParamInfo<EngravedCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name + (info.param.degrees != 0.0 ? "_turned" : "");
    });

}  // namespace
}  // namespace lyr::test
