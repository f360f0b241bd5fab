#pragma once
// Glissandi: a stem that starts a glissando sounds nothing by itself; the
// stem that ends it plays every key from the start's to its own, spread
// from the start note's time to its own end, the velocity sliding from the
// start's to its own. The start waits in a table of pending glissandi (one
// per part number and voice) until its end is met, also in a later measure
// or system.

#include <cstdint>

#include "midi/playback/render/ChordEmission.h"

namespace lyr {

inline constexpr int kGlissandoParts = 36;

// Forgets every pending glissando (at the start of a part, page or chain render).
void ScoreMidi_ClearPendingGlissandi();

// The key of the stem's first note, with the fermata's tempo marks of the
// stem; -1 when the stem has no note.
int ScoreMidi_GlissandoKey(const ScoreMidiContext& ctx, const ChordEmission& chord);

// Keeps the stem as the pending start of its part number's and voice's
// glissando; 1, or 0 when it has no note or its part number is out of range.
int ScoreMidi_GlissandoStart(const ScoreMidiContext& ctx, const ChordEmission& chord);

// Plays the glissando the stem ends; 0 when none is pending for its part
// number and voice (the stem is then played as a chord), else the notes added.
int ScoreMidi_GlissandoEnd(const ScoreMidiContext& ctx, const ChordEmission& chord);

}  // namespace lyr
