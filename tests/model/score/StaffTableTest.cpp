/*
 * Tests the edits of CStaffTable, a view that keeps up to 36 staff entries and their count in a
 * byte image. A typical test fills the table, makes one edit and compares columns, or the whole
 * image when the edit must be refused. Inserting and removing also repair the group flags of the
 * neighbouring staves, which is what the flag tables check. The view holds no entries of its own,
 * so clearing the image between cases empties the table.
 */
#include "model/score/StaffTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/score/StaffTypeTable.h"
#include "tests/model/score/StaffTableSamples.h"

namespace lyr {
namespace {

using test::FillStaves;
using test::FlagsOf;
using test::InstrumentsOf;
using test::NumbersOf;
using test::PartsOf;
using Flags = std::vector<std::uint16_t>;

// GoogleTest builds a new fixture for each test, so each one starts from a zeroed image.
class StaffTableTest : public ::testing::Test {
protected:
    StaffTableImage image{};
    CStaffTable table{image};
};

TEST_F(StaffTableTest, AppendToAnEmptyTableGivesTheDefaultEntry) {
    // Leftovers in the slot: only the part number and the bits outside the three kinds survive.
    table.SetKind(0, 3);
    table.SetPartNumber(0, 9);
    table.SetStaffType(0, 5);
    table.SetInstruments(0, 7);
    table.SetDistance(0, 1);
    table.SetGroupFlags(0, 0xFFFF);

    // With no staff above to copy from, Append resets the entry itself. Clearing 0x777, the three
    // bits of each kind, turns 0xFFFF into 0xF888.
    EXPECT_EQ(table.Append(12, 1), 0);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Distance(0), 100);
    EXPECT_EQ(table.StaffType(0), 0);
    EXPECT_EQ(table.Kind(0), 0);
    EXPECT_EQ(InstrumentsOf(table), std::vector<int>{0});
    EXPECT_EQ(table.Instrument(0, 3), 0);
    EXPECT_EQ(table.GroupFlags(0), 0xF888);
    EXPECT_EQ(table.EntryNumber(0), 12);
    EXPECT_EQ(table.PartNumber(0), 9);
}

// Each of the three low hex digits of a flag word is one group kind: 1 marks a member, 2 the staff
// that opens the group and 4 the one that closes it. So 0x003, 0x001, 0x005 is a group of three,
// 0x007 a group of one, and 0x033 opens two kinds at once. The append test does not read index.
struct GroupCase {
    const char* what;
    Flags before;
    int index;
    Flags after;
};

TEST_F(StaffTableTest, AppendMovesTheEndOfEveryGroupToTheNewStaff) {
    // The old last staff loses its closing bits and the new one is a copy without the opening
    // bits: 0x007 splits into 0x003 and 0x005. In the last row 0x8555 becomes 0x8111, and the copy
    // takes over 0x8000 as well.
    const GroupCase cases[] = {
        {"a kind-1 pair grows to three", {0x030, 0x050}, 0, {0x030, 0x010, 0x050}},
        {"a one-staff group becomes a pair", {0x007}, 0, {0x003, 0x005}},
        {"bits outside the kinds stay", {0x007, 0x8555}, 0, {0x007, 0x8111, 0x8555}},
    };
    for (const GroupCase& c : cases) {
        image = {};
        FillStaves(table, c.before);
        const int n = static_cast<int>(c.before.size());
        EXPECT_EQ(table.Append(20, 0), n) << c.what;
        EXPECT_EQ(FlagsOf(table), c.after) << c.what;
        EXPECT_EQ(table.EntryNumber(n), 20) << c.what;
        EXPECT_EQ(table.Instrument(n, 0), n - 1) << c.what;
    }
}

TEST_F(StaffTableTest, AppendCopiesTheDistanceAboveOnlyWhenAsked) {
    FillStaves(table, {7, 7, 7});  // distances 100, 110, 120
    // The new staff copies 120 from the old last one, which then takes 110 from the staff above
    // it.
    table.Append(3, 1);
    EXPECT_EQ(table.Distance(2), 110);
    EXPECT_EQ(table.Distance(3), 120);  // the new last staff keeps the gap to the next system

    image = {};
    FillStaves(table, {7, 7, 7});
    table.Append(3, 0);
    EXPECT_EQ(table.Distance(2), 120);
    EXPECT_EQ(table.Distance(3), 120);
}

TEST_F(StaffTableTest, AFullTableRefusesEveryInsertAndStaysAsItWas) {
    FillStaves(table, Flags(36, 0x001));
    const StaffTableImage before = image;
    StaffTableImage otherImage{};
    CStaffTable other(otherImage);
    FillStaves(other, {7});

    // The other table does show part 0, so InsertPartFrom fails only for lack of room. It reports
    // refusal as 0, where the other inserts return -1.
    EXPECT_EQ(table.Append(1, 1), -1);
    EXPECT_EQ(table.InsertAt(0, 1), -1);
    EXPECT_EQ(table.InsertAt(36, 1), -1);
    EXPECT_EQ(table.InsertCopy(0, 0, other), -1);
    EXPECT_EQ(table.InsertPartFrom(0, other, other, 0), 0);
    EXPECT_EQ(image, before);
}

TEST_F(StaffTableTest, InsertAtJoinsTheNewStaffToTheGroupsAroundIt) {
    // The staff above loses its closing bits and the staff below its opening bits, so 0x007, 0x007
    // becomes 0x003, 0x001, 0x005. Bits outside the kinds come from the staff that stood at the
    // index: 0x4005 gives 0x4001.
    const GroupCase cases[] = {
        // The new first staff opens what the old first opened; the old one no longer does.
        {"at 0 of three", {0x007, 0x007, 0x007}, 0, {0x003, 0x005, 0x007, 0x007}},
        {"inside a family", {0x033, 0x055}, 1, {0x033, 0x011, 0x055}},
        {"between two groups: they become one", {0x007, 0x007}, 1, {0x003, 0x001, 0x005}},
        {"bits outside the kinds stay", {0x8003, 0x4005}, 1, {0x8003, 0x4001, 0x4005}},
    };
    for (const GroupCase& c : cases) {
        image = {};
        FillStaves(table, c.before);
        EXPECT_EQ(table.InsertAt(c.index, 9), c.index) << c.what;
        EXPECT_EQ(FlagsOf(table), c.after) << c.what;
    }
}

TEST_F(StaffTableTest, InsertAtMovesTheStavesUpAndTakesDistanceAndPartFromAbove) {
    FillStaves(table, {7, 7, 7});
    EXPECT_EQ(table.InsertAt(0, 9), 0);
    // Only the new staff gets the number passed in; the moved ones keep theirs, unlike after
    // RemoveAt.
    EXPECT_EQ(NumbersOf(table), (std::vector<int>{9, 0, 1, 2}));
    EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(table.Distance(0), 100);

    image = {};
    FillStaves(table, {0x033, 0x011, 0x055});
    EXPECT_EQ(table.InsertAt(2, 9), 2);
    EXPECT_EQ(NumbersOf(table), (std::vector<int>{0, 1, 9, 2}));
    EXPECT_EQ(PartsOf(table), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(table.Distance(2), 110);
    EXPECT_EQ(table.Instrument(2, 0), 2);  // the old staff's content is the starting point
}

TEST_F(StaffTableTest, InsertAtPastTheCountAppendsAndANegativeIndexIsRefused) {
    FillStaves(table, {0x003, 0x005});
    EXPECT_EQ(table.InsertAt(2, 9), 2);
    // Index 30 is cut back to the count, so the result, not the argument, tells where the staff
    // went.
    EXPECT_EQ(table.InsertAt(30, 8), 3);
    EXPECT_EQ(NumbersOf(table), (std::vector<int>{0, 1, 9, 8}));
    EXPECT_EQ(FlagsOf(table), (Flags{0x003, 0x001, 0x001, 0x005}));

    const StaffTableImage before = image;
    EXPECT_EQ(table.InsertAt(-1, 9), -1);
    EXPECT_EQ(image, before);
}

TEST_F(StaffTableTest, InsertCopyPlacesAnExactCopy) {
    StaffTableImage otherImage{};
    CStaffTable other(otherImage);
    FillStaves(other, {0x007, 0x8303});
    other.SetPartNumber(1, 17);
    other.SetKind(1, 1);
    FillStaves(table, {0x003, 0x005});

    // The arguments are the target index, the source index and the source table. Group flags are
    // copied as they are and the neighbours are not repaired, so 0x8303 ends up between 0x003 and
    // 0x005.
    EXPECT_EQ(table.InsertCopy(1, 1, other), 1);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_TRUE(std::equal(other.EntryBytes(1).begin(), other.EntryBytes(1).end(), table.EntryBytes(1).begin()));
    EXPECT_EQ(FlagsOf(table), (Flags{0x003, 0x8303, 0x005}));

    // Past the count the copy is appended at the count.
    EXPECT_EQ(table.InsertCopy(10, 0, other), 3);
    EXPECT_TRUE(std::equal(other.EntryBytes(0).begin(), other.EntryBytes(0).end(), table.EntryBytes(3).begin()));

    const StaffTableImage before = image;
    EXPECT_EQ(table.InsertCopy(0, 36, other), -1);
    EXPECT_EQ(table.InsertCopy(0, -1, other), -1);
    EXPECT_EQ(table.InsertCopy(-1, 0, other), -1);
    EXPECT_EQ(image, before);
}

TEST_F(StaffTableTest, InsertCopyWithinOneTableCopiesTheEntryAsItWasBeforeTheMove) {
    FillStaves(table, {0x007, 0x007, 0x007});
    // Making room moves staff 2 to slot 3 and staff 1 into slot 2. Reading the source after that
    // would put instrument 1 in front instead of 2.
    EXPECT_EQ(table.InsertCopy(0, 2, table), 0);
    EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(StaffTableTest, RemoveAtNumbersTheRestByTheirIndex) {
    FillStaves(table, {7, 7, 7});
    EXPECT_EQ(table.RemoveAt(1), 1);
    EXPECT_EQ(NumbersOf(table), (std::vector<int>{0, 1}));
    EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{0, 2}));
    EXPECT_EQ(PartsOf(table), (std::vector<int>{0, 2}));  // part numbers are not touched

    const StaffTableImage before = image;
    EXPECT_EQ(table.RemoveAt(2), -1);
    EXPECT_EQ(table.RemoveAt(-1), -1);
    EXPECT_EQ(image, before);
}

TEST_F(StaffTableTest, RemoveAtKeepsEveryGroupOpenedAndClosed) {
    // A removed staff hands its opening bits to the next staff and its closing bits to the
    // previous one, but only for kinds in which that neighbour is a member. In the organ row 0x303
    // opens two kinds, so 0x501 gains 0x202 and becomes 0x703. A neighbour of 0x000 gains nothing.
    const GroupCase cases[] = {
        {"first of a pair", {0x003, 0x005}, 0, {0x007}},
        {"last of a pair", {0x003, 0x005}, 1, {0x007}},
        {"first of a family", {0x033, 0x011, 0x055}, 0, {0x033, 0x055}},
        {"last of a family", {0x033, 0x011, 0x055}, 2, {0x033, 0x055}},
        {"inside a family", {0x033, 0x011, 0x055}, 1, {0x033, 0x055}},
        {"a group of its own", {0x007, 0x003, 0x005}, 0, {0x003, 0x005}},
        {"each kind on its own (organ manuals)", {0x303, 0x501, 0x005}, 0, {0x703, 0x005}},
        {"bits outside the kinds stay", {0x800B, 0x8005}, 0, {0x8007}},
        {"a neighbour outside the group is left alone", {0x003, 0x000}, 0, {0x000}},
    };
    for (const GroupCase& c : cases) {
        image = {};
        FillStaves(table, c.before);
        EXPECT_EQ(table.RemoveAt(c.index), c.index) << c.what;
        EXPECT_EQ(FlagsOf(table), c.after) << c.what;
    }
}

TEST_F(StaffTableTest, PartNumbersFollowInsertedAndRemovedParts) {
    struct Case {
        const char* what;
        void (*edit)(const CStaffTable&);
        std::vector<int> parts;
    };
    // Insertion raises part 2 and everything above it. Removal lowers only the parts above 2, so 3
    // becomes 2 beside the existing 2. ShiftPartsAbove leaves part 2 itself alone.
    const Case cases[] = {
        {"inserted at 2", [](const CStaffTable& t) { t.RenumberVoices(2, 1); }, {0, 1, 3, 4}},
        {"removed 2", [](const CStaffTable& t) { t.RenumberVoices(2, 0); }, {0, 1, 2, 2}},
        {"shift above 2", [](const CStaffTable& t) { t.ShiftPartsAbove(2); }, {0, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        image = {};
        FillStaves(table, {7, 7, 7, 7});
        c.edit(table);
        EXPECT_EQ(PartsOf(table), c.parts) << c.what;
    }
    image = {};
    FillStaves(table, {7, 7, 7});
    table.SetPartNumber(2, 1);
    // Two staves now show part 1, and FindPart returns the first.
    EXPECT_EQ(table.FindPart(1), 1);
    EXPECT_EQ(table.FindPart(2), -1);
}

TEST_F(StaffTableTest, InsertPartFromTakesTheFirstSourceShowingThePart) {
    StaffTableImage aImage{}, bImage{};
    CStaffTable a(aImage), b(bImage);
    FillStaves(a, {7});
    a.SetPartNumber(0, 5);
    a.SetInstruments(0, 50);
    FillStaves(b, {7, 7});
    b.SetInstruments(1, 60);

    FillStaves(table, {7, 7, 7});
    // Success is 1 here, not the index. ASSERT stops the test on failure, since the columns below
    // would then mean nothing.
    ASSERT_EQ(table.InsertPartFrom(1, a, b, 1), 1);
    EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{0, 60, 1, 2}));  // a has no part 1: b's
    // The copy keeps part 1; the old part 1 and everything above move up.
    EXPECT_EQ(PartsOf(table), (std::vector<int>{0, 1, 2, 3}));

    image = {};
    FillStaves(table, {7, 7});
    ASSERT_EQ(table.InsertPartFrom(2, a, b, 5), 1);
    EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{0, 1, 50}));
    EXPECT_EQ(PartsOf(table), (std::vector<int>{0, 1, 5}));
}

