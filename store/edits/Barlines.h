#pragma once
// Barline records ("barl") as columns: one barline at the same x on every
// staff of cursor row 0's system, each with an anchor event in the score's
// MIDI rendering keyed by the id the barline keeps.
//
// Points are page coordinates packed x low, y high. Results hold a record
// offset in the low 16 bits, 0xFFFF on failure. A failed operation changes
// nothing. Row 3 is scratch.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Kinds where playback repeats from, and jumps back from.
bool IsRepeatStartBarline(int kind);
bool IsRepeatEndBarline(int kind);

// Inserts a column of `kind` at the point, which must lie inside the system
// rectangle, where every staff has an element at or right of its x. The
// system's measures are numbered again, the later ones owed
// (EmfNumberMeasuresFrom); the offset on row 0's staff (the row stands on it).
int EmfInsertBarlineAtPoint(ScoreData data, std::int32_t point, int kind);
// The column whose barline holds the point (relative to row 0's staff, the
// same on every staff) gets `kind`.
int EmfSetBarlineKindAtPoint(ScoreData data, std::int32_t point, int kind);
// Deletes that column with its anchor events; row 0's current offset.
int EmfDeleteBarlineAtPoint(ScoreData data, std::int32_t point);

// Row 0's system: barlines of the first staff closer than 2 snap distances
// collapse into one column; then, column by column, mode 0 rebuilds every
// column at the x of the first staff that has a barline there (its anchors
// renewed), mode 1 only sets the vertical extents from the staff table's
// gaps and join bits. A column that cannot go in again (a staff rectangle
// not laid out yet, a staff that cannot grow) keeps its barlines as they
// were, with new anchor events. 1, or 0xFFFF when row 0 holds no system.
int EmfAlignSystemBarlines(ScoreData data, int mode);
// EmfAlignSystemBarlines over every system of the scope (16 every score
// part, 32 or 64 row 0's score part, 128 row 0's system), then the score
// part's measures are numbered again. 1, or 0xFFFF when row 0 does not
// reach the scope.
int EmfAlignBarlinesInScope(ScoreData data, int scope, int mode);

}  // namespace lyr
