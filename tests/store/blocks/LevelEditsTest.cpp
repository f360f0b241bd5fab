/*
 * Checks the edits that insert, remove, copy and retable the levels of a score: parts, pages,
 * systems and staves. The tests build a small score with the fixture, stand a cursor row on a
 * level, make an edit and look at its return value, the counts and where the rows end up. Block
 * handles are compared to tell a staff or system that was kept from one newly made. Several tests
 * work on a second version, the work score, whose staves are shared with the active one and carry
 * a use count.
 */
#include "store/blocks/LevelEdits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/CursorRow.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using namespace layout;

// The helpers return block handles, so a test can follow one level by identity while inserts and
// removals change its index.
class LevelEditsTest : public test::ScoreFixture {
protected:
    MemBlock StaffHandle(int row) { return CursorRow(data, row).Handle(kLevelStaff); }
    MemBlock SystemHandle(int row) { return CursorRow(data, row).Handle(kLevelSystem); }

    // Handles come in walk order, and the callback returns true to keep the walk going. Comparing
    // two such lists therefore checks the order of the staves as well as their identity.
    std::vector<MemBlock> StavesOf(ScoreData d) {
        std::vector<MemBlock> staves;
        ForEachStaff(d, [&](const StaffPlace&, MemBlock b) {
            staves.push_back(b);
            return true;
        });
        return staves;
    }

    // Gives the system row 0 stands on a staff table whose entries carry these part numbers.
    static void SetParts(std::span<std::uint8_t> table, const std::vector<int>& parts) {
        // Clearing the whole table first matters to callers that pass an uninitialised array.
        // Every entry then gets the same distance, 30, so a test that needs to recognise one
        // entry's distance has to overwrite it.
        std::memset(table.data(), 0, stafftable::kSize);
        fld::SetU16(table, stafftable::kInForce, 1);
        fld::SetU16(table, stafftable::kCount, static_cast<std::uint16_t>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            fld::SetU8(table, stafftable::Entry(static_cast<int>(i)) + stafftable::kPartNumber,
                       static_cast<std::uint8_t>(parts[i]));
            fld::SetU16(table, stafftable::Entry(static_cast<int>(i)) + stafftable::kDistance, 30);
        }
    }
};

// kSeekNext places the new system after the current one, -1 in front of it and 0 first on the
// page; in each case the row moves to the new system.
TEST_F(LevelEditsTest, InsertPositionsFollowTheCurrentEntry) {
    AddPart("Piano", 1, {});
    SeekTo(0, 0, 0);
    // An empty page takes the next-entry insert as the first system.
    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{0, 0, 10, 10}), 1);
    EXPECT_EQ(EmfCursorDepth(data, 0), kDepthSystem);
    EXPECT_EQ(EmfCurSystem(data, 0), 0);
    for (int i = 1; i < 5; ++i) ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{0, 0, 10, 10}), 1);
    // The five handles in their first order, against which the shifts below are measured.
    std::vector<MemBlock> before;
    for (int i = 0; i < 5; ++i) {
        EmfSeekSystem(data, 0, i);
        before.push_back(SystemHandle(0));
    }

    // From place 2, the insert with -1 takes over place 2 and pushes the system that stood there
    // to place 3.
    EmfSeekSystem(data, 0, 2);
    ASSERT_EQ(EmfInsertSystem(header, data, -1, CShortRect{0, 0, 10, 10}), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 2);
    const MemBlock inserted = SystemHandle(0);
    EmfSeekSystem(data, 0, 3);
    EXPECT_EQ(SystemHandle(0), before[2]);

    // An insert at 0 shifts everything by one, so the system inserted just before moves from 2 to
    // 3. Five systems and two inserts make the 7 expected below.
    ASSERT_EQ(EmfInsertSystem(header, data, 0, CShortRect{0, 0, 10, 10}), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 0);
    EmfSeekSystem(data, 0, 3);
    EXPECT_EQ(SystemHandle(0), inserted);
    EXPECT_EQ(EmfSystemCount(data, 0), 7);

    // With no system current only the first place is accepted.
    EmfReleaseSystem(data, 0);
    EXPECT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{}), 0);
    EXPECT_EQ(EmfInsertSystem(header, data, -1, CShortRect{}), 0);
    EXPECT_EQ(EmfSystemCount(data, 0), 7);
}

