/*
 * Exercises the cursor rows through which the store reaches parts, pages, systems and staves. Each
 * row holds its own path down the tree, locks the blocks on it and keeps an entry per staff with
 * record offsets. Seeks go one level at a time, need the level above to be held, and drop whatever
 * lay below the level they move. Saving, restoring, copying and shifting then carry such a
 * position between rows or across an edit. A page seek also refreshes the global page image.
 */
#include "store/cursor/ScoreCursor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/CursorRow.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

// Part 0: four pages of two systems (3 and 2 staves); part 1: one page, one system of 2 staves.
class ScoreCursorTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        AddPart("Piano", 4, {3, 2});
        AddPart("Voice", 1, {2});
        // Puts the four rows at score depth, so that no test depends on where building the score
        // left them.
        for (int row = 0; row < 4; ++row) EmfResetCursor(data, row);
    }

    // Every staff reached by the nested next-entry walk, as packed positions.
    std::vector<std::uint32_t> Walk(int row) {
        std::vector<std::uint32_t> seen;
        // Without the reset the walk would go on from the row's present entry instead of starting
        // at part 0.
        EmfResetCursor(data, row);
        while (EmfSeekPart(data, row, kSeekNext)) {
            // The inner loops need no reset: moving to another parent sets the child index back to
            // -1, and the next entry after -1 is 0.
            while (EmfSeekPage(data, row, kSeekNext)) {
                while (EmfSeekSystem(data, row, kSeekNext)) {
                    while (EmfSeekStaff(data, row, kSeekNext)) {
                        seen.push_back(PackStaffPosition(EmfCurPart(data, row), EmfCurPage(data, row),
                                                         EmfCurSystem(data, row), EmfCurStaff(data, row)));
                    }
                }
            }
        }
        return seen;
    }
};

TEST_F(ScoreCursorTest, ANewScoreHasOneVersionAndIdleRows) {
    ScoreHeader fresh = EmfAllocScoreHeader();
    ScoreData first = EmfInitScoreHeader(fresh);
    EXPECT_EQ(EmfScoreSlot(fresh, 1), first);
    EXPECT_EQ(EmfActiveScore(fresh), first);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(EmfCursorDepth(first, row), kDepthScore);
        EXPECT_EQ(EmfCurPart(first, row), -1);
        // No part is held, so there is nothing to count pages in; the part count below is 0
        // because it needs the score data alone.
        EXPECT_EQ(EmfPageCount(first, row), -1);
    }
    EXPECT_EQ(EmfPartCount(first, 0), 0);
    // The score data goes before the header that refers to it, and each block is unlocked before
    // it is freed.
    first.block.Unlock();
    first.block.Free();
    fresh.block.Unlock();
    fresh.block.Free();
}

TEST_F(ScoreCursorTest, EveryRowWalksTheWholeTreeIndependently) {
    const std::vector<std::uint32_t> row0 = Walk(0);
    // Four pages of 3 + 2 staves and one page of 2 make 22.
    ASSERT_EQ(row0.size(), 4u * 5 + 2);
    EXPECT_EQ(row0.front(), PackStaffPosition(0, 0, 0, 0));
    // The first system fills entries 0 to 2, so entry 3 is the first staff of the next system.
    EXPECT_EQ(row0[3], PackStaffPosition(0, 0, 1, 0));
    EXPECT_EQ(row0.back(), PackStaffPosition(1, 0, 0, 1));

    // A walk leaves the row on the last entry of each level.
    EXPECT_EQ(EmfCursorDepth(data, 0), kDepthStaff);
    EXPECT_EQ(EmfCurPart(data, 0), 1);
    // Row 1 is parked here while rows 2 and 3 walk the tree, and must still be in place
    // afterwards.
    SeekTo(1, 0, 2, 1, 1);
    for (int row : {2, 3}) EXPECT_EQ(Walk(row), row0);
    EXPECT_EQ(EmfCurPage(data, 1), 2);
    EXPECT_EQ(EmfCurSystem(data, 1), 1);
    EXPECT_EQ(EmfCurStaff(data, 1), 1);
}

TEST_F(ScoreCursorTest, NextEntryStopsAtTheEndWithoutMoving) {
    ASSERT_EQ(SeekTo(0, 0, 0, 0), kDepthSystem);
    EXPECT_EQ(EmfSeekStaff(data, 0, kSeekNext), kDepthStaff);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    EXPECT_EQ(EmfSeekStaff(data, 0, kSeekNext), kDepthStaff);
    EXPECT_EQ(EmfCurStaff(data, 0), 1);
    EXPECT_EQ(EmfSeekStaff(data, 0, 2), kDepthStaff);
    // Staff 2 is the last of three. The failed step keeps both index and depth, which is what lets
    // the nested walk end on valid entries.
    EXPECT_EQ(EmfSeekStaff(data, 0, kSeekNext), 0);
    EXPECT_EQ(EmfCurStaff(data, 0), 2);
    EXPECT_EQ(EmfCursorDepth(data, 0), kDepthStaff);
    EXPECT_EQ(EmfSeekStaff(data, 0, 3), 0);  // past the count
}

