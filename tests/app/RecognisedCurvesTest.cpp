// An engraved page of ties and slurs (ties_slurs.ly) recognised with the
// program's hooks: notation editing links the ties and shapes the slurs the
// curve finder writes, and the tidy-up's slur call gives them their voices.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/CompositionRoot.h"
#include "document/SlurStems.h"
#include "model/score/EditScore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct StaffCurves {
    int ties = 0;   // "tieb" records
    int slurs = 0;  // "slur" records
    int voiced = 0; // slurs whose voice is decided
};

std::vector<StaffCurves> ReadCurves(ScoreData data) {
    std::vector<StaffCurves> staves;
    EmfResetCursor(data, 0);
    EmfSeekPart(data, 0, 0);
    EmfSeekPage(data, 0, EmfPageCount(data, 0) - 1);
    for (int system = 0; system < EmfSystemCount(data, 0); ++system) {
        EmfSeekSystem(data, 0, system);
        for (int staff = 0; staff < EmfStaffCount(data, 0); ++staff) {
            EmfSeekStaff(data, 0, staff);
            const StaffStreamView view = EmfStaffStreamView(data, 0);
            StaffCurves curves;
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TagAt(at) == tag::kTieb) ++curves.ties;
                if (view.TagAt(at) != tag::kSlur) continue;
                ++curves.slurs;
                if (GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::curve::kVoice) >= 0)
                    ++curves.voiced;
            }
            staves.push_back(curves);
        }
    }
    return staves;
}

TEST(RecognisedCurvesTest, TiesAreLinkedAndSlursShapedAndVoicedByTheProgram) {
    auto hooks = InstallProgramHooks();
    ImageObject original = LoadEngravedPage("ties_slurs.tif");
    ASSERT_TRUE(original.m_pBits);
    {
        RecognitionHarness harness;
        CEMFEditScore score(harness.Header(), harness.Data());
        const PageRecognition result = harness.Recognize(original);
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.systems, (std::vector<int>{1, 1}));
        std::vector<StaffCurves> curves = ReadCurves(harness.Data());
        ASSERT_EQ(curves.size(), 2u);
        for (std::size_t s = 0; s < curves.size(); ++s)
            std::printf("ties_slurs.tif system %zu: %d ties, %d slurs\n", s, curves[s].ties, curves[s].slurs);
        // Engraved: ties 2 and 1, slurs 3 and 2; the tie from the whole
        // note waits for the stemless heads.
        EXPECT_EQ(curves[0].ties, 2);
        EXPECT_EQ(curves[0].slurs, 3);
        EXPECT_EQ(curves[1].slurs, 2);
        EXPECT_EQ(curves[0].voiced + curves[1].voiced, 0) << "recognition leaves the voice undecided";

        SlurStems().AttachSlursToStems(harness.Data());
        curves = ReadCurves(harness.Data());
        EXPECT_EQ(curves[0].voiced, curves[0].slurs);
        EXPECT_EQ(curves[1].voiced, curves[1].slurs);
    }
    ImgFreeData(&original);
}

}  // namespace
}  // namespace lyr::test