// AddPart takes the name, the number of pages and the staves of each system on a page, so this
// part has one system of 36 staves, and the row stands on the last, number 35.
TEST_F(LevelEditsTest, FullLevelsRefuseAndStayUnchanged) {
    AddPart("Choir", 1, {36});
    SeekTo(0, 0, 0, 0, 35);
    EXPECT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{}), 0);
    EXPECT_EQ(EmfStaffCount(data, 0), 36);
    EXPECT_EQ(EmfCurStaff(data, 0), 35);  // the row did not move

    EmfResetCursor(data, 0);
    EXPECT_EQ(EmfInsertPage(header, data, 0), 0);  // needs a score part
    // Starts at 1 because AddPart already made the first part. Each turn seeks the last part so
    // far, so kSeekNext appends and the score ends with exactly kMaxParts.
    for (int i = 1; i < kMaxParts; ++i) {
        SeekTo(0, i - 1);
        ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, "p", "p"), 1);
    }
    EXPECT_EQ(EmfInsertPart(header, data, kSeekNext, "one too many", ""), 0);
    EXPECT_EQ(EmfPartCount(data, 0), kMaxParts);
}

// The sink has to exist before the insert, since the failed allocation is expected to report
// exactly one message. The system must still count its two staves.
TEST_F(LevelEditsTest, AFailedAllocationLeavesTheParentAsItWas) {
    AddPart("Piano", 1, {2});
    SeekTo(0, 0, 0, 0, 1);
    test::RecordingMessageSink sink;
    MemFailNextAllocations(1);
    EXPECT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{}), 0);
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(EmfStaffCount(data, 0), 2);
}

TEST_F(LevelEditsTest, PartsKeepTheirNamesCutToTheirFields) {
    EmfResetCursor(data, 0);
    const std::string longName(200, 'x');
    ASSERT_EQ(EmfInsertPart(header, data, 0, longName, "Vln. I and a long tail"), 1);
    // 127 characters are left of 200 and the abbreviation keeps its first 15; both can be read as
    // C strings, so the cut text still ends in a zero.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(EmfPartName(data, 0).data())), 127u);
    EXPECT_STREQ(reinterpret_cast<const char*>(EmfPartAbbreviation(data, 0).data()), "Vln. I and a lo");
}

// The score's frame is written before AddPart, because what is checked first is that levels made
// afterwards take it over: the second page shows 400 without being set itself.
TEST_F(LevelEditsTest, NewLevelsInheritTheFrameSetAbove) {
    auto scoreFrame = data.Bytes().subspan(data::kFrame, frame::kSize);
    fld::SetU16(scoreFrame, frame::kSet, 1);
    fld::SetU16(scoreFrame, frame::kResolution, 400);
    AddPart("Piano", 2, {1});
    SeekTo(0, 0, 1);
    auto pageFrame = EmfLevelFrameInfo(data, 0);
    EXPECT_EQ(fld::U16(pageFrame, frame::kResolution), 400);

    // Setting a frame at score depth reaches every part and page.
    std::array<std::uint8_t, frame::kSize> wider{};
    fld::SetU16(wider, frame::kSet, 1);
    fld::SetU16(wider, frame::kResolution, 600);
    // This time the parts and pages already exist, so the new frame has to be handed down to them:
    // the page that showed 400 now shows 600, read through another row.
    EmfResetCursor(data, 0);
    EXPECT_EQ(EmfSetFrameInfo(data, 0, wider), 1);
    EXPECT_EQ(EmfCurPart(data, 0), 0);
    SeekTo(1, 0, 1);
    EXPECT_EQ(fld::U16(EmfLevelFrameInfo(data, 1), frame::kResolution), 600);
    SeekTo(1, 0, 0, 0);
    EXPECT_EQ(EmfSetFrameInfo(data, 1, wider), 0);  // not below page depth
}