TEST_F(StaffTableTest, InsertPartFromWithinOneTableCopiesBeforeTheMove) {
    FillStaves(table, {7, 7, 7});
    ASSERT_EQ(table.InsertPartFrom(0, table, table, 2), 1);
    EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{2, 0, 1, 2}));
    // The old part 2 moves up to 3 while the copy keeps 2, so the part number stays unique.
    EXPECT_EQ(PartsOf(table), (std::vector<int>{2, 0, 1, 3}));
}

TEST_F(StaffTableTest, InsertPartFromRefusesWithoutChangingAnything) {
    StaffTableImage aImage{};
    CStaffTable a(aImage);
    FillStaves(a, {7});
    FillStaves(table, {7, 7});
    const StaffTableImage before = image;
    EXPECT_EQ(table.InsertPartFrom(-1, a, a, 0), 0);
    // The count is 2, so index 2 would still append, but 3 is refused; InsertAt and InsertCopy
    // would cut it back instead.
    EXPECT_EQ(table.InsertPartFrom(3, a, a, 0), 0);
    EXPECT_EQ(table.InsertPartFrom(0, a, a, 4), 0);  // no source shows part 4
    // Both sources must be bound to an image: the call fails even though the first one shows part
    // 0.
    EXPECT_EQ(table.InsertPartFrom(0, a, CStaffTable{}, 0), 0);
    EXPECT_EQ(table.InsertPartFrom(0, CStaffTable{}, a, 0), 0);
    EXPECT_EQ(image, before);
    EXPECT_EQ(CStaffTable{}.InsertPartFrom(0, a, a, 0), 0);
}

