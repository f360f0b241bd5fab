#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "store/edits/PartWalk.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class PartWalkTest : public SystemFixture {};

// Systems of two staves (parts 0 and 1), one staff (part 0), two staves.
TEST_F(PartWalkTest, FollowsAPartAcrossSystemsPassingOverSystemsWithoutIt) {
    Build({2, 1, 2});
    for (int system : {0, 2}) {
        ASSERT_TRUE(On(0, system, 0));
        SetPartNumber(1, 1);
    }
    ASSERT_TRUE(On(0, 0, 1));
    const int from = PutClef(4);
    ASSERT_TRUE(On(0, 1, 0));
    PutClef(4);
    ASSERT_TRUE(On(0, 2, 1));
    PutChord(100, 120);
    const int target = PutClef(300);

    PartPlace place{0, 0, 0, 1, from};
    ASSERT_NE(EmfFindNextOfTypeAlongPart(data, 3, 0, place, kTypeClef, false, false), nullptr);
    EXPECT_EQ(place, (PartPlace{0, 0, 2, 1, target}));
    EXPECT_EQ(EmfCurSystem(data, 3), 2);
    EXPECT_EQ(EmfCurRecordOffset(data, 3), target);

    // With the map flag the staff is a part number.
    PartPlace mapped{0, 0, 0, 1, from};
    ASSERT_NE(EmfFindNextOfTypeAlongPart(data, 3, 0, mapped, kTypeClef, false, true), nullptr);
    EXPECT_EQ(mapped, (PartPlace{0, 0, 2, 1, target}));

    // Starting on the record itself.
    PartPlace here{0, 0, 0, 1, from};
    ASSERT_NE(EmfFindNextOfTypeAlongPart(data, 3, 0, here, kTypeClef, true, false), nullptr);
    EXPECT_EQ(here.offset, from);
    EXPECT_EQ(here.system, 0);

    // Nothing further: the place is left as it was.
    PartPlace last = place;
    EXPECT_EQ(EmfFindNextOfTypeAlongPart(data, 3, 0, last, kTypeClef, false, false), nullptr);
    EXPECT_EQ(last, place);
}

TEST_F(PartWalkTest, PassesIntoTheNextPageAndOnlyUnfixedIntoTheNextScorePart) {
    Build({1}, 2);
    AddPart("Second", 1, {1});
    ASSERT_TRUE(SeekTo(0, 1, 0, 0, 0) == kDepthStaff);
    const int other = PutClef(4);
    ASSERT_TRUE(SeekTo(0, 0, 1, 0, 0) == kDepthStaff);
    PutChord(100, 120);

    PartPlace place{0, 0, 0, 0, 0};
    ASSERT_NE(EmfFindNextOfTypeAlongPart(data, 3, 0, place, kTypeVrte, false, false), nullptr);
    EXPECT_EQ(place, (PartPlace{0, 1, 0, 0, 18}));
    EXPECT_EQ(EmfFindNextOfTypeAlongPart(data, 3, 0, place, kTypeClef, false, false), nullptr) << "the part is fixed";
    ASSERT_NE(EmfFindNextOfTypeAlongPart(data, 3, -1, place, kTypeClef, false, false), nullptr);
    EXPECT_EQ(place, (PartPlace{1, 0, 0, 0, other}));
}

TEST_F(PartWalkTest, GotoPositionChecksEveryIndexAndTheOffset) {
    Build({2});
    const int clef = PutClef(4);
    EXPECT_NE(EmfGotoPosition(data, 3, {0, 0, 0, 0, clef}, false), nullptr);
    EXPECT_EQ(EmfCurRecordOffset(data, 3), clef);
    EXPECT_EQ(EmfGotoPosition(data, 3, {0, 0, 0, 0, clef + 1}, false), nullptr) << "not on a record";
    EXPECT_EQ(EmfGotoPosition(data, 3, {0, 0, 0, 0, Send() + 18}, false), nullptr) << "past the last record";
    EXPECT_EQ(EmfGotoPosition(data, 3, {0, -1, 0, 0, 0}, false), nullptr);
    EXPECT_EQ(EmfGotoPosition(data, 3, {0, 0, 0, 2, 0}, false), nullptr) << "no third staff";
    EXPECT_EQ(EmfGotoPosition(data, 3, {0, 0, 0, 5, 0}, true), nullptr) << "no staff of part 5";
}

TEST_F(PartWalkTest, StepsBackByElementAndByRecord) {
    Build({1});
    const int clef = PutClef(4);
    const int chord = PutChord(100, 120);
    const int dynamic = Put(kTypeDyns, 200, 210);
    CursorRow(data, 0).SetCurrentRecord(dynamic);
    const int expected[] = {chord, clef, 0};
    for (int offset : expected) {
        ASSERT_NE(EmfStepBackElement(data, 0), nullptr);
        EXPECT_EQ(Current(), offset);
        EXPECT_EQ(CursorRow(data, 0).CurEntry(cursor::kCurElement), offset);
    }
    EXPECT_EQ(EmfStepBackElement(data, 0), nullptr) << "the first element";

    CursorRow(data, 0).SetCurrentRecord(dynamic);
    ASSERT_NE(EmfStepBackRecord(data, 0), nullptr);
    EXPECT_EQ(EmfRecordType(EmfCurRecord(data, 0)), kTypeNote) << "the chord's last record";
}

TEST_F(PartWalkTest, StaffTableEntryBytes) {
    Build({2});
    SetPartNumber(1, 7);
    ASSERT_TRUE(OnStaff(1));
    std::array<std::uint8_t, 6> buffer{};
    EXPECT_EQ(EmfStaffTableEntryBytes(data, 0, buffer), 4);
    EXPECT_EQ(buffer[1], 7);
    std::array<std::uint8_t, 2> small{};
    EXPECT_EQ(EmfStaffTableEntryBytes(data, 0, small), 2);
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfStaffTableEntryBytes(data, 0, buffer), 0);
}

}  // namespace
}  // namespace lyr::test
