#pragma once
// The rhythm error check over a whole score: from where the score's check
// position stands, staff by staff and measure by measure, to the first
// measure whose voices do not fill its time signature. The walk moves
// cursor row 3 only and puts it back.

#include "model/score/ErrorCheckPosition.h"
#include "tools/check/MeasureCheck.h"

namespace lyr {

class CEMFScore;

// True when the position's score part, page, system and staff all exist.
bool ErrorCheckPositionExists(CEMFScore& score, const ErrorCheckPosition& position);

// The time signature in force where the position's system starts: the last
// one on the first staff of the nearest earlier system that has one, 4/4
// when none has (or the position no longer exists).
MeterFraction ErrorCheckStartingMeter(CEMFScore& score, const ErrorCheckPosition& position);

// Walks on from the position (a position that no longer exists, after the
// score was restructured, starts again at the score's start). False at a
// faulty measure: the position stands on it, highlighted with its page
// rectangle, and `fault` says what is wrong. True when the rest of the score
// is right.
bool FindNextRhythmError(CEMFScore& score, ErrorCheckPosition& position, MeasureFault& fault);

}  // namespace lyr