TEST_F(ScoreCursorTest, NegativeArgumentsStepBackFromTheCurrentEntry) {
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
    // There is no page before 0, and this is found out before anything is let go, so the staff
    // below stays held.
    EXPECT_EQ(EmfSeekPage(data, 0, -1), 0);
    EXPECT_EQ(EmfCurPage(data, 0), 0);
    EXPECT_EQ(EmfCursorDepth(data, 0), kDepthStaff);  // nothing was released

    ASSERT_EQ(SeekTo(0, 0, 3, 1, 1), kDepthStaff);
    EXPECT_EQ(EmfSeekPage(data, 0, -1), kDepthPage);
    EXPECT_EQ(EmfCurPage(data, 0), 2);
    // The old system and staff belonged to page 3, so their indexes are forgotten when the page
    // changes.
    EXPECT_EQ(EmfCurSystem(data, 0), -1);
    EXPECT_EQ(EmfCurStaff(data, 0), -1);

    // With no current entry a relative seek has nothing to step from.
    EXPECT_EQ(EmfSeekSystem(data, 0, -1), 0);
    EXPECT_EQ(EmfSeekStaff(data, 0, 0), 0);  // the row is not deep enough
}

TEST_F(ScoreCursorTest, ReseekingTheCurrentSystemStartsEveryStaffAgain) {
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
    CursorRow row(data, 0);
    row.SetCurrentRecord(18);
    EXPECT_EQ(row.Entry(1, cursor::kCurRecord), 18);
    // Argument 0 seeks the index the row is already on. It still counts as a new seek, so the
    // staff is dropped and the per-staff record fields return to 0.
    EXPECT_EQ(EmfSeekSystem(data, 0, 0), kDepthSystem);
    EXPECT_EQ(EmfCurStaff(data, 0), -1);
    EXPECT_EQ(row.Entry(1, cursor::kCurRecord), 0);
    EXPECT_EQ(row.Entry(1, cursor::kRecordPos), 0);
}

TEST_F(ScoreCursorTest, QueriesBelowTheirLevelAnswerMinusOne) {
    SeekTo(0, 0, 1, 0);
    EXPECT_EQ(EmfCurStaff(data, 0), -1);
    // Counting staves needs the system only, while the current staff index needs a staff to be
    // held.
    EXPECT_EQ(EmfStaffCount(data, 0), 3);
    SeekTo(0, 0, 1);
    EXPECT_EQ(EmfStaffCount(data, 0), -1);
    EXPECT_EQ(EmfSystemCount(data, 0), 2);
    EXPECT_EQ(EmfPartCount(data, 3), 2);  // whatever the row
    EXPECT_EQ(EmfCurPart(data, 7), -1);   // no such row
    EXPECT_EQ(EmfSeekPart(data, -1, 0), 0);
}

TEST_F(ScoreCursorTest, ReleasesAnswerTheParentDepth) {
    SeekTo(0, 0, 0, 0, 0);
    // Releasing a level also releases what lies below it, so the staff goes with the system and
    // page depth remains.
    EXPECT_EQ(EmfReleaseSystem(data, 0), kDepthPage);
    EXPECT_EQ(EmfReleaseSystem(data, 0), kDepthPage);  // not locked, parent is: no change
    EXPECT_EQ(EmfReleaseStaff(data, 0), 0);            // the parent is not held
    EXPECT_EQ(EmfResetCursor(data, 0), kDepthScore);
    EXPECT_EQ(EmfReleasePart(data, 0), kDepthScore);
}

TEST_F(ScoreCursorTest, EachRowLocksTheBlocksOnItsPathOnce) {
    SeekTo(0, 0, 0, 0, 0);
    SeekTo(1, 0, 0, 0, 0);
    CursorRow row(data, 0);
    const MemBlock staff = row.Handle(kLevelStaff);
    const MemBlock page = row.Handle(kLevelPage);
    const int staffLocks = staff.LockCount();
    // Two rows stand on the same staff and each holds a lock of its own.
    EXPECT_GE(staffLocks, 2);
    EmfSeekStaff(data, 0, 0);  // re-seeking releases and locks again
    EXPECT_EQ(staff.LockCount(), staffLocks);
    EmfResetCursor(data, 1);
    EXPECT_EQ(staff.LockCount(), staffLocks - 1);
    // Only row 0 still holds the page. A second lock here would mean that seeking further down had
    // locked it again.
    EXPECT_EQ(page.LockCount(), 1);
}

