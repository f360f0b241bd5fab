/*
 * Exercises the calls that allocate, copy and interpret the blocks of a score, including the frame
 * and staff table lookups, system stacking and the forwarding to score object hooks. The tests
 * place a cursor row with SeekTo, write fields straight into block bytes through fld, and then ask
 * the store for a result. Where a lookup returns a span, its data pointer is compared to tell
 * which block it resolved to. Page scale and installed hooks are global state, so a test that
 * changes them affects whatever runs next.
 */
#include "store/blocks/ScoreBlocks.h"

#include <gtest/gtest.h>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/CursorRow.h"
#include "store/hooks/StoreHooks.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using namespace layout;

class ScoreBlocksTest : public test::ScoreFixture {};

TEST_F(ScoreBlocksTest, AllocatingAHeaderResetsThePageScale) {
    // A resolution other than the default makes the reset visible: 600 gives a snap distance of 9,
    // and allocating a header brings back 300 and 4.
    EmfSetPageResolution(600);
    EXPECT_EQ(SnapDistance(), 9);
    ScoreHeader other = EmfAllocScoreHeader();
    EXPECT_EQ(EmfPageScale().resolution, 300);
    EXPECT_EQ(SnapDistance(), 4);
    EXPECT_EQ(EmfPageScale().largeUnit, 50);
    EXPECT_EQ(fld::U32(other.Bytes(), header::kOwnHandle), other.block.Value());
    // The header comes back locked, so its lock is dropped before the block is freed.
    other.block.Unlock();
    other.block.Free();
}

TEST_F(ScoreBlocksTest, AllocationFailureShowsTheStoreMessage) {
    test::RecordingMessageSink sink;
    // The sink has to exist before the failing call, since the message is raised during the
    // allocation itself.
    MemFailNextAllocations(1);
    EXPECT_FALSE(EmfAllocScoreHeader());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Can't allocate memory for score header buffer");
    EXPECT_EQ(sink.Messages()[0].caption, "MESSAGE");
    EXPECT_EQ(sink.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::None);
}

TEST_F(ScoreBlocksTest, TheCurrentFrameIsTheFirstSetOneFromThePageUp) {
    AddPart("Flute", 1, {1});
    SeekTo(0, 0, 0, 0);
    EXPECT_TRUE(EmfCurrentFrameInfo(data, 0).empty());

    // This span points into the score data block, so the writes below are seen by the next lookup.
    auto scoreFrame = data.Bytes().subspan(data::kFrame, frame::kSize);
    fld::SetU16(scoreFrame, frame::kSet, 1);
    fld::SetU16(scoreFrame, frame::kResolution, 300);
    auto current = EmfCurrentFrameInfo(data, 0);
    EXPECT_EQ(current.data(), scoreFrame.data());

    SeekTo(0, 0, 0);
    // At page depth the level lookup gives the page's own record even though it is not set yet,
    // while the current-frame lookup would still fall back to the score's.
    auto pageFrame = EmfLevelFrameInfo(data, 0);
    ASSERT_FALSE(pageFrame.empty());
    EXPECT_NE(pageFrame.data(), scoreFrame.data());
    fld::SetU16(pageFrame, frame::kSet, 1);
    EXPECT_EQ(EmfCurrentFrameInfo(data, 0).data(), pageFrame.data());
    // Back at score depth the level lookup gives the score's record again, although the page's
    // stays set.
    EmfResetCursor(data, 0);
    EXPECT_EQ(EmfLevelFrameInfo(data, 0).data(), scoreFrame.data());
}

TEST_F(ScoreBlocksTest, ASystemTableOutOfForceFallsBackToThePartTable) {
    AddPart("Flute", 1, {1});
    SeekTo(0, 0, 0, 0);
    auto own = EmfLevelStaffTable(data, 0);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(EmfCurrentStaffTable(data, 0).data(), own.data());  // new systems get their own table
    // The table stays in the system block; with the word at 0 the lookup passes it over and goes
    // up to the part.
    fld::SetU16(own, stafftable::kInForce, 0);
    auto partTable = EmfCurrentStaffTable(data, 0);
    EXPECT_NE(partTable.data(), own.data());
    SeekTo(0, 0, 0, 0, 0);
    EXPECT_EQ(EmfLevelStaffTable(data, 0).data(), partTable.data());  // staff depth: the part's
}

TEST_F(ScoreBlocksTest, SystemStavesAreStackedFromTheStaffTable) {
    AddPart("Choir", 1, {0});
    // Staff type 1 is 90 high; three entries 40 apart.
    auto types = EmfStaffTypeTable(data);
    // The count must cover index 1, the type that the staff entries below refer to.
    fld::SetU16(types, stafftypes::kCount, 2);
    fld::SetU16(types, stafftypes::Entry(1) + stafftypes::kTypeSize, 90);
    SeekTo(0, 0, 0, 0);
    auto table = EmfCurrentStaffTable(data, 0);
    fld::SetU16(table, stafftable::kCount, 3);
    for (int i = 0; i < 3; ++i) {
        fld::SetU8(table, stafftable::Entry(i) + stafftable::kStaffType, 1);
        fld::SetU16(table, stafftable::Entry(i) + stafftable::kDistance, 40);
        // No index here equals 9, so the last check shows that creating the staves rewrites the
        // entry number.
        fld::SetU8(table, stafftable::Entry(i) + stafftable::kEntryNumber, 9);
    }
    EXPECT_EQ(EmfCreateSystemStaves(data), 1);
    ASSERT_EQ(EmfStaffCount(data, 0), 3);
    // The first staff ends at 90; each further one adds a distance of 40 and a height of 90,
    // giving 90 + 130 = 220 and 220 + 130 = 350.
    const int bottoms[] = {90, 220, 350};
    for (int i = 0; i < 3; ++i) {
        EmfSeekStaff(data, 0, i);
        EXPECT_EQ(ReadRect16(EmfStaffRect(data, 0), 0).bottom, bottoms[i]);
        EXPECT_EQ(fld::U8(table, stafftable::Entry(i) + stafftable::kEntryNumber), i);
    }
}

