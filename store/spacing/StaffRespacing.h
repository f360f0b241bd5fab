#pragma once
// Moving the records of cursor row 0's staff horizontally instead of laying
// the page out again: a map of positions, linear on each side of a split,
// with records kept in place and a gap, and its callers (a wider staff, room
// behind a clef).
//
// Positions are staff-relative: box left plus anchor word.

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// What EmfRespaceStaff maps. Positions from x0 to x1 go to y0 to y1; with
// `at` given (not -1) a gap of extra + 2 x unit opens at that x and the part
// left of `split` is compressed to make room for it. Up to four kept record
// offsets (-1 for none) are not mapped; with `shiftKept` they move left
// together afterwards.
struct RespaceMap {
    std::array<int, 4> keep{-1, -1, -1, -1};
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    int split = -1;
    int at = -1;
    int extra = 0;
    int unit = 0;
    bool shiftKept = false;
};

// Moves the records of row 0's staff by the map. Nothing changes when the
// map's range is empty (x1 0 for a plain map, x1 = x0 or `at` 0 otherwise).
// Spanner ends follow their starts; ties between two remembered notes are
// shaped again; no record is ever moved past the staff's right edge.
void EmfRespaceStaff(ScoreData data, const RespaceMap& map);

// Row 0's staff has just grown wider by `growth`: every position p becomes
// p x W / (W - growth) (W the new width), a barline at the old end goes to
// the new end and the system end moves by the growth; the staff-start clef
// and the signatures behind it stay. The result of seeking the row's
// current record again.
int EmfSpaceStaffFrom(ScoreData data, int growth);

// After the record at row 0's current record (a clef, or a key signature)
// was laid out: moves it clear of the element before it, and compresses the
// rest of its measure when it now runs into the element after it. The result
// of seeking that record again.
int EmfMakeRoomForClef(ScoreData data);

// Row 0's staff has just grown taller by `change`: every record is scaled
// vertically by the new height over the old one, ties shaped again.
void EmfScaleStaffHeight(ScoreData data, int change);

// The page point of the row's current note on its current stem, where ties attach.
bool EmfNotePoint(ScoreData data, int row, POINT& point);

// Maps the horizontal values of a tie or slur record (box left, box right,
// the four control x) by the map's two sides: left of `split` multiplied by
// `left`, from `split` on anchored at (x1, y1) by `right`; a side whose
// factor is not above 0.001 leaves its values. A left edge before x0 and a
// right edge past x1 stay.
void EmfStretchSpanX(std::span<std::uint8_t> record, int x0, int x1, int split, int y1, double left, double right);

}  // namespace lyr
