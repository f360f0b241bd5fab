#pragma once
// A collected and timed measure of a staff turned into events of its part
// track: the measure's old events go, its length is settled with the event
// builder, and position by position its marks, the notes of every stem and
// the chords' lyrics follow; what the rendering learnt is written back into
// the staff's records (the measure's length and time signature at its
// barline, the chords' times, the notes' velocities, the stems' voices and
// beams).

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Emits the measure of the work area collected from the staff block of the
// row; the neighbour's area (or null) is the measure whose positions were
// carried in. 1. The beam records are written last and may insert records:
// `work.recordsChanged` then asks for the measure to be rendered again, and
// the staff block must be looked up afresh.
int ScoreMidi_EmitMeasure(const ScoreMidiContext& ctx, int row, std::span<std::uint8_t> staffBlock,
                          ScoreMidiWork& work, ScoreMidiWork* neighbour);

// The effective time signature as a barline keeps it: numerator × 256 +
// denominator (0 for an exponent of 0).
int BarlineSignatureWord(int numerator, int exponent);

}  // namespace lyr
