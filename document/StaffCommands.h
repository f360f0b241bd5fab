#pragma once
// Edit > Staff > Insert Above, Insert Below and Remove: a staff added to or
// taken from row 0's system through its staff table, on a work copy. A new
// staff joins the neighbouring part when that part has no staff beside it,
// else a new part is made in the score part's part table (the part numbers of
// every system of the score part move up to make room). The new staff takes
// its start signatures from the staff it was inserted beside.

namespace lyr {

class CEMFDoc;

namespace cmd {
inline constexpr int kInsertStaffAbove = 32917;
inline constexpr int kInsertStaffBelow = 32919;
inline constexpr int kRemoveStaff = 32921;
}  // namespace cmd

// 0 when row 0 has no staff table, else 1 (the work copy was made or not).
int InsertStaffAbove(CEMFDoc& doc);
int InsertStaffBelow(CEMFDoc& doc);
int RemoveStaff(CEMFDoc& doc);

// Update handlers: inserts while row 0's system has fewer than 36 staves,
// Remove while it has more than one.
bool CanInsertStaff(CEMFDoc& doc);
bool CanRemoveStaff(CEMFDoc& doc);

}  // namespace lyr
