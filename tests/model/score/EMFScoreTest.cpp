/*
 * Exercises the score object as a layer over the raw store calls: which score a call reaches, and
 * what comes back when a cursor row holds too little or an argument is null. Tests place a row,
 * call a method and compare the result with the stored bytes or with the matching store function.
 * Two pieces of state reach beyond one object, the current score and the record id counter, and a
 * test checks each of them.
 */
#include "model/score/EMFScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/vov/ScoreTempFiles.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

class EMFScoreTest : public test::ScoreFixture {};

TEST_F(EMFScoreTest, TwoScoreObjectsEachReachTheirOwnScore) {
    AddPart("Piano", 2, {2});
    // A second score made by hand, which this test has to free itself at the end.
    ScoreHeader otherHeader = EmfAllocScoreHeader();
    ScoreData otherData = EmfInitScoreHeader(otherHeader);
    {
        CEMFScore first(header, data);
        CEMFScore second(otherHeader, otherData);
        EXPECT_EQ(second.GetPartCount(0), 0);
        EXPECT_EQ(first.GetPartCount(0), 1);
        // Methods called on an object make its score the current one, so the last call decides:
        // first was asked last here, second two lines further on.
        EXPECT_EQ(GetCurrentScore(), header);
        EXPECT_EQ(second.AppendPart("Solo", nullptr), 1);
        EXPECT_EQ(GetCurrentScore(), otherHeader);
        // A raw store call with no data block now reaches the second score.
        EXPECT_EQ(EmfPartCount({}, 0), 1);
        EXPECT_EQ(first.SeekPart(0, 0), kDepthPart);
        EXPECT_EQ(first.GetPageCount(0), 2);
        EXPECT_EQ(second.GetPageCount(0), 0);
        // The null abbreviation given to AppendPart is stored as an empty text.
        EXPECT_STREQ(reinterpret_cast<const char*>(EmfPartAbbreviation(otherData, 0).data()), "");
        second.SeekPart(0, 0);
        EXPECT_TRUE(second.HasPartName(0));
    }
    // Both score objects are gone by now, as the inner scope has ended. The contents go first,
    // since they are reached through the data block, and the header goes last.
    test::ScoreFixture::FreeVersion(otherHeader, otherData);
    otherData.block.Unlock();
    otherData.block.Free();
    otherHeader.block.Unlock();
    otherHeader.block.Free();
}

TEST_F(EMFScoreTest, RectanglesWidenAndNarrowWithTheirSign) {
    AddPart("Piano", 1, {1});
    CEMFScore score(header, data);
    RECT rect{1, 2, 3, 4};
    score.SeekPart(0, 0);
    // The row holds a part but no system. The call reports 0 and also clears the rectangle, so the
    // old 1, 2, 3, 4 does not survive.
    EXPECT_EQ(score.GetSystemRect(0, &rect), 0);
    EXPECT_EQ(rect, RECT{});
    EXPECT_EQ(score.GetSystemRect(0, nullptr), 0);

    SeekTo(0, 0, 0, 0, 0);
    // Sides are stored in 16 bits and read back with their sign: -5 survives, while 70000 comes
    // back as 70000 - 65536 = 4464.
    const RECT wide{-5, 70000, 2400, 100};
    score.SetStaffRect(0, &wide);
    ASSERT_EQ(score.GetStaffRect(0, &rect), 1);
    EXPECT_EQ(rect, (RECT{-5, 4464, 2400, 100}));
    POINT origin;
    EXPECT_EQ(score.GetStaffOrigin(&origin, 0)->x, -5);
    EXPECT_EQ(origin.y, 4464);
    // Without its system the row has no staff either, and the origin is then given as zero and not
    // left at its old value.
    score.ReleaseLevel(0, kDepthSystem);
    score.GetStaffOrigin(&origin, 0);
    EXPECT_EQ(origin, POINT{});
}

TEST_F(EMFScoreTest, LevelsAndPredicates) {
    AddPart("Piano", 2, {2, 3});
    CEMFScore score(header, data);
    // Depths are powers of two and the index counts the doublings: 128 is at 3 and 256 at 4. A
    // number between two depths, such as 100, gives -1.
    EXPECT_EQ(CEMFScore::DepthIndex(128), 3);
    EXPECT_EQ(CEMFScore::DepthIndex(100), -1);
    EXPECT_EQ(CEMFScore::DepthAt(4), 256);
    SeekTo(0, 0, 1, 1, 2);
    EXPECT_EQ(score.IsLastStaff(0), 1);
    EXPECT_EQ(score.IsLastSystemOfPart(0), 1);
    // Releasing 256 gives 0 and leaves the row on staff 2. Releasing 64 lets go of the system and
    // returns the depth the row is left at.
    EXPECT_EQ(score.ReleaseLevel(0, 256), 0);
    EXPECT_EQ(score.GetCurStaff(0), 2);
    EXPECT_EQ(score.ReleaseLevel(0, 64), kDepthPage);
    EXPECT_EQ(score.GetCurSystem(0), -1);
    EXPECT_EQ(score.StoreSystemRecord(score.GetVoiceTable(0), 64), 0);
    EXPECT_EQ(score.IsPartSelected(0), 0);
    CursorRow(data, 0).LevelBytes(kLevelPart)[part::kFlags] = 0x80;
    EXPECT_EQ(score.IsPartSelected(0), 1);
}

