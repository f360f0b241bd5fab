#pragma once
// Selection kept in the score itself: bit 0 of every record's flag byte, the
// marks in the first byte of the staff (0x80 holds selected records), system
// (0x80 selected whole, 0x40 a staff holds selected records) and page (0x40)
// blocks, and the score object's count of the items the last selection took.
// Clearing visits only pages and systems with their 0x40 marks, so every
// operation here that selects sets them.
//
// A rubber band in the view: ClearSelection when the old selection goes,
// then RectSpansSystems chooses between SelectSystemsInRect and
// SelectRecordsInRect; the view repaints the union of the rectangles they
// return. Rectangles are page coordinates; record boxes are relative to
// their staff's origin. Records whose tag ends in '~' or '^' have no box and
// are never taken by a rectangle.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// The voice filter's "every voice".
inline constexpr int kAllVoices = 4;

// Deselects the row's score part: the part mark, every selected record of
// the marked pages and systems, the marks themselves; the selection count
// becomes 0. 0 when the row has no score part (out untouched); else 1 + the
// records deselected that have a box and are no chord, and *out (when given)
// the page rectangle to repaint.
int ClearSelection(CEMFScore& score, int row, RECT* out);
// Deselects the records of the row's current staff; the block marks stay.
// 1 + the records deselected that have a box and are no chord.
int ClearRowSelection(CEMFScore& score, int row, RECT* out);

// 1 when the rectangle is to select whole systems of the row's page: it
// meets two of them, or reaches past a system's left, top and bottom.
int RectSpansSystems(CEMFScore& score, int row, const RECT* rect);
// Selects every system of the row's page the rectangle meets; the rectangle
// becomes the union of their rectangles. 1.
int SelectSystemsInRect(CEMFScore& score, int row, RECT* rect);
// Selects the records the rectangle meets (edges included) in the first
// system of the row's page that yields any: line symbols and pedals with
// their whole group (unless `plain`), stems of `voice` (kAllVoices: any) with
// their chord. Stems of other voices are counted but stay unselected. The
// items taken + 1; the rectangle becomes the area to repaint.
int SelectRecordsInRect(CEMFScore& score, int row, RECT* rect, std::uint8_t plain, int voice);

// Selects the symbol under a page point of cursor row 0's staff (the hit
// test's choice): a spanner mark or pedal line with its whole group, a stem
// with its chord, a chord with its first stem. The staff, system, page and
// score part are marked as holding a selection. 1 when the symbol was not
// selected before, 0 when it was, -1 when no symbol is there; *out (when
// given) the symbol's page rectangle.
int SelectSymbolAt(CEMFScore& score, int x, int y, RECT* out);

// Selects or deselects the stem under a page point of cursor row 0's staff
// with its chord. The stem's offset, or -1 when no stem is there;
// *nowSelected (when given) 1 when it became selected.
int ToggleStemSelectionAt(CEMFScore& score, int x, int y, std::uint8_t* nowSelected);
// The selected stems of cursor row 0's staff.
int CountSelectedStems(CEMFScore& score);
// Selects every stem of each chord that has a selected stem, over cursor row
// 0's score part: the chords completed, or 0x7FFFFFFF when a system is
// selected whole. Row 0 ends where it was.
int SelectChordsOfSelectedStems(CEMFScore& score);

}  // namespace lyr
