#pragma once
// The barlines of a system whose staves a structure command changed.

namespace lyr {

class CEMFScore;

// Aligns the barlines of row 0's system and lays them out again over its
// present staves. The layout runs from the first staff that has barlines:
// each barline lays out its copies on every staff, and a staff just
// inserted may have none of its own. Row 0 stays where it is.
void RelayoutSystemBarlines(CEMFScore& score);

}  // namespace lyr
