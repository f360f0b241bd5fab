#pragma once
// Tie queries over one cursor row's staff, through the stem handles: how far
// the ties starting there reach, and the tie marks checked against their
// partners.

namespace lyr {

class CEMFScore;

// Over the single-note stems of the row's staff that start a tie (mark
// 0x80), the smallest reach their tie's end has: 256 in the same system,
// 128 in the next system, 64 on the next page. 0 when no tie starts there
// or none finds its end.
int MinTieReach(CEMFScore& score, int row);
// Checks every stem of the row's staff that carries a tie mark against its
// partner and clears the marks that have none; the number of stems checked.
int RemoveRowTieChains(CEMFScore& score, int row);

}  // namespace lyr