// EmfSetPageFlags returns the flags it replaces, but also 0 when no page is current. The first
// call on the page gives 0 as the old value; the 7 from the second call shows that the first one
// was stored.
TEST_F(LevelEditsTest, PageFieldsNeedAPage) {
    AddPart("Piano", 1, {1});
    SeekTo(0, 0);
    EXPECT_TRUE(EmfPageImagePath(data, 0).empty());
    EXPECT_EQ(EmfSetPageFlags(data, 0, 7), 0);
    SeekTo(0, 0, 0);
    StoreFixedText(EmfPageImagePath(data, 0), "/scans/page1.tif");
    EXPECT_EQ(EmfSetPageFlags(data, 0, 7), 0);
    EXPECT_EQ(EmfSetPageFlags(data, 0, 9), 7);
    EXPECT_EQ(EmfGetPageFlags(data, 0), 9);
}

// The work score gets part blocks of its own but refers to the same staff blocks, so each staff's
// use count rises to 2.
TEST_F(LevelEditsTest, TheWorkScoreCopiesLevelsButSharesStaves) {
    AddPart("Piano", 2, {2, 1});
    AddPart("Voice", 1, {1});
    SeekTo(3, 0, 0, 0);
    ASSERT_TRUE(EmfNewWorkScore(header));
    ASSERT_EQ(EmfCopyScoreToWork(header), 1);
    ScoreData work = EmfWorkScore(header);

    EXPECT_EQ(StavesOf(work), StavesOf(data));
    EXPECT_EQ(EmfPartCount(work, 0), 2);
    EmfResetCursor(work, 0);
    EmfSeekPart(work, 0, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(EmfPartName(work, 0).data()), "Voice");
    EXPECT_NE(CursorRow(work, 0).Handle(kLevelPart), CursorRow(data, 0).Handle(kLevelPart));

    // Only row 0 of the active score is moved here, to page 1, staff 1; after the sync, rows 0 to
    // 2 of the work score all stand on that staff.
    SeekTo(0, 0, 1, 0, 1);
    const MemBlock shared = StaffHandle(0);
    EXPECT_EQ(EmfStaffUseCount(header, shared), 2);
    EXPECT_EQ(EmfSyncCursorsWithWork(header), 1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(EmfCurPage(work, row), 1);
        EXPECT_EQ(EmfCurStaff(work, row), 1);
        EXPECT_EQ(CursorRow(work, row).Handle(kLevelStaff), shared);
    }

    // Freeing the shared staff in either version keeps it for the other.
    EXPECT_EQ(EmfFreeStaff(header, work), 1);
    EXPECT_TRUE(shared.IsValid());
    EXPECT_EQ(EmfStaffUseCount(header, shared), 1);
    EXPECT_EQ(EmfFreeWorkScore(header), 1);
    EXPECT_TRUE(shared.IsValid());
    EXPECT_FALSE(EmfWorkScore(header));
}

// The staff handles are collected before the work score exists, so they are the active score's own
// and must outlive the copy that shared them.
TEST_F(LevelEditsTest, TheWorkScoreDropsWithoutFreeingStaves) {
    AddPart("Piano", 1, {3});
    const auto staves = StavesOf(data);
    EmfNewWorkScore(header);
    EmfCopyScoreToWork(header);
    EmfFreeWorkScore(header);
    for (MemBlock staff : staves) EXPECT_TRUE(staff.IsValid());
}

