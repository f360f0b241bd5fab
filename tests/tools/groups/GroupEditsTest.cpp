/*
 * Checks the edits made to staff groups, each working on a table with one 16-bit flag word per
 * row. Barlines use the lowest hex digit, brackets the next and braces the third; in each digit 1
 * marks a member, 2 a start and 4 an end. A group therefore reads 3, 1, 5 from top to bottom, and
 * 7 is a group of one. The remaining bits belong to other features and must come through
 * unchanged. Each check fills the table, runs one edit and compares all the words.
 */
#include "tools/groups/GroupEdits.h"

#include <gtest/gtest.h>

#include <vector>

namespace lyr {
namespace {

std::vector<std::uint16_t> FlagsOf(const CStaffTable& table) {
    std::vector<std::uint16_t> flags;
    for (int i = 0; i < table.Count(); ++i) flags.push_back(table.GroupFlags(i));
    return flags;
}

class GroupEditsTest : public ::testing::Test {
protected:
    void Fill(const std::vector<std::uint16_t>& flags) {
        table.SetCount(static_cast<int>(flags.size()));
        for (std::size_t i = 0; i < flags.size(); ++i) table.SetGroupFlags(static_cast<int>(i), flags[i]);
    }
    // The image comes before the table because the table is constructed from it.
    StaffTableImage image{};
    CStaffTable table{image};
};

TEST_F(GroupEditsTest, SetSelectionMakesOneGroupOfTheChosenRowsOnly) {
    struct Case {
        const char* what;
        GroupField field;
        std::vector<int> rows;
        std::vector<std::uint16_t> after;
    };
    const std::vector<std::uint16_t> before{0x8001, 0x0110, 0x0800, 0x0000};
    const Case cases[] = {
        {"rows 0 and 2 of brackets: row 1 between them keeps its value", GroupField::Bracket, {0, 2}, {0x8031, 0x0110, 0x0850, 0x0000}},
        {"three rows of braces", GroupField::Brace, {1, 2, 3}, {0x8001, 0x0310, 0x0900, 0x0500}},
        {"one row is a group of one", GroupField::Barline, {3}, {0x8001, 0x0110, 0x0800, 0x0007}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is filled again for each case, since the edit before has changed it.
        Fill(before);
        ApplyGroupToSelection(table, c.field, c.rows);
        EXPECT_EQ(FlagsOf(table), c.after);
    }
}

// The brace digit of row 0 goes from 7 to 0, while row 1 keeps its 5: clearing does not repair the
// neighbouring rows.
TEST_F(GroupEditsTest, ClearingTouchesOnlyTheFieldOfTheChosenRows) {
    Fill({0x8777, 0x0555});
    ClearGroupField(table, GroupField::Brace, std::vector<int>{0});
    EXPECT_EQ(FlagsOf(table), (std::vector<std::uint16_t>{0x8077, 0x0555}));
}

// In 0x8246 the digits 6, 4 and 2 lack the member bit, so all three are dropped and only 0x8000
// remains. In 0x0135 each digit is odd and stays.
TEST_F(GroupEditsTest, OpeningDropsFieldsWithoutTheirMemberBit) {
    Fill({0x8246, 0x0135});
    DropNonMemberFields(table);
    EXPECT_EQ(FlagsOf(table), (std::vector<std::uint16_t>{0x8000, 0x0135}));
}

// Every row ends up in a group and the last row closes its own. In 3, 1, 3, 5 the new start at row
// 2 turns the 1 above it into 5.
TEST_F(GroupEditsTest, EveryPartEndsInABarlineGroup) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> before, after;
    };
    const Case cases[] = {
        {"ungrouped parts join one group, the last closes it", {0x0, 0x0}, {0x3, 0x5}},
        {"a part below an open group joins it", {0x3, 0x0, 0x0}, {0x3, 0x1, 0x5}},
        {"a new start closes the open group above", {0x3, 0x1, 0x3, 0x5}, {0x3, 0x5, 0x3, 0x5}},
        {"a part below a closed group starts a new one", {0x7, 0x0}, {0x7, 0x7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.before);
        CompleteBarlineGroups(table);
        EXPECT_EQ(FlagsOf(table), c.after);
    }
}

TEST_F(GroupEditsTest, BarlinesRunThroughEachBracketOrBraceGroupAndBreakBetween) {
    // A bracket of two parts, a grand staff, then two ungrouped parts.
    Fill({0x0030, 0x0050, 0x0300, 0x0500, 0x8000, 0x0000});
    // The barline digit copies the shape of the bracket or brace, so 0x0030 becomes 0x0033. The
    // two ungrouped rows at the end share a barline group of their own, 3 and 5.
    BarlinesFromBrackets(table);
    EXPECT_EQ(FlagsOf(table), (std::vector<std::uint16_t>{0x0033, 0x0055, 0x0303, 0x0505, 0x8003, 0x0005}));

    // Two bracket groups one after the other break at the second start.
    Fill({0x0030, 0x0050, 0x0030, 0x0050});
    BarlinesFromBrackets(table);
    EXPECT_EQ(FlagsOf(table), (std::vector<std::uint16_t>{0x0033, 0x0055, 0x0033, 0x0055}));
}

}  // namespace
}  // namespace lyr
