#pragma once
// Barline and signature operations of the score object that change records
// and keep the layout in step: the barlines at both ends of a staff, the
// barlines of a range laid out again, a key or time signature column laid
// out across a system, and the alternative-ending tools.

#include "store/records/ToolIds.h"

namespace lyr {

class CEMFScore;

// Repaint answer of an edit that changed the whole view.
inline constexpr int kRepaintAll = 4;

// A single barline at the left edge and one at the right edge (less a
// drawing unit) of row 0's staff, on every staff of the system, each laid
// out. Row 0 is put back. 1.
int AddStaffEndBarlines(CEMFScore& score);
// Every barline of row 0's staff laid out, in stream order. 1.
int RelayoutStaffBarlines(CEMFScore& score);
// Above 64: row 0's staff; 16: the first staff of every system of every
// score part; otherwise (32, 64) those of row 0's score part. Row 0 is put back. 1.
int RelayoutBarlinesInLevel(CEMFScore& score, int level);
// The key (time) signature at the offset of row 0's staff laid out at its x
// on every staff of the system that has one with the same identifier; the
// offset, -1 when it is negative.
int RelayoutKeySignatureColumn(CEMFScore& score, int offset);
int RelayoutTimeSignatureColumn(CEMFScore& score, int offset);

// The start or end ending tool pressed at a page point in the current edit
// mode: endings added (Insert, Change; the Repeats dialog asks the count),
// removed (Delete by Group) or nothing. kRepaintAll when the barline
// changed, else 0. A start ending on the last barline of a system is
// refused with a message.
int EndingToolClick(CEMFScore& score, int tool, int x, int y);

}  // namespace lyr