// All four rows stand on staff 1 of system 2, though the edit acts through row 0 alone. Afterwards
// each is on system 1 at staff 0: the staff number is not carried over, even though system 1 also
// has two staves.
TEST_F(LevelEditsTest, RemovingTheLastSystemMovesRowsToTheNewLast) {
    AddPart("Piano", 1, {1, 2, 2});
    ScoreData work = MakeWorkScore();
    for (int row = 0; row < 4; ++row) SeekIn(work, row, 0, 0, 2, 1);
    EXPECT_EQ(EmfRemoveSystem(header, work), 1);
    EXPECT_EQ(EmfSystemCount(work, 0), 2);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(EmfCurSystem(work, row), 1) << row;
        EXPECT_EQ(EmfCurStaff(work, row), 0) << row;
    }
    // The unlinked staves live on in the active version.
    for (MemBlock staff : StavesOf(data)) EXPECT_TRUE(staff.IsValid());
}

TEST_F(LevelEditsTest, PagesAndScorePartsAreRemovedWithEverythingOnThem) {
    AddPart("Piano", 2, {2});
    AddPart("Voice", 1, {1});
    ScoreData work = MakeWorkScore();
    // With page 0 removed, the former page 1 becomes page 0, so the row's page number stays the
    // same while the page under it is another.
    SeekIn(work, 0, 0, 0);
    EXPECT_EQ(EmfRemovePage(header, work), 1);
    EXPECT_EQ(EmfPageCount(work, 0), 1);
    EXPECT_EQ(EmfCurPage(work, 0), 0);

    EXPECT_EQ(EmfRemoveScorePart(header, work), 1);
    EXPECT_EQ(EmfPartCount(work, 0), 1);
    EmfSeekPart(work, 0, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(EmfPartName(work, 0).data()), "Voice");
    EXPECT_EQ(EmfRemoveScorePart(header, work), 0);  // the last score part stays
    EXPECT_EQ(EmfPartCount(work, 0), 1);
}

// The same call is refused with kBlkNewest at 2 and accepted at 1, so this field alone decides.
// The final count of one staff shows that the refused call removed nothing, and the row drops to
// system depth as its staff is gone.
TEST_F(LevelEditsTest, UnlinkingWaitsForTheSnapshotRingToBeAtItsNewestEntry) {
    AddPart("Piano", 1, {2});
    ScoreData work = MakeWorkScore();
    SeekIn(work, 0, 0, 0, 0, 0);
    fld::SetU16(header.Bytes(), header::kBlkNewest, 2);
    EXPECT_EQ(EmfUnlinkStaff(header, work), 0);
    fld::SetU16(header.Bytes(), header::kBlkNewest, 1);
    EXPECT_EQ(EmfUnlinkStaff(header, work), 1);
    EXPECT_EQ(EmfStaffCount(work, 0), 1);
    EXPECT_EQ(EmfCursorDepth(work, 0), kDepthSystem);
}

