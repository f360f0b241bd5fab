// The empty score of a conversion: the planned pages, systems and staves at
// their places, the first page's staves drawn together for the title, and
// the frames and staff tables.

#include <gtest/gtest.h>

#include "midi/playback/convert/LayoutPlan.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/ScoreSkeleton.h"
#include "store/records/Rect16.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

class ScoreSkeletonTest : public ScoreFixture {
protected:
    // Plans and builds the skeleton of a song of `tracks` tracks and `measures` measures.
    void Build(int tracks, int measures, int perPage = 0) {
        state.measureCount = measures;
        state.onsetDivisor = 16;
        state.systemsPerPage = perPage;
        ASSERT_EQ(MidiToScore_PlanLayout(tracks, 1), 1);
        ASSERT_TRUE(MidiToScore_BuildScore(header));
    }
    CShortRect SystemRect(int page, int system) {
        EmfResetCursor(data, kEditRow);
        EXPECT_NE(EmfSeekPart(data, kEditRow, 0), 0);
        EXPECT_NE(EmfSeekPage(data, kEditRow, page), 0);
        EXPECT_NE(EmfSeekSystem(data, kEditRow, system), 0);
        return ReadRect16(EmfSystemRect(data, kEditRow), 0);
    }
    CShortRect StaffRect(int page, int system, int staff) {
        SystemRect(page, system);
        EXPECT_NE(EmfSeekStaff(data, kEditRow, staff), 0);
        return ReadRect16(EmfStaffRect(data, kEditRow), 0);
    }
    int Systems(int page) {
        SystemRect(page, 0);
        return EmfSystemCount(data, kEditRow);
    }

    RecordingMessageSink sink;
    ScopedMessageSink installSink{&sink};
    MidiToScoreState state{0};
    ScopedConversionState current{state};
};

TEST_F(ScoreSkeletonTest, OnePageHoldsThePlannedSystemsWithRoomForTheTitle) {
    // Two staves, ten measures: height 72, 3 measures a system, 4 systems.
    Build(3, 10);
    EXPECT_EQ(state.pageCount, 1);
    EXPECT_EQ(state.systemsOnLastPage, 4);
    EXPECT_EQ(EmfCurPage(data, kEditRow), 0);  // left on page 0, system 0, staff 0
    EXPECT_EQ(EmfCursorDepth(data, kEditRow), layout::kDepthStaff);
    EXPECT_EQ(Systems(0), 4);
    const int gap = state.staffGap;
    const int d = TitleTightening(state.systemsPerPage, 2);
    EXPECT_EQ(d, 23);
    const CShortRect first = SystemRect(0, 0);
    EXPECT_EQ(first, (CShortRect{100, 500, 2450, static_cast<std::int16_t>(500 + 2 * 72 + gap - d)}));
    EXPECT_EQ(EmfStaffCount(data, kEditRow), 2);
    EXPECT_EQ(StaffRect(0, 0, 1).top, 500 + 72 + gap - d);
    // The next system: one system gap lower, as high again.
    const CShortRect second = SystemRect(0, 1);
    EXPECT_EQ(second.top, first.bottom + state.systemGap);
    EXPECT_EQ(second.bottom - second.top, first.bottom - first.top);
    // The system's staff table: two staves, each its own part, the staff
    // gap below the first and the system gap below the last.
    SystemRect(0, 0);
    const auto table = EmfCurrentStaffTable(data, kEditRow);
    EXPECT_EQ(fld::U16(table, layout::stafftable::kCount), 2);
    EXPECT_EQ(fld::U8(table, layout::stafftable::Entry(1) + layout::stafftable::kPartNumber), 1);
    EXPECT_EQ(fld::I16(table, layout::stafftable::Entry(0) + layout::stafftable::kDistance), gap);
    EXPECT_EQ(fld::I16(table, layout::stafftable::Entry(1) + layout::stafftable::kDistance), state.systemGap);
    // The page's frame: Letter at 300 dpi.
    EXPECT_EQ(fld::U16(EmfStaffTypeTable(data), layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize), 72);
    EmfResetCursor(data, kEditRow);
    EmfSeekPart(data, kEditRow, 0);
    EmfSeekPage(data, kEditRow, 0);
    const auto pageFrame = EmfLevelFrameInfo(data, kEditRow);
    EXPECT_EQ(fld::U16(pageFrame, layout::frame::kWidth), 2550);
    EXPECT_EQ(fld::U16(pageFrame, layout::frame::kHeight), 3300);
    EXPECT_EQ(fld::U16(pageFrame, layout::frame::kResolution), 300);
}

TEST_F(ScoreSkeletonTest, SeveralPagesTakeTheirSystemsFromThePlan) {
    Build(3, 100);  // 7 pages of 5 systems, 4 on the last
    EmfResetCursor(data, kEditRow);
    EmfSeekPart(data, kEditRow, 0);
    EXPECT_EQ(EmfPageCount(data, kEditRow), 7);
    EXPECT_EQ(Systems(0), 5);
    EXPECT_EQ(Systems(3), 5);
    EXPECT_EQ(Systems(6), 4);
    // Pages after the first start at 300 and keep the full gaps.
    EXPECT_EQ(SystemRect(1, 0).top, 300);
    EXPECT_EQ(StaffRect(1, 0, 1).top, 300 + 72 + state.staffGap);
    // The first page's systems move up by the title's share too.
    const int d = TitleTightening(state.systemsPerPage, 2);
    EXPECT_EQ(SystemRect(0, 1).top, SystemRect(0, 0).bottom + state.systemGap - d);
}

TEST_F(ScoreSkeletonTest, OneStaffOnOneSystemAPageIsBuiltWithoutTightening) {
    Build(2, 3, 1);
    EXPECT_EQ(Systems(0), 1);
    EXPECT_EQ(SystemRect(0, 0).top, 500);
    EXPECT_EQ(SystemRect(0, 0).bottom, 500 + state.staffHeight);
}

}  // namespace
}  // namespace lyr::test