TEST_F(ScoreCursorTest, FirstAndLastPage) {
    SeekTo(0, 0, 0);
    EXPECT_EQ(EmfIsFirstPage(data, 0), 1);
    EXPECT_EQ(EmfIsLastPage(data, 0), 0);
    SeekTo(0, 0, 3);
    EXPECT_EQ(EmfIsLastPage(data, 0), 0);  // not the last score part
    SeekTo(0, 1, 0);
    // First means the first page of the whole score, so page 0 of part 1 does not qualify.
    EXPECT_EQ(EmfIsFirstPage(data, 0), 0);
    EXPECT_EQ(EmfIsLastPage(data, 0), 1);
    SeekTo(0, 1);
    EXPECT_EQ(EmfIsLastPage(data, 0), 0);
}

TEST_F(ScoreCursorTest, SavedCursorsComeBackWithTheirRecord) {
    SeekTo(0, 0, 2, 1, 1);
    CursorRow row(data, 0);
    row.SetCurEntry(cursor::kCurElement, 18);
    row.SetCurEntry(cursor::kPrevRecord, 0);
    row.SetCurrentRecord(18);
    SavedCursor saved;
    EmfSaveCursor(data, 0, saved);
    // Slots 0, 1 and 3 hold the part, page and staff index; slots 9 and 10 both read 18, from the
    // current record and current element set above.
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 2);
    EXPECT_EQ(saved[3], 1);
    EXPECT_EQ(saved[9], 18);
    EXPECT_EQ(saved[10], 18);

    // The target row starts in another part, so the restore has to move it at every level.
    SeekTo(2, 1, 0, 0, 0);
    EXPECT_EQ(EmfRestoreCursor(data, 2, saved), 1);
    CursorRow restored(data, 2);
    EXPECT_EQ(EmfCurPage(data, 2), 2);
    EXPECT_EQ(EmfCurStaff(data, 2), 1);
    EXPECT_EQ(restored.CurEntry(cursor::kCurRecord), 18);
    EXPECT_EQ(restored.CurEntry(cursor::kCurElement), 18);
    // The offset 18 counts from the start of the stream, whereas this field counts from the start
    // of the staff block, hence the added kStream.
    EXPECT_EQ(restored.Entry(1, cursor::kRecordPos), static_cast<int>(staff::kStream) + 18);
}

TEST_F(ScoreCursorTest, ASavedMinusOneEndsTheRestoreInsteadOfSteppingBack) {
    SeekTo(0, 0, 2, 1);  // system depth: the staff index is saved as -1
    SavedCursor saved;
    EmfSaveCursor(data, 0, saved);
    EXPECT_EQ(saved[3], -1);

    SeekTo(1, 0, 2, 1, 1);
    CursorRow row(data, 1);
    row.SetCurrentRecord(18);
    // Passed on to a seek, -1 would mean the previous entry, so the restore has to stop at the
    // first -1 and leave the row at system depth.
    EmfRestoreCursor(data, 1, saved);
    EXPECT_EQ(EmfCursorDepth(data, 1), kDepthSystem);
    EXPECT_EQ(EmfCurSystem(data, 1), 1);

    // A position saved at page depth must not walk the row back a system.
    SeekTo(0, 0, 3);
    EmfSaveCursor(data, 0, saved);
    SeekTo(1, 0, 3, 1, 0);
    EmfRestoreCursor(data, 1, saved);
    EXPECT_EQ(EmfCurPage(data, 1), 3);
    EXPECT_EQ(EmfCurSystem(data, 1), -1);
}

TEST_F(ScoreCursorTest, CopyCursorCopiesThePositionAndTheStaffEntry) {
    SeekTo(0, 1, 0, 0, 1);
    CursorRow(data, 0).SetCurrentRecord(18);
    EXPECT_EQ(EmfCopyCursor(data, 0, 3), 1);
    EXPECT_EQ(EmfCurPart(data, 3), 1);
    EXPECT_EQ(EmfCurStaff(data, 3), 1);
    EXPECT_EQ(CursorRow(data, 3).CurEntry(cursor::kCurRecord), 18);

    SeekTo(0, 0, 1);  // copying a shallower position leaves the target there
    SeekTo(3, 0, 3, 1, 1);
    EXPECT_EQ(EmfCopyCursor(data, 0, 3), 1);
    // The deeper target does not keep its old system and staff: the copy takes over the depth as
    // well as the indexes.
    EXPECT_EQ(EmfCurPage(data, 3), 1);
    EXPECT_EQ(EmfCursorDepth(data, 3), kDepthPage);
}

