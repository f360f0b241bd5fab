#pragma once
// The clefs and key signatures a system starts with when it is made from a
// staff template: one clef code per staff and, for some ensembles, the key
// of transposing instruments.

#include <cstdint>
#include <span>

namespace lyr {

class CEMFScore;

inline constexpr int kStaffTemplateCount = 17;
// Template 14 (a custom system) gives every staff the first staff's clef and no key.
inline constexpr int kCustomStaffTemplate = 14;

// The clef codes of template `t`, one per staff; empty outside 0..16.
std::span<const std::uint16_t> StaffTemplateClefs(int t);
// The key values of template `t` (0 none; 0x1000 | n: n sharps, 0x0100 | n
// flats), as many as clefs; empty outside 0..16.
std::span<const std::uint16_t> StaffTemplateKeys(int t);

// Gives the staves of row 0's system the clefs (and keys) of template `t`:
// on each staff a clef at one line spacing from its left (20 on a one-line
// staff), laid out, and the key right of it. 1; 0, changing nothing, for a
// template number outside 0..16 (the number comes from settings and files).
int ApplyStaffTemplate(CEMFScore& score, int t);

}  // namespace lyr
