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

// The search looks through each staff's stream instead of standing on every
// record: it must end where stepping record by record ends, with the same
// answer, the same place and the same walking row (every level and every
// per-staff entry), found or not, also past damaged bytes in a stream.
TEST_F(PartWalkTest, SearchingEndsWhereSteppingRecordByRecordEnds) {
    Build({2, 1, 2}, 2);
    AddPart("Second", 1, {2});
    for (int page : {0, 1}) {
        for (int system : {0, 2}) {
            ASSERT_TRUE(On(page, system, 0));
            SetPartNumber(1, 1);
        }
    }
    // Page 0: clefs, chords, a dynamic; page 1: chords only, and unknown
    // bytes in one stream that the walk steps over byte by byte.
    std::vector<PartPlace> starts;
    auto fill = [&](int page, int system, int staff, bool clef) {
        ASSERT_TRUE(On(page, system, staff));
        if (clef) starts.push_back({0, page, system, staff, PutClef(4)});
        const int chord = PutChord(100, 120, 2);
        if (page == 0 || (system == 0 && staff == 0)) starts.push_back({0, page, system, staff, chord});
        if (system == 1) Put(kTypeDyns, 200, 210);
    };
    for (int system = 0; system < 3; ++system) {
        for (int staff = 0; staff < (system == 1 ? 1 : 2); ++staff) {
            fill(0, system, staff, true);
            fill(1, system, staff, false);
        }
    }
    ASSERT_TRUE(On(1, 1, 0));
    const int broken = PutChord(300, 320);
    Stream()[static_cast<std::size_t>(broken) + 4] = 7;  // the chord's length byte leads into its own bytes
    ASSERT_TRUE(SeekTo(0, 1, 0, 0, 1) == kDepthStaff);
    PutClef(4);

    // Stepping record by record, as the search did before.
    auto stepping = [&](int fixedPart, PartPlace& place, int type, bool startHere, bool map) -> std::uint8_t* {
        const PartPlace saved = place;
        std::uint8_t* record = startHere ? EmfGotoPosition(data, 3, place, map) : nullptr;
        if (!record) record = EmfNextRecordAlongPart(data, 3, fixedPart, place, map);
        while (record && EmfRecordType(record) != type) {
            record = EmfNextRecordAlongPart(data, 3, fixedPart, place, map);
        }
        if (!record) place = saved;
        return record;
    };
    auto rowImage = [&] {
        const auto image = CursorRow(data, 3).Image();
        return std::vector<std::uint8_t>(image.begin(), image.end());
    };
    // The walking row starts from the same place each time: the start, with
    // another staff of its system visited first.
    auto prepare = [&](const PartPlace& start) {
        EmfResetCursor(data, 3);
        PartPlace other = start;
        other.staff = start.staff == 0 && start.system != 1 ? 1 : 0;
        other.offset = 0;
        EmfGotoPosition(data, 3, other, false);
        EmfGotoPosition(data, 3, start, false);
    };

    struct Walk {
        int fixedPart;
        bool map;
    };
    const Walk walks[] = {{0, false}, {0, true}, {-1, false}};
    int compared = 0;
    int found = 0;
    for (const PartPlace& start : starts) {
        // Clefs open every staff of page 0 only, dynamics stand in the middle systems, barlines nowhere.
        for (int type : {kTypeClef, kTypeDyns, kTypeBarl}) {
            for (const Walk& walk : walks) {
                for (bool startHere : {false, true}) {
                    // Part numbers are the staff numbers here, so the place reads the same mapped or not.
                    PartPlace expectedPlace = start;
                    PartPlace place = start;
                    prepare(start);
                    const std::uint8_t* expected = stepping(walk.fixedPart, expectedPlace, type, startHere, walk.map);
                    const std::vector<std::uint8_t> expectedRow = rowImage();
                    prepare(start);
                    const std::uint8_t* record =
                        EmfFindNextOfTypeAlongPart(data, 3, walk.fixedPart, place, type, startHere, walk.map);
                    SCOPED_TRACE(testing::Message() << "from page " << start.page << " system " << start.system
                                                    << " staff " << start.staff << " offset " << start.offset
                                                    << ", type " << type << ", part " << walk.fixedPart << ", map "
                                                    << walk.map << ", here " << startHere);
                    EXPECT_EQ(record, expected);
                    EXPECT_EQ(place, expectedPlace);
                    EXPECT_EQ(rowImage(), expectedRow);
                    ++compared;
                    found += expected != nullptr;
                }
            }
        }
    }
    // Both outcomes were met.
    EXPECT_GT(found, 0);
    EXPECT_LT(found, compared);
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

// The staff line goes on across pages of its score part and ends with it,
// also when the walk was not asked to stay in one score part.
TEST_F(PartWalkTest, TheStaffLineEndsWithItsScorePart) {
    Build({1}, 2);
    AddPart("Second", 1, {1});
    ASSERT_TRUE(SeekTo(0, 0, 0, 0, 0) == kDepthStaff);
    const int send = Send();
    ASSERT_TRUE(SeekTo(0, 1, 0, 0, 0) == kDepthStaff);
    const int lastSend = Send();

    PartPlace place{0, 0, 0, 0, send};
    ASSERT_NE(EmfStepStaffLine(data, 3, place, false), nullptr);
    EXPECT_EQ(place, (PartPlace{0, 1, 0, 0, 0})) << "on into the next page";
    place.offset = lastSend;
    EXPECT_EQ(EmfStepStaffLine(data, 3, place, false), nullptr);
    EXPECT_EQ(place, (PartPlace{0, 1, 0, 0, lastSend})) << "the second score part is another line";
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
