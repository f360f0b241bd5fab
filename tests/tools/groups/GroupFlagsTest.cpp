/*
 * Checks the functions that repair group flags and those that carry them from a score part's staff
 * table to a system's table. Each flag word holds a hex digit for barlines, one for brackets and
 * one for braces, built from 1 for member, 2 for start and 4 for end. Repair makes starts and ends
 * agree with the neighbouring rows, while copying also allows for parts that the system leaves
 * out. In both, the bits outside these three groupings must stay as they were.
 */
#include "tools/groups/GroupFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace lyr {
namespace {

// A table image whose entries carry the given flag words; entry i shows part
// `parts[i]` (its own index when no parts are given).
struct Table {
    // The part numbers matter for a system's table, whose rows may skip parts; a score part's
    // table simply counts up from 0.
    explicit Table(const std::vector<std::uint16_t>& flags, const std::vector<int>& parts = {}) {
        table.SetCount(static_cast<int>(flags.size()));
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const int index = static_cast<int>(i);
            table.SetPartNumber(index, parts.empty() ? index : parts[i]);
            table.SetGroupFlags(index, flags[i]);
        }
    }
    std::vector<std::uint16_t> Flags() const {
        std::vector<std::uint16_t> flags;
        for (int i = 0; i < table.Count(); ++i) flags.push_back(table.GroupFlags(i));
        return flags;
    }
    StaffTableImage image{};
    CStaffTable table{image};
};

void ExpectOtherBitsKept(const std::vector<std::uint16_t>& before, const std::vector<std::uint16_t>& after) {
    // The sizes are checked first because the loop indexes both lists. A failed ASSERT leaves only
    // this helper, not the calling test.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i] & kOtherGroupBits, after[i] & kOtherGroupBits) << "entry " << i;
}

// Barlines and brackets differ at the last row: an open barline group is closed there and an open
// bracket is not. The row 0xF899 shows both, as its last word becomes 0xF89D, with barline 5 but
// bracket still 1.
TEST(GroupFlagsTest, NormalisingMakesEveryRunConsistent) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> in;
        std::vector<std::uint16_t> out;
        // One pass does not settle every table: 5, 1, 5 becomes 7, 1, 5 and only the next pass
        // opens the second group.
        int passes = 1;
    };
    const Case cases[] = {
        {"a bracket run 1,1,0 is opened and closed", {0x010, 0x010, 0x000}, {0x030, 0x050, 0x000}},
        {"an end-only entry becomes a group of one in one pass", {0x050, 0x010, 0x050}, {0x070, 0x010, 0x050}},
        {"and a second pass opens the run after it", {0x050, 0x010, 0x050}, {0x070, 0x030, 0x050}, 2},
        {"a run still open at the last part stays open", {0x030, 0x010}, {0x030, 0x010}},
        {"a bracket starting on a brace member starts the brace there", {0x300, 0x130, 0x500}, {0x700, 0x370, 0x500}},
        {"a start inside a run closes the entry before it", {0x030, 0x030, 0x050}, {0x070, 0x030, 0x050}},
        {"the last barline member closes its group", {0x001, 0x001, 0x001}, {0x003, 0x001, 0x005}},
        {"bits of other features stay", {0xF899, 0xF899}, {0xF8BB, 0xF89D}},
        {"a consistent table stays", {0x333, 0x111, 0x555, 0x007}, {0x333, 0x111, 0x555, 0x007}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t(c.in);
        for (int pass = 0; pass < c.passes; ++pass) NormalizeGroupFlags(t.table);
        EXPECT_EQ(t.Flags(), c.out);
        ExpectOtherBitsKept(c.in, t.Flags());
    }
}

