#pragma once
// The zones around a staff in which the per-measure tests look: above the
// staff, on it and below it, bounded by the measure's barlines (or the
// staff's ends) and by the staff lines of this staff and its neighbours.

namespace lyr {

struct BarlineSlot;
struct MeasureZoneSet;
struct PageStaveTable;
struct StaveContext;
struct StaveSample;

// Measure a lies between barline entries a − 1 and a of the staff's row.
// Fills the three zones; 0 when the measure would start within a line
// spacing of the staff's right end.
int SetupMeasureZone(int measure, StaveContext& context, StaveSample* lines, MeasureZoneSet& zones,
                     const BarlineSlot& barlines);
// The same over the whole staff; answers 1.
int SetupStaffZones(StaveContext& context, StaveSample* lines, MeasureZoneSet& zones);

// Moves y to the nearest staff line or ledger position of the table's
// current stave at x (line distances above line 1 and below line 5);
// `index` counts the positions with the staff lines at 10 … 14. True when y
// lay within a quarter of a line distance of it.
bool SnapToLinePosition(const PageStaveTable& staves, int x, int& y, int& index);

}  // namespace lyr
