#pragma once
// Where the step-time keys move the position of step recording: a beat or
// a measure back or forward over the song's measures, and the step length
// each length key chooses.

#include <cstdint>

#include "platform/ui/WinDefs.h"

namespace lyr {

class CMeasureTable;

// The step length as a fraction of a whole note.
struct StepFraction {
    int numerator;
    int denominator;
};

// The fraction of a length key (310 to 322); {0, 0} for another command.
StepFraction StepFractionOf(UINT command);

// The position after a move key (324 to 327) from `position`; `position`
// itself when no measure holds it or the command is not a move.
std::int32_t StepMoveTarget(const CMeasureTable& measures, UINT command, std::int32_t position);

}  // namespace lyr
