#pragma once
// Whole records of a cursor row's staff for the layout routines of notation
// editing. A record is handed out only when its length byte keeps it inside
// the stream's used bytes; spans stay valid until the next edit that can
// move the staff block.

#include <cstdint>
#include <functional>
#include <span>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "platform/core/Geometry.h"
#include "store/records/StaffStream.h"

namespace lyr {

class CEMFScore;

// The stream of the row's staff (selects the score's context); an empty
// view when the row holds no staff.
StaffStreamView RowStream(CEMFScore& score, int row);
// The whole record at `offset` of the row's staff, or an empty span.
RecordSpan RowRecord(CEMFScore& score, int row, int offset);
// The tag of that record, 0 when there is none.
std::uint32_t RowTag(CEMFScore& score, int row, int offset);

// The chord, stem and note a record of the row's staff belongs to: the
// last of each standing before it (a chord forgets the stem and note before
// it, a stem the note); -1 for none.
struct RecordOwners {
    int chord = -1;
    int stem = -1;
    int note = -1;
};
RecordOwners OwnersOf(CEMFScore& score, int row, int offset);

// Puts the row on every staff of a scope in order and calls `visit`: 32 the
// whole score, 64 the row's score part, 128 its page, 256 its system (the
// row must stand at least that deep); with `firstStaffOnly` the first staff
// of each system only. The row is left where the walk ends.
inline constexpr int kWalkScore = 32;
inline constexpr int kWalkPart = 64;
inline constexpr int kWalkPage = 128;
inline constexpr int kWalkSystem = 256;
void WalkStaves(CEMFScore& score, int row, int scope, bool firstStaffOnly, const std::function<void()>& visit);

// A record's box as a RECT, and the box written back.
RECT BoxRect(RecordBytes record);
inline void SetBox(RecordSpan record, const RECT& box) { SetRecordBox(record, box); }

// The rectangles meet (edges included).
bool RectsMeet(const RECT& a, const RECT& b);
// Moves a rectangle vertically by dy.
inline void MoveRectY(RECT& r, int dy) {
    r.top += dy;
    r.bottom += dy;
}

}  // namespace lyr
