#pragma once
// Wide groups of ink under the page's first staff (words, numbers, wide
// marks) collected into the page driver's rectangle list, unless a group is
// a note column hanging on ledger lines. The ledger lines are fitted into a
// table of 25 line positions: 10 … 14 the staff lines, 0 … 9 the positions
// above line 1 (9 the nearest), 15 … 24 those below line 5 (15 the nearest).

#include <array>
#include <cstdint>

#include "recognition/localizer/StaveParams.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct MeasureZoneSet;
struct StaveContext;

inline constexpr int kLedgerPositions = 25;
using LedgerTable = std::array<int, kLedgerPositions>;

// One measure's zone below (`below` 1) or above (0) the staff; the groups go
// into the rectangle list of transfer buffer 3, profiles into buffer 4.
void CollectGroupsBelowStaff(int below, const MeasureZoneSet& zones, const StaveContext& context,
                             TransferBuffers& buffers);

// 1 when ledger lines were fitted for the box: word 0 of the table then
// holds the first position in use and word 24 the last. A box reaching
// beyond the table's last position is bounded there; one lying wholly
// beyond it answers 0.
int FitLedgerTable(const StaveContext& context, const CShortRect& box, std::uint16_t* profile, LedgerTable& table);
// The length of the line found at a position (within `window`, which it
// narrows to the black around the box's middle column); negative, less a
// bonus, for a line standing out from its surroundings; 0 for none.
int MeasureLedgerAt(const AnalysisPage& runs, CShortRect& window, const CShortRect& box, std::uint16_t* profile,
                    const LedgerTable& table, int position, int lineDistance);
// Puts the position onto the line found near it and re-spaces the positions
// beyond; the new last (below the staff) or first (above) valid position,
// negative when there is no line.
int RefineLedgerAt(const AnalysisPage& runs, LedgerTable& table, int position, int length, int lineDistance,
                   std::uint16_t* profile, const CShortRect& window);

}  // namespace lyr