TEST_F(ScoreCursorTest, RowImagesSeekUntilTheFirstMissingLevel) {
    SeekTo(0, 0, 1, 1, 0);
    std::array<std::uint8_t, cursor::kSize> image;
    auto live = CursorRow(data, 0).Image();
    // Image is a view of the live row, so its bytes are copied out before further seeks change
    // them.
    std::copy(live.begin(), live.end(), image.begin());
    EXPECT_EQ(EmfSeekRowImage(data, 2, image), 1);
    EXPECT_EQ(EmfCurSystem(data, 2), 1);
    SeekTo(0, 0, 1);
    live = CursorRow(data, 0).Image();
    std::copy(live.begin(), live.end(), image.begin());
    // The answer is 0 because the image names no system, yet the row has moved to the page, so 0
    // does not mean it stayed put.
    EXPECT_EQ(EmfSeekRowImage(data, 2, image), 0);
    EXPECT_EQ(EmfCursorDepth(data, 2), kDepthPage);
}

TEST_F(ScoreCursorTest, PageSeeksRefreshThePageImageFromTheFrame) {
    // The values 111 and 222 stand in no frame, so they reveal whether a seek has overwritten the
    // global descriptor.
    EmfPageImage() = PageImageDescriptor{111, 222, 16, 0, 0};
    SeekTo(0, 0, 0);
    EXPECT_EQ(EmfPageImage().width, 111);  // no frame set anywhere

    auto frame = EmfLevelFrameInfo(data, 0);  // the page's own record
    ASSERT_EQ(frame.size(), frame::kSize);
    fld::SetU16(frame, frame::kSet, 1);
    fld::SetU16(frame, frame::kWidth, 2480);
    fld::SetU16(frame, frame::kHeight, 3508);
    EmfSeekPage(data, 0, 0);
    EXPECT_EQ(EmfPageImage().width, 111);  // word 1 is 0: the descriptor keeps its values

    // With this word nonzero and the frame set, the next page seek takes the sizes over.
    fld::SetU16(frame, frame::kKind, 4);
    EmfSeekPage(data, 0, 0);
    EXPECT_EQ(EmfPageImage().width, 2480);
    EXPECT_EQ(EmfPageImage().height, 3508);
    // 2480 / 32 is 77.5, rounded up to 78 words of 4 bytes, which gives 312.
    EXPECT_EQ(EmfPageImage().bytesPerLine, 312);  // 2480 bits padded to 32
    // The descriptor is global, so it is cleared for the tests that run later.
    EmfPageImage() = PageImageDescriptor{};
}

}  // namespace
}  // namespace lyr

namespace lyr {
namespace {

using namespace layout;

class StaffEntryShiftTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        AddPart("Piano", 1, {3});
    }
};

TEST_F(StaffEntryShiftTest, AStaffInsertedAboveKeepsTheRowOnItsRecord) {
    ASSERT_EQ(SeekTo(kSecondRow, 0, 0, 0, 1), kDepthStaff);
    CursorRow kept(data, kSecondRow);
    kept.SetCurrentRecord(20);
    // Values are placed in the entries of two staves, so that the shift can be seen to move the
    // staves below as well as the current one.
    kept.SetEntry(1, cursor::kCurStem, 24);
    kept.SetEntry(2, cursor::kCurRecord, 30);
    // The handle identifies the staff whatever its index becomes, which makes it the reference for
    // the checks below.
    const MemBlock staff = kept.Handle(kLevelStaff);

    ASSERT_EQ(SeekTo(kEditRow, 0, 0, 0, 0), kDepthStaff);
    // Index -1 puts the new staff above staff 0. The edit goes through another row, so the second
    // row's index and entries are out of date until they are shifted.
    ASSERT_EQ(EmfInsertStaff(data, -1, CShortRect{50, 60, 2400, 90}), 1);
    ASSERT_EQ(EmfShiftStaffEntries(data, kSecondRow), 1);

    // The same block is now staff 2: entry 1 has moved to 2 and entry 2 to 3, while entry 1 is
    // cleared for the staff that slid into its place.
    EXPECT_EQ(EmfCurStaff(data, kSecondRow), 2);
    EXPECT_EQ(kept.Handle(kLevelStaff), staff);
    EXPECT_EQ(EmfCurRecordOffset(data, kSecondRow), 20);
    EXPECT_EQ(kept.Entry(2, cursor::kCurStem), 24);
    EXPECT_EQ(kept.Entry(3, cursor::kCurRecord), 30);
    EXPECT_EQ(kept.Entry(1, cursor::kCurStem), 0);
    EXPECT_EQ(EmfShiftStaffEntries(data, kSecondRow), 1) << "a second call changes nothing";
    // A shift applied blindly would have moved the entries once more and lost this offset, so the
    // call can be repeated.
    EXPECT_EQ(EmfCurRecordOffset(data, kSecondRow), 20);

    EmfReleaseSystem(data, kSecondRow);
    EXPECT_EQ(EmfShiftStaffEntries(data, kSecondRow), 0) << "no system, nothing to map";
}

}  // namespace
}  // namespace lyr
