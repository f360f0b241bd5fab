#pragma once
// Re-linking the staves of a system to other parts of its score part: the
// staves keep their order and everything but their part, and take the parts
// the user ticked, top to bottom in part order. With "following systems" the
// later systems of the score part whose staves were linked like this one's
// are re-linked too.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/score/StaffTable.h"

namespace lyr {

class CEMFScore;

inline constexpr const char* kCheckMorePartsText = "You cannot change number of parts in system.\nPlease check %1 part(s).";
inline constexpr const char* kUncheckPartsText = "You cannot change number of parts in system.\nPlease uncheck %1 part(s).";

// Why `ticked` parts cannot be linked to `staves` staves, with the
// difference; empty when the counts agree.
std::string RelinkCountMessage(int ticked, int staves);

// The indices of the ticked parts in increasing order.
std::vector<int> ChosenParts(std::span<const bool> ticked);

// Entry k of `table` takes part number `chosen[k]` and that part's four voice
// templates from `partStaves` (the part table's staff entries); its drum
// flag, entry number, staff type, spacing and group flags stay. False, and
// nothing changed, when the counts differ or a part is out of range.
bool RelinkStaffTable(const CStaffTable& table, std::span<const int> chosen, const CStaffTable& partStaves);

// Whether `table` has as many entries as `reference` and, entry by entry,
// the same part numbers.
bool LinkedAlike(const CStaffTable& table, const CStaffTable& reference);

// What the Re-link Parts dialog applies.
struct RelinkChoice {
    std::span<const std::uint8_t> partTable;    // the dialog's copy of the score part's table area
    std::span<const std::uint8_t> instruments;  // the dialog's copy of the instrument table
    std::span<const std::uint8_t> systemTable;  // the system's staff table as the dialog loaded it
    std::vector<int> chosen;                    // the ticked parts, increasing
    bool following = false;                     // also the later systems linked alike
};

// Applies the choice to `work` (a work copy, row 0 on the system): the part
// and instrument tables written, the system re-linked and, with `following`,
// every later system of the score part (page after page) linked like the
// loaded table; then the part groups made consistent. Row 0 stays where it
// was. The number of systems re-linked, or -1 when the tables do not fit the
// score (nothing is changed then).
int ApplyRelink(CEMFScore& work, const RelinkChoice& choice);

}  // namespace lyr