TEST_F(EMFScoreTest, HeaderTextsAndPartValuesAreCutToTheirFieldsAndMissRowsWithoutAPart) {
    AddPart("Piano", 1, {2});
    CEMFScore score(header, data);
    const auto bytes = ResolveScoreData(data).Bytes();
    // The length is bounded by the field, so a text stored without a terminator would come out too
    // long and fail the comparison, not run on into the next field.
    const auto text = [](std::span<const std::uint8_t> field) {
        const auto* chars = reinterpret_cast<const char*>(field.data());
        return std::string(chars, ::strnlen(chars, field.size()));
    };
    const std::string longTitle(60, 't');
    const std::string longName(200, 'n');

    score.SetTitle(longTitle);
    score.SetSubtitle("Composer");
    EXPECT_EQ(text(bytes.subspan(data::kTitle, data::kTitleSize)), longTitle.substr(0, 47));
    EXPECT_EQ(text(bytes.subspan(data::kTitle2, data::kTitleSize)), "Composer");

    // A row on no score part changes nothing.
    EmfResetCursor(data, 1);
    score.SetPartName(1, "lost");
    score.SetPartValue(1, 7);
    score.MarkPartForLayout(1);
    EXPECT_TRUE(score.GetRowPartBlock(1).empty());

    SeekTo(0, 0, 0, 0, 1);
    auto partBytes = score.GetRowPartBlock(0);
    ASSERT_GE(partBytes.size(), part::kSize);
    // With all bits set, the 0xF3 below shows that exactly the bits 0x0C are cleared and the
    // others kept.
    partBytes[part::kFlags] = 0xFF;
    score.MarkPartForLayout(0);
    EXPECT_EQ(partBytes[part::kFlags], 0xF3);
    // The field is one byte wide, so 0x105 keeps its low byte 0x05.
    score.SetPartValue(0, 0x105);
    EXPECT_EQ(partBytes[part::kShowFlags], 0x05);
    score.SetPartName(0, longName);
    EXPECT_EQ(text(partBytes.subspan(part::kName, part::kNameSize)), longName.substr(0, 127));

    EXPECT_FALSE(score.GetRowSystemBlock(0).empty());
    const auto staffBytes = score.GetRowPtr(0);
    ASSERT_GT(staffBytes.size(), staff::kStream);
    // After a plain seek the current record is the first of the staff's stream.
    EXPECT_EQ(score.GetRowRecord(0).data(), staffBytes.data() + staff::kStream);
    EXPECT_EQ(score.GetPageImagePath(0).data(), EmfPageImagePath(data, 0).data());
    EXPECT_TRUE(score.GetRowRecord(1).empty());
}

TEST_F(EMFScoreTest, StructureEditsAcceptMissingNamesAndRectangles) {
    CEMFScore score(header, data);
    // The order matters: a page needs a part to go into, a system a page and a staff a system.
    ASSERT_EQ(score.InsertPart(0, nullptr, nullptr), 1);
    EXPECT_FALSE(score.HasPartName(0));
    ASSERT_EQ(score.AppendPage(), 1);
    ASSERT_EQ(score.AppendSystem(nullptr), 1);
    ASSERT_EQ(score.AppendStaff(nullptr), 1);
    ASSERT_EQ(score.AppendStaff(nullptr), 1);
    EXPECT_EQ(score.GetStaffCount(0), 2);
    // Row 0 follows the appended staff, so it stands on the second one.
    EXPECT_EQ(score.GetCurStaff(0), 1);
    RECT rect;
    ASSERT_EQ(score.GetStaffRect(0, &rect), 1);
    EXPECT_EQ(rect, RECT{});
}

TEST_F(EMFScoreTest, GroupIdsCountUpFromOneAndStayAboveTheRecordIds) {
    const std::uint16_t saved = EmfCurrentId();
    // The counter is shared by the whole process. It starts from 0 here so that the numbers below
    // are fixed.
    EmfSetCurrentId(0);
    CEMFScore score(header, data);
    EXPECT_EQ(score.NextGroupId(), 1);
    EXPECT_EQ(score.NextGroupId(), 2);
    EXPECT_EQ(score.NextGroupId(), 3);
    // A tie linked by editing takes the next record id; the group after it
    // goes above that one, and so does another score's first group.
    EXPECT_EQ(EmfNextId(), 4);
    EXPECT_EQ(score.NextGroupId(), 5);
    CEMFScore other(header, data);
    EXPECT_EQ(other.NextGroupId(), 6);
    EXPECT_EQ(EmfNextId(), 7);
    // Puts the counter back to the higher of the two values, so ids given out before or during
    // this test are not given out again.
    EmfSetCurrentId(std::max<std::uint16_t>(saved, EmfCurrentId()));
}

}  // namespace
}  // namespace lyr
