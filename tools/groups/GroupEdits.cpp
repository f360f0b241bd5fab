/*
 * Rewrites the bracket, brace and barline fields in the flag words of a staff table. Field and
 * SetField read and replace one field of a row and leave the other bits alone. Both barline edits
 * walk down the rows and mark an end on the row above once the next row shows that its group is
 * over, so the order of the walk matters.
 */
#include "tools/groups/GroupEdits.h"

#include <algorithm>

namespace lyr {

namespace {

constexpr std::uint16_t kBracketBraceMembers = 0x110;
// Each start bit lies one above its member bit, so this is the mask above shifted left by one.
constexpr std::uint16_t kBracketBraceStarts = 0x220;

int Field(const CStaffTable& table, int row, GroupField field) { return GroupValue(table.GroupFlags(row), field); }

void SetField(const CStaffTable& table, int row, GroupField field, int value) {
    table.SetGroupFlags(row, WithGroupValue(table.GroupFlags(row), field, value));
}

void AddToField(const CStaffTable& table, int row, GroupField field, int bits) {
    SetField(table, row, field, Field(table, row, field) | bits);
}

bool IsMember(const CStaffTable& table, int row, GroupField field) {
    return (Field(table, row, field) & kGroupMember) != 0;
}

}  // namespace

void DropNonMemberFields(const CStaffTable& table) {
    for (int row = 0; row < table.Count(); ++row)
        for (const GroupField field : {GroupField::Bracket, GroupField::Brace, GroupField::Barline})
            if (!IsMember(table, row, field)) SetField(table, row, field, 0);
}

// Rows 2, 3 and 5 get the values 3, 1 and 5, while a single row gets 7.
void ApplyGroupToSelection(const CStaffTable& table, GroupField field, std::span<const int> rows) {
    const std::size_t count = std::min<std::size_t>(rows.size(), CStaffTable::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        int value = kGroupMember;
        if (i == 0) value |= kGroupStart;
        if (i + 1 == count) value |= kGroupEnd;
        SetField(table, rows[i], field, value);
    }
}

void ClearGroupField(const CStaffTable& table, GroupField field, std::span<const int> rows) {
    for (const int row : rows) SetField(table, row, field, 0);
}

// The fields 3, 0, 3 become 3, 5, 7: the second row joins the open group, the third closes it and
// is itself closed as the last row.
void CompleteBarlineGroups(const CStaffTable& table) {
    constexpr GroupField kBar = GroupField::Barline;
    const int count = table.Count();
    for (int row = 0; row < count; ++row) {
        const int value = Field(table, row, kBar);
        if (value == 0 || value == 1 || value == 5) {
            // The row above has already been completed, so a missing end there means its group is
            // still open.
            const bool starts = row == 0 || !IsMember(table, row - 1, kBar) || (Field(table, row - 1, kBar) & kGroupEnd) != 0;
            AddToField(table, row, kBar, kGroupMember | (starts ? kGroupStart : 0));
        } else if ((value == 3 || value == 7) && row > 0 && IsMember(table, row - 1, kBar)) {
            AddToField(table, row - 1, kBar, kGroupEnd);
        }
    }
    if (count > 0 && IsMember(table, count - 1, kBar)) AddToField(table, count - 1, kBar, kGroupEnd);
}

void BarlinesFromBrackets(const CStaffTable& table) {
    constexpr GroupField kBar = GroupField::Barline;
    const int count = table.Count();
    std::uint16_t groupKey = 0;
    for (int row = 0; row < count; ++row) {
        const std::uint16_t flags = table.GroupFlags(row);
        const std::uint16_t key = flags & kBracketBraceMembers;
        // The start bit separates two neighbouring brackets, whose member bits alone look the
        // same.
        if (row == 0 || key != groupKey || (flags & kBracketBraceStarts) != 0) {
            if (row > 0) AddToField(table, row - 1, kBar, kGroupEnd);
            // Replaces the old barline value, so earlier barline groups are lost. A bracket over
            // two rows followed by two ungrouped rows gives 3, 5, 3, 5.
            SetField(table, row, kBar, kGroupMember | kGroupStart);
            groupKey = key;
        } else {
            SetField(table, row, kBar, kGroupMember);
        }
    }
    if (count > 0) AddToField(table, count - 1, kBar, kGroupEnd);
}

}  // namespace lyr
