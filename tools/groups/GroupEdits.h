#pragma once
// The edits the Bracketing dialog makes on its copy of a score part's table.
// Rows are entry indices; every edit keeps the bits of the other groupings
// and of other features.

#include <span>

#include "model/score/StaffTable.h"
#include "tools/groups/GroupFlags.h"

namespace lyr {

// Clears every field whose member bit is clear, as the dialog opens.
void DropNonMemberFields(const CStaffTable& table);
// The rows (ascending) become one group of the field: the first its start,
// the last its end, those between members; one row alone a group of one.
// Rows left out keep their value, also between chosen ones.
void ApplyGroupToSelection(const CStaffTable& table, GroupField field, std::span<const int> rows);
// The field of the rows becomes 0.
void ClearGroupField(const CStaffTable& table, GroupField field, std::span<const int> rows);
// Every part ends in a barline group: a part without one joins an open group
// just above it or starts its own, and the last part closes its group.
void CompleteBarlineGroups(const CStaffTable& table);
// Barline groups that run through each bracket or brace group and through
// each run of ungrouped parts, breaking between them.
void BarlinesFromBrackets(const CStaffTable& table);

}  // namespace lyr