// The second argument decides whether anything is written. With 0 the result is the first row that
// needs a change, with 1 the last row changed, and -1 means the runs are consistent. Here rows 1,
// 2 and 4 are wrong, which gives 1 and then 4.
TEST(GroupFlagsTest, TheCheckWithoutApplyNamesTheFirstRowAndWritesNothing) {
    Table t({0x000, 0x010, 0x010, 0x000, 0x050});
    const auto before = t.Flags();
    EXPECT_EQ(CorrectGroupRuns(t.table, 0), 1);
    EXPECT_EQ(t.Flags(), before);
    EXPECT_EQ(CorrectGroupRuns(t.table, 1), 4) << "the last entry changed";
    EXPECT_EQ(t.Flags(), (std::vector<std::uint16_t>{0x000, 0x030, 0x050, 0x000, 0x070}));
    EXPECT_EQ(CorrectGroupRuns(t.table, 0), -1) << "consistent now";

    Table barlines({0x001, 0x001});
    EXPECT_EQ(CorrectGroupRuns(barlines.table, 1), -1) << "barline groups are not its business";
    // The same two rows that passed the check above need work here: both change, so the answers
    // are 0 for the first and 1 for the last.
    EXPECT_EQ(NormalizeBarlineGroups(barlines.table, 0), 0);
    EXPECT_EQ(NormalizeBarlineGroups(barlines.table, 1), 1);
    EXPECT_EQ(barlines.Flags(), (std::vector<std::uint16_t>{0x003, 0x005}));
}

// A staff gathers the marks of its own part and of the parts skipped since the staff above. With
// parts 0, 3, 5 and part 1 left out, the second staff takes the start from part 1 and the end from
// part 2, which makes 7.
TEST(GroupFlagsTest, ASystemTakesTheMarksOfThePartsUpToEachStaffItShows) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> parts;
        std::vector<int> shown;
        std::vector<std::uint16_t> systemBefore;
        std::vector<std::uint16_t> systemAfter;
    };
    const Case cases[] = {
        {"an open group closes on the system", {0x030, 0x010}, {0, 1}, {0, 0}, {0x030, 0x050}},
        {"parts 0 and 2 of 3,1,5", {0x030, 0x010, 0x050}, {0, 2}, {0, 0}, {0x030, 0x050}},
        {"parts 0 and 1 of 3,1,5", {0x030, 0x010, 0x050}, {0, 1}, {0, 0}, {0x030, 0x050}},
        {"a left-out part hands its start on", {0x000, 0x030, 0x050}, {0, 2}, {0, 0}, {0x000, 0x070}},
        {"a staff not after the one before gets nothing", {0x030, 0x050}, {1, 1}, {0, 0}, {0x070, 0x000}},
        {"all three groupings, other bits kept", {0x333, 0x555}, {0, 1}, {0xFFFF, 0xF888}, {0xF888 | 0x333, 0xF888 | 0x555}},
        {"a left-out ungrouped part closes the group above", {0x030, 0x000, 0x000}, {0, 2}, {0, 0}, {0x070, 0x000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table parts(c.parts);
        // The shown parts become the part numbers of the system's rows, which link each staff to
        // its source row.
        Table system(c.systemBefore, c.shown);
        EXPECT_EQ(CopyGroupsToSystem(parts.table, system.table), 1);
        EXPECT_EQ(system.Flags(), c.systemAfter);
        EXPECT_EQ(parts.Flags(), c.parts) << "the score part's table is only read";
    }
}

// Source and target are the same table here, so rows are read while being rewritten. Only the open
// bracket in the last row changes, from 1 to 5; the barline digit 1 in the first row is not turned
// into a start.
TEST(GroupFlagsTest, ATableRewrittenFromItselfKeepsItsBracesAndBarlines) {
    Table t({0x331, 0x515, 0x010});
    EXPECT_EQ(CopyGroupsToSystem(t.table, t.table), 1);
    EXPECT_EQ(t.Flags(), (std::vector<std::uint16_t>{0x331, 0x515, 0x050}));
}

}  // namespace
}  // namespace lyr
