#pragma once
// A part of a score part takes the name its MIDI track was given.

#include <string_view>

#include "midi/playback/render/ScoreMidiContext.h"

namespace lyr {

// Replaces the name the part shows (its own, or its instrument's when it
// takes the name from one) with `name`, cut to the name field less one
// character and ended by a zero; the rest of the field is cleared. The row
// ends where it started. 1; 0 while synchronisation is off, or when the score
// part or part does not exist.
int ScoreMidi_RenamePart(const ScoreMidiContext& ctx, int row, int scorePart, int part, std::string_view name);

}  // namespace lyr