TEST_F(ScoreBlocksTest, CopyingScoreDataCopiesTablesAndResetsRows) {
    AddPart("Flute", 1, {1});
    auto src = data.Bytes();
    StoreFixedText(src.subspan(data::kTitle, data::kTitleSize), "Sonata");
    fld::SetI16(src, data::kTempo, 96);
    fld::SetI16(src, data::kMeasureOffset, 5);
    fld::SetI16(src, data::kTempoUnit, 4);
    MemBlock ctrl = MemBlock::Alloc(10);
    ctrl.Bytes()[3] = 7;
    fld::SetHandle(src, data::kCtrlHandle, ctrl);
    fld::SetU16(src, data::kCtrlSize, 10);

    ScoreData copy = EmfNewWorkScore(header);
    // Row 0 of the source stands on a staff during the copy, and the rows of the copy must still
    // start at score depth.
    SeekTo(0, 0, 0, 0, 0);
    ASSERT_EQ(EmfCopyScoreData(copy, data), 1);
    auto dst = copy.Bytes();
    EXPECT_STREQ(reinterpret_cast<const char*>(dst.data() + data::kTitle), "Sonata");
    EXPECT_EQ(fld::I16(dst, data::kTempo), 96);
    EXPECT_EQ(fld::I16(dst, data::kMeasureOffset), 5);  // a structure edit keeps the numbering
    EXPECT_EQ(fld::I16(dst, data::kTempoUnit), 4);
    MemBlock ctrlCopy = fld::Handle(dst, data::kCtrlHandle);
    ASSERT_TRUE(ctrlCopy);
    // Different handles with equal bytes mean a deep copy, so freeing one score's block leaves the
    // other's usable.
    EXPECT_NE(ctrlCopy, ctrl);
    EXPECT_EQ(ctrlCopy.Bytes()[3], 7);
    EXPECT_EQ(EmfCursorDepth(data, 3), kDepthScore);  // the source's row 3 was reset
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(EmfCursorDepth(copy, row), kDepthScore);
        EXPECT_EQ(EmfCurPart(copy, row), -1);
    }
    // The block was handed to the score data through its handle field, so it is freed through the
    // data and not by the test.
    EmfFreeControllerBlock(data);
    EXPECT_FALSE(ctrl.IsValid());
}

TEST_F(ScoreBlocksTest, ScoreObjectCallsAnswerTheirDefaultsWithoutAScoreObject) {
    EXPECT_EQ(EmfPackedPosition(data, 0), -1);
    EXPECT_EQ(EmfNextSystemStaffPos(data, 0), -1);
    EXPECT_EQ(EmfValidateTies(data, 32), 0);
    EXPECT_EQ(EmfStaffTieReach({}, 0), 0);
    std::int32_t start = 5, end = 6;
    EXPECT_EQ(EmfFindCrossSystemTies(data, 0, 128, &start, &end), 0);
    // The output values keep what the caller put there when no hook answers.
    EXPECT_EQ(start, 5);
    // Each index takes one byte, part highest; staff 0x104 is cut to 0x04 and does not spill into
    // the system byte.
    EXPECT_EQ(PackStaffPosition(1, 2, 3, 0x104), 0x01020304u);
}

TEST_F(ScoreBlocksTest, InstalledScoreObjectHooksReceiveTheCalls) {
    struct Hooks : ScoreObjectHooks {
        // This answer gates the other calls: for a score it denies, the store returns its default,
        // as the -1 for the second score shows.
        bool HasScore(ScoreData d) override { return d == target; }
        std::int32_t PackedPosition(ScoreData, int row) override { return 0x100 + row; }
        int FindCrossSystemTies(ScoreData, int, int, std::int32_t* s, std::int32_t*) override {
            *s = 9;
            return 0x301;
        }
        ScoreData target;
    } hooks;
    hooks.target = data;
    SetScoreObjectHooks(&hooks);
    EXPECT_EQ(EmfPackedPosition({}, 2), 0x102);  // null data: the current score's active version
    std::int32_t start = 0, end = 0;
    EXPECT_EQ(EmfFindCrossSystemTies(data, 0, 128, &start, &end), 1);  // the low byte only
    EXPECT_EQ(start, 9);
    ScoreData other = EmfNewWorkScore(header);
    EXPECT_EQ(EmfPackedPosition(other, 0), -1);
    // The hooks object is local, so it must be uninstalled before the test returns or the global
    // pointer would dangle.
    SetScoreObjectHooks(nullptr);
}

}  // namespace
}  // namespace lyr
