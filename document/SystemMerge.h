#pragma once
// Merging a system with its previous or next system, for a system that the
// recognition split in two: the neighbour's staves become staves of the
// current system (joining the neighbouring part or as new parts), their
// content is copied in measure by measure with horizontal positions rescaled
// to the current system's measures, and the neighbour is deleted. Both
// systems must have the same number of barlines. The Re-link Parts dialog's
// "Merge with" calls these.

#include <cstdint>
#include <span>

namespace lyr {

class CEMFDoc;
class CEMFScore;

void MergeWithPreviousSystem(CEMFDoc& doc);
void MergeWithNextSystem(CEMFDoc& doc);

// The row's current staff and the same staff of the previous (next) system
// have the same, non-zero number of barlines; otherwise a message says so
// (none when there is no such system or staff). Every row is put back.
bool CheckBarlinesWithPrevious(CEMFDoc& doc, int row);
bool CheckBarlinesWithNext(CEMFDoc& doc, int row);

// The "barl" records of the row's current staff.
int CountBarlines(CEMFScore& score, int row);
// The measure of the row's staff holding x (staff-relative): its start (the
// last boundary with a box at or before x) goes to `start`; answers its
// width, up to the next barline or the system end, within the staff's width.
int MeasureExtent(CEMFScore& score, int row, int x, int* start);

// Copies the content of the source row's staff into the destination row's
// staff measure by measure (they are to have the same number of measures).
void MergeStaffContent(CEMFScore& score, int dstRow, int srcRow);

// Moves one copied record from a measure at srcStart, srcWidth wide, into a
// measure at dstStart, dstWidth wide: x goes to dstStart + (x - srcStart) *
// dstWidth / srcWidth; spanners map their right edge too, other boxed
// records keep their width, slurs and ties map their control points, the
// box-less spanner ends their x.
void MapRecordX(std::span<std::uint8_t> record, int srcWidth, int srcStart, int dstWidth, int dstStart);

}  // namespace lyr
