#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;


// Three staves in the system; row 0 ends on staff 1.
class CrossStaffNotesTest : public ChordStreamFixture {
protected:
    void SetUp() override {
        ChordStreamFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 180, 2400, 220}), 1);
        ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 260, 2400, 300}), 1);
        ASSERT_EQ(EmfStaffCount(data, 0), 3);
        ASSERT_EQ(EmfSeekStaff(data, 0, 1), kDepthStaff);
    }

    // A chord on `staff` with a note of each placement; row 0 is left on `staff`.
    void AddNotesOn(int staff, std::initializer_list<int> placements) {
        ASSERT_EQ(EmfSeekStaff(data, 0, staff), kDepthStaff);
        AddChord(300, 340);
        AddStem(300, 0, 340, 40, rec::stem::kStemUp, static_cast<int>(placements.size()));
        int step = 140;
        for (int placement : placements) AddNote(step--, placement);
    }

    std::span<std::uint8_t> StaffBytes(int staff) const {
        return ChildrenOf(CursorRow(data, 0), kLevelStaff).Child(staff).Bytes();
    }
    // Notes from above and from below of each staff.
    std::vector<std::pair<int, int>> Neighbours() const {
        std::vector<std::pair<int, int>> counts;
        for (int i = 0; i < 3; ++i) {
            counts.emplace_back(fld::U16(StaffBytes(i), staff::kNotesFromAbove),
                                fld::U16(StaffBytes(i), staff::kNotesFromBelow));
        }
        return counts;
    }
    void SetNeighbours(const std::vector<std::pair<int, int>>& counts) {
        for (int i = 0; i < 3; ++i) {
            fld::SetU16(StaffBytes(i), staff::kNotesFromAbove, static_cast<std::uint16_t>(counts[static_cast<std::size_t>(i)].first));
            fld::SetU16(StaffBytes(i), staff::kNotesFromBelow, static_cast<std::uint16_t>(counts[static_cast<std::size_t>(i)].second));
        }
    }
    std::vector<std::uint8_t> RowImage() const {
        auto image = CursorRow(data, 0).Image();
        return {image.begin(), image.end()};
    }
};

TEST_F(CrossStaffNotesTest, CountTakesAboveFirstThenBelow) {
    AddNotesOn(1, {kHeadAbove, kHeadBelow, kHeadAbove | kHeadBelow, 0, kHeadAbove, rec::note::kHeadLeft, kHeadBelow | rec::note::kHeadRight});
    int above = -1;
    int below = -1;
    EXPECT_EQ(EmfCountCrossStaffNotes(data, 0, above, below), 1);
    EXPECT_EQ(above, 3);
    EXPECT_EQ(below, 2);

    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfCountCrossStaffNotes(data, 0, above, below), 0);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
}

TEST_F(CrossStaffNotesTest, RecountDerivesEveryStaffAndKeepsTheRow) {
    AddNotesOn(0, {kHeadBelow, kHeadBelow, kHeadAbove});
    AddNotesOn(1, {kHeadAbove, kHeadBelow, 0});
    AddNotesOn(2, {kHeadAbove, kHeadAbove, kHeadAbove, kHeadBelow});
    SetNeighbours({{9, 9}, {9, 9}, {9, 9}});
    ASSERT_EQ(EmfSeekStaff(data, 0, 1), kDepthStaff);
    SetEntry(cursor::kCurStem, 77);
    const std::vector<std::uint8_t> row = RowImage();

    EXPECT_EQ(EmfRecountNeighbourNotes(data, 0), 1);
    // Staff 0 gets staff 1's above notes, staff 1 staff 0's below and staff 2's
    // above notes, staff 2 staff 1's below notes; the ends get nothing.
    EXPECT_EQ(Neighbours(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {1, 0}}));
    EXPECT_EQ(RowImage(), row);

    // From the system level too.
    SetNeighbours({{9, 9}, {9, 9}, {9, 9}});
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfRecountNeighbourNotes(data, 0), 1);
    EXPECT_EQ(Neighbours(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {1, 0}}));
    EmfReleaseSystem(data, 0);
    EXPECT_EQ(EmfRecountNeighbourNotes(data, 0), 0);
}

