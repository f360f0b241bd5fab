#pragma once
// Accidentals on single notes at a point of cursor row 0's staff. An
// accidental is a byte of the note record (128 sharp, 192 double sharp, 32
// flat, 48 double flat, 8 natural, each with 4 added when shown in
// parentheses). A note is found by the staff step of the point and by the
// side of its stem the point lies on.
//
// Results: 1 on success; 0xFFFF when the set finds no chord at the point or
// the stem is a multi-measure rest; 0 for every other failure. The staff's
// MIDI rendering is brought up to date from the note.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The field asked for: both name bits 2-7 of the note's accidental byte
// (byte 12); the byte before it (the tie marks) is never written.
inline constexpr int kAccidentalField = 1;
inline constexpr int kAccidentalFieldBefore = 2;

int EmfSetNoteAccidentalAtPoint(ScoreData data, std::int32_t point, int field, int value);
int EmfClearNoteAccidentalAtPoint(ScoreData data, std::int32_t point, int field);

// The first note of the row's current stem whose step byte is the step of
// the page point, when the point lies on that note's side of the stem (left
// of the stem's x, plus one staff space for an up stem, for a head on the
// left); the row's current note. The note offset, or 0xFFFF.
int EmfFindNoteAtPoint(ScoreData data, int row, std::int32_t point);

}  // namespace lyr
