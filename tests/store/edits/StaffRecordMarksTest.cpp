#include <gtest/gtest.h>

#include <vector>

#include "store/edits/ChordRecords.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class StaffRecordMarksTest : public ChordStreamFixture {
protected:
    // The flags byte of every record from the stream start, by length byte.
    std::vector<int> Flags() const {
        std::vector<int> flags;
        for (int at = 0; at <= Send(); at += Stream()[static_cast<std::size_t>(at) + 4]) {
            flags.push_back(GetField(Record(at), rec::hdr::kFlags));
        }
        return flags;
    }
};

TEST_F(StaffRecordMarksTest, MarksEveryRecordFromStartToEndKeepingOtherFlags) {
    Append(kTypeClef, 100, 120);
    const int chord = AddChord(300, 340);
    AddStem(1);
    AddNote(130);
    SetField(Record(chord), rec::hdr::kFlags, rec::hdr::kRecordHidden);

    EmfMarkStaffRecords(Block(), true);
    EXPECT_EQ(Flags(), (std::vector<int>{1, 1, 3, 1, 1, 1}));
    EmfMarkStaffRecords(Block(), true);
    EXPECT_EQ(Flags(), (std::vector<int>{1, 1, 3, 1, 1, 1}));
    EmfMarkStaffRecords(Block(), false);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 2, 0, 0, 0}));
}

TEST_F(StaffRecordMarksTest, StopsAtADamagedRecordAndAtTheUsedBytes) {
    Append(kTypeClef, 100, 120);
    const int broken = Append(kTypeDyns, 200, 220);
    const int after = Append(kTypeDyns, 300, 320);
    Stream()[static_cast<std::size_t>(broken) + 4] = 0;
    EmfMarkStaffRecords(Block(), true);
    EXPECT_EQ(GetField(Record(18), rec::hdr::kFlags), 1);
    EXPECT_EQ(Stream()[static_cast<std::size_t>(broken) + 5], 0) << "a record of length 0 ends the walk";
    EXPECT_EQ(GetField(Record(after), rec::hdr::kFlags), 0);

    // A "send" offset past the used bytes does not lead the walk out of them.
    Stream()[static_cast<std::size_t>(broken) + 4] = 18;
    const int used = Used();
    fld::SetU16(Block(), staff::kSendOffset, 0xF000);
    Stream()[static_cast<std::size_t>(used) + 4] = 18;  // bytes after the stream look like a record
    EmfMarkStaffRecords(Block(), true);
    EXPECT_EQ(Stream()[static_cast<std::size_t>(used) + 5], 0);
    EXPECT_EQ(GetField(Record(after), rec::hdr::kFlags), 1);

    EmfMarkStaffRecords({}, true);  // nothing to mark
}

}  // namespace
}  // namespace lyr::test