TEST_F(CrossStaffNotesTest, RecountClearsALoneStaff) {
    EmfReleaseStaff(data, 0);
    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, 600, 2400, 800}), 1);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 600, 2400, 640}), 1);
    ASSERT_EQ(EmfStaffCount(data, 0), 1);
    fld::SetU16(Block(), staff::kNotesFromAbove, 4);
    fld::SetU16(Block(), staff::kNotesFromBelow, 5);
    EXPECT_EQ(EmfRecountNeighbourNotes(data, 0), 1);
    EXPECT_EQ(Field(staff::kNotesFromAbove), 0);
    EXPECT_EQ(Field(staff::kNotesFromBelow), 0);
}

TEST_F(CrossStaffNotesTest, UpdateGivesTheCountsToTheNeighboursOnly) {
    AddNotesOn(1, {kHeadAbove, kHeadAbove, kHeadBelow});
    AddNotesOn(0, {kHeadBelow});
    AddNotesOn(2, {kHeadAbove});
    const std::vector<std::pair<int, int>> seeded{{7, 7}, {7, 7}, {7, 7}};

    struct Case {
        int staff;
        std::vector<std::pair<int, int>> expected;
    } const cases[] = {
        {1, {{7, 2}, {7, 7}, {1, 7}}},
        {0, {{7, 7}, {1, 7}, {7, 7}}},  // the first staff has no staff above
        {2, {{7, 7}, {7, 1}, {7, 7}}},  // the last none below
    };
    for (const Case& c : cases) {
        SetNeighbours(seeded);
        ASSERT_EQ(EmfSeekStaff(data, 0, c.staff), kDepthStaff);
        const std::vector<std::uint8_t> row = RowImage();
        EXPECT_EQ(EmfUpdateNeighbourCounts(data, 0), 1);
        EXPECT_EQ(Neighbours(), c.expected) << "from staff " << c.staff;
        EXPECT_EQ(RowImage(), row);
    }
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfUpdateNeighbourCounts(data, 0), 0);
}

TEST_F(CrossStaffNotesTest, AdjustFollowsOnePlacementChange) {
    struct Case {
        const char* name;
        int staff;
        int oldBits;
        int newBits;
        std::vector<std::pair<int, int>> expected;  // from {{0,2},{2,2},{2,0}}
    } const cases[] = {
        {"below to above: both neighbours change", 1, kHeadBelow, kHeadAbove, {{0, 3}, {2, 2}, {1, 0}}},
        {"onto the staff below", 1, 0, kHeadBelow, {{0, 2}, {2, 2}, {3, 0}}},
        {"back from the staff above", 1, kHeadAbove | rec::note::kHeadLeft, rec::note::kHeadLeft, {{0, 1}, {2, 2}, {2, 0}}},
        {"head side only", 1, rec::note::kHeadLeft | kHeadAbove, rec::note::kHeadRight | kHeadAbove, {{0, 2}, {2, 2}, {2, 0}}},
        {"first staff has no staff above", 0, 0, kHeadAbove | kHeadBelow, {{0, 2}, {3, 2}, {2, 0}}},
        {"last staff has no staff below", 2, kHeadBelow, kHeadAbove, {{0, 2}, {2, 3}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SetNeighbours({{0, 2}, {2, 2}, {2, 0}});
        ASSERT_EQ(EmfSeekStaff(data, 0, c.staff), kDepthStaff);
        const std::vector<std::uint8_t> row = RowImage();
        EXPECT_EQ(EmfAdjustNeighbourCounts(data, 0, c.oldBits, c.newBits), 1);
        EXPECT_EQ(Neighbours(), c.expected) << c.name;
        EXPECT_EQ(RowImage(), row);
    }

    // A counter already at 0 stays there.
    SetNeighbours({{0, 0}, {0, 0}, {0, 0}});
    ASSERT_EQ(EmfSeekStaff(data, 0, 1), kDepthStaff);
    EmfAdjustNeighbourCounts(data, 0, kHeadAbove | kHeadBelow, 0);
    EXPECT_EQ(Neighbours(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}}));
}

}  // namespace
}  // namespace lyr::test
