#pragma once
// The staff and ledger line positions beside a stem, from which the head
// search lays out its tries.

#include "platform/core/Geometry.h"

namespace lyr {

class CStaveParams;
struct StaveSample;

inline constexpr int kLinePositions = 32;

// The line positions within the band (rows top … bottom, both included): the
// five staff lines where `lines` puts them at the stem, and above and below
// them the ledger lines found in the band's row profile or, where none is,
// the positions one spacing on. At most `capacity` positions in ascending y
// into `positions`; `topStep` the step of the first (138 the first ledger
// line above, 126 the first below). Every found ledger line outside the
// beams' rows (`beams` top … bottom) widens `ledgers`; answers their number.
int ScanLinePositions(const RECT& band, const StaveSample& lines, int* positions, int& count, int& topStep,
                      RECT& ledgers, int capacity, const RECT& beams, CStaveParams& params);

// The ledger lines of a head without a stem at `step` off the staff, in its
// box (page pixels), between the head and the staff, `lines` the staff's lines
// at the head: the line positions whose row runs past the head on both sides.
// A ledger line is wider than its head; the foot of a letter's bowl (the "a"
// of a tempo word over the staff) ends with the letter.
int CountLedgerLinesBesideHead(int step, const RECT& box, const StaveSample& lines, CStaveParams& params);

}  // namespace lyr