// Going from parts {1, 2, 3} to {0, 1, 3, 4} unlinks the staff of part 2, adds staves for 0 and 4,
// and keeps those of 1 and 3. The kept staves must be the same blocks at new places: before[0] at
// 1 and before[2] at 2.
TEST_F(LevelEditsTest, ApplyingAStaffTableAddsAndUnlinksStavesByPart) {
    AddPart("Band", 1, {0});
    ScoreData work = MakeWorkScore();
    SeekIn(work, 0, 0, 0, 0);
    auto table = EmfLevelStaffTable(work, 0);
    SetParts(table, {1, 2, 3});
    // Differs from the 30 that SetParts gives every entry, so the check on the last distance can
    // tell the old table's value from the wanted one's.
    fld::SetU16(table, stafftable::Entry(2) + stafftable::kDistance, 77);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(EmfInsertStaff(work, kSeekNext, CShortRect{}), 1);
    std::vector<MemBlock> before;
    for (int i = 0; i < 3; ++i) {
        EmfSeekStaff(work, 0, i);
        before.push_back(CursorRow(work, 0).Handle(kLevelStaff));
    }
    // Leaves the row on the system, with no staff current, before the whole table is applied.
    EmfReleaseStaff(work, 0);

    std::array<std::uint8_t, stafftable::kSize> wanted;
    SetParts(wanted, {0, 1, 3, 4});
    EXPECT_EQ(EmfApplyStaffTable(header, work, table, wanted), 1);
    EXPECT_EQ(EmfStaffCount(work, 0), 4);
    // `table` is still the system's own table, so these reads show what the call wrote there, not
    // the `wanted` array.
    EXPECT_EQ(fld::U16(table, stafftable::kCount), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fld::U8(table, stafftable::Entry(i) + stafftable::kPartNumber), (std::array{0, 1, 3, 4})[i]);
    }
    EXPECT_EQ(fld::U16(table, stafftable::Entry(3) + stafftable::kDistance), 77);  // the old last distance
    EmfSeekStaff(work, 0, 1);
    EXPECT_EQ(CursorRow(work, 0).Handle(kLevelStaff), before[0]);
    EmfSeekStaff(work, 0, 2);
    EXPECT_EQ(CursorRow(work, 0).Handle(kLevelStaff), before[2]);
    EmfSeekStaff(work, 0, 0);
    // A staff shared with the active score would have two uses.
    EXPECT_EQ(EmfStaffUseCount(header, CursorRow(work, 0).Handle(kLevelStaff)), 1);  // new in the work score
}

// The wanted table lists 36 parts as well, 0 to 35, yet part 0 has to be added in front of a
// system that is already full.
TEST_F(LevelEditsTest, ATableThatWouldOverfillTheSystemIsRefusedWhole) {
    AddPart("Choir", 1, {0});
    SeekTo(0, 0, 0, 0);
    auto table = EmfLevelStaffTable(data, 0);
    std::vector<int> parts;
    for (int i = 1; i <= 36; ++i) parts.push_back(i);
    SetParts(table, parts);
    for (int i = 0; i < 36; ++i) ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{}), 1);
    std::array<std::uint8_t, stafftable::kSize> wanted;
    parts.insert(parts.begin(), 0);  // a 37th staff in front
    parts.pop_back();
    SetParts(wanted, parts);
    std::array<std::uint8_t, stafftable::kSize> saved;
    // Taken just before the call, so the comparison at the end would show even a partly written
    // table.
    std::memcpy(saved.data(), table.data(), saved.size());
    EXPECT_EQ(EmfApplyStaffTable(header, data, table, wanted), 0);
    EXPECT_EQ(EmfStaffCount(data, 0), 36);
    EXPECT_EQ(std::memcmp(saved.data(), table.data(), saved.size()), 0);
}

// The work score's rows are moved to match row 0 of the active score.
TEST_F(LevelEditsTest, AligningFindsTheSameStaffOrTheNextShared) {
    AddPart("Piano", 2, {2});
    ScoreData work = MakeWorkScore();
    // Drop page 0's first staff from the work score: a row on it aligns to the next one.
    SeekIn(work, 0, 0, 0, 0, 0);
    ASSERT_EQ(EmfUnlinkStaff(header, work), 1);
    SeekTo(0, 0, 0, 0, 0);
    // The active row stands on a staff the work score no longer has, so its rows go to the next
    // one both share. That is staff 0 in the work score but staff 1 in the active one.
    EXPECT_EQ(EmfAlignCursors(work, data), 1);
    EXPECT_EQ(EmfCurPage(work, 1), 0);
    EXPECT_EQ(EmfCurStaff(work, 1), 0);
    // No second alignment is made: the active row steps to its staff 1 only to fetch the handle
    // that row 2 of the work score should already hold from the call above.
    SeekTo(0, 0, 0, 0, 1);
    const MemBlock wanted = StaffHandle(0);
    EXPECT_EQ(CursorRow(work, 2).Handle(kLevelStaff), wanted);
}

}  // namespace
}  // namespace lyr
