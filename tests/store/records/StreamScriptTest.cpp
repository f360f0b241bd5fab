// A long scripted run of inserts and deletes over every record type, checking
// the stream's invariants after each step, and the growth of a staff block
// that two score versions share.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/store/records/StaffStreamFixture.h"

namespace lyr {
namespace {

using namespace layout;

class StreamScriptTest : public test::StaffStreamFixture {
protected:
    // The invariants every edit keeps: "sbeg" first, "send" last, every record
    // a known type of its table length, and the header's sizes adding up.
    void CheckInvariants(const char* step) {
        SCOPED_TRACE(step);
        auto block = Block();
        const int allocated = Field(staff::kAllocated);
        ASSERT_EQ(static_cast<std::size_t>(allocated), block.size());
        EXPECT_EQ(Free(), allocated - static_cast<int>(staff::kStream) - Used() - Field(staff::kPoolSize));
        auto stream = Stream();
        int offset = 0;
        int last = -1;
        while (offset < Used()) {
            const int type = TypeOfTag(fld::U32(stream, static_cast<std::size_t>(offset)));
            ASSERT_GE(type, 0) << "unknown record at " << offset;
            ASSERT_EQ(stream[static_cast<std::size_t>(offset) + 4], TypeSize(type)) << "at " << offset;
            if (offset == 0) {
                EXPECT_EQ(type, kTypeSbeg);
            }
            last = offset;
            offset += TypeSize(type);
        }
        EXPECT_EQ(offset, Used());
        EXPECT_EQ(last, Send());
        EXPECT_EQ(TypeOfTag(fld::U32(stream, static_cast<std::size_t>(Send()))), kTypeSend);
    }

    // The offsets of the records between "sbeg" and "send".
    std::vector<int> Interior() {
        std::vector<int> offsets;
        const int sbegLength = TypeSize(kTypeSbeg);
        for (int offset = sbegLength; offset < Send();) {
            offsets.push_back(offset);
            offset += Stream()[static_cast<std::size_t>(offset) + 4];
        }
        return offsets;
    }
};

TEST_F(StreamScriptTest, EveryTypeGoesInAndOutKeepingTheStreamWhole) {
    // Row 1 stays on the staff with the "send" as its record; its offset is
    // its own to keep, but its block must stay reachable through every growth.
    ASSERT_EQ(SeekTo(1, 0, 0, 0, 0), kDepthStaff);
    std::mt19937 random(12345);
    int grownTo = Field(staff::kAllocated);
    int growths = 0;
    for (int round = 0; round < 6; ++round) {
        for (int type = 0; type < kRecordTypeCount; ++type) {
            if (type == kTypeSbeg || type == kTypeSend) continue;
            const auto places = Interior();
            const int at = places.empty() ? Send() : places[random() % places.size()];
            SetCurrent(at);
            std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
            ASSERT_NE(record, nullptr) << "type " << type;
            EXPECT_EQ(EmfRecordType(record), type);
            CheckInvariants("insert");
            if (Field(staff::kAllocated) != grownTo) {
                EXPECT_EQ(Field(staff::kAllocated), grownTo + 1024);
                grownTo = Field(staff::kAllocated);
                ++growths;
            }
        }
        // Take a third of the records out again, from anywhere inside.
        for (int i = 0; i < 16; ++i) {
            const auto places = Interior();
            const int at = places[random() % places.size()];
            SetCurrent(at);
            const int length = Stream()[static_cast<std::size_t>(at) + 4];
            ASSERT_NE(EmfDeleteRecordBytes(data, 0, length), nullptr);
            CheckInvariants("delete");
        }
    }
    EXPECT_GE(growths, 3);
    EXPECT_EQ(CursorRow(data, 1).Handle(kLevelStaff), CursorRow(data, 0).Handle(kLevelStaff));
    EXPECT_EQ(EmfCurrentStaffBlock(data, 1).data(), Block().data());
    EXPECT_EQ(EmfFirstRecord(data, 1), Stream().data());

    // Whatever is asked, the "sbeg" and the "send" stay.
    SetCurrent(0);
    EXPECT_EQ(EmfDeleteRecordBytes(data, 0, Used()), nullptr);
    SetCurrent(Send());
    EXPECT_EQ(EmfDeleteRecordBytes(data, 0, TypeSize(kTypeSend)), nullptr);
    SetCurrent(TypeSize(kTypeSbeg));
    EXPECT_EQ(EmfDeleteRecordBytes(data, 0, Send() - TypeSize(kTypeSbeg) + 1), nullptr);
    SetCurrent(-4);
    EXPECT_EQ(EmfDeleteRecordBytes(data, 0, 4), nullptr);
    CheckInvariants("refused deletes");
}

TEST_F(StreamScriptTest, GrowingAStaffSharedWithTheWorkScoreLeavesNoVersionDangling) {
    ScoreData work = MakeWorkScore();
    ASSERT_EQ(SeekIn(work, 0, 0, 0, 0, 0), kDepthStaff);
    const MemBlock shared = CursorRow(work, 0).Handle(kLevelStaff);
    ASSERT_EQ(EmfStaffUseCount(header, shared), 2);

    // Grow it through the work score until it has moved several times.
    for (int i = 0; i < 60; ++i) {
        EmfFirstRecord(work, 0);
        CursorRow(work, 0).SetCurrentRecord(TypeSize(kTypeSbeg));
        ASSERT_NE(EmfInsertRecord(work, 0, TypeSize(kTypeSlur), kTypeSlur), nullptr);
    }
    EXPECT_GT(fld::U16(shared.Bytes(), staff::kAllocated), 2048);

    // Drop the work score: the active version still has the grown staff.
    EXPECT_EQ(EmfFreeWorkScore(header), 1);
    ASSERT_TRUE(shared.IsValid());
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
    EXPECT_EQ(CursorRow(data, 0).Handle(kLevelStaff), shared);
    EXPECT_EQ(Interior().size(), 60u);
    SetCurrent(TypeSize(kTypeSbeg));
    ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeClef), kTypeClef), nullptr);
    CheckInvariants("after the work score is gone");
}

}  // namespace
}  // namespace lyr