TEST_F(StaffTableTest, TotalHeightAddsStaffSizesAndDistances) {
    StaffTypeTableImage typesImage{};
    CStaffTypeTable types(typesImage);
    // The two types get indexes 0 and 1 in the order they are added, and the staves refer to them
    // by index.
    types.FindOrAdd(5, 100, 0);
    types.FindOrAdd(5, 70, 0);
    FillStaves(table, {7, 7, 7});  // distances 100, 110, 120
    table.SetStaffType(1, 1);
    EXPECT_EQ(table.TotalHeight(types, 0), 100 + 100 + 110 + 70 + 120 + 100);
    // A second argument of 1 leaves out the last staff's distance, here 120, so the total drops
    // from 600 to 480.
    EXPECT_EQ(table.TotalHeight(types, 1), 100 + 100 + 110 + 70 + 100);
    EXPECT_EQ(table.TotalHeight(CStaffTypeTable{}, 0), 0);
    image = {};
    EXPECT_EQ(table.TotalHeight(types, 1), 0);
}

TEST_F(StaffTableTest, ADamagedCountIsKeptWithinTheTable) {
    // The count is a signed 16-bit value, low byte first: 0xFF, 0x7F reads as 32767 and is cut to
    // 36, so Append sees a full table.
    image[layout::stafftable::kCount] = 0xFF;
    image[layout::stafftable::kCount + 1] = 0x7F;
    EXPECT_EQ(table.Count(), 36);
    EXPECT_EQ(table.Append(0, 1), -1);
    image[layout::stafftable::kCount + 1] = 0xFF;  // -1
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.RemoveAt(0), -1);
    // Append starts from the corrected count of 0 and stores 1, which replaces the damaged value.
    EXPECT_EQ(table.Append(0, 1), 0);
    EXPECT_EQ(table.Count(), 1);
}

}  // namespace
}  // namespace lyr
