#pragma once
// The ornaments of a note (mordents, turns, tremolos and trills): the note
// the plain emission made, played as its ornament asks.

#include "midi/playback/render/ChordEmission.h"
#include "midi/playback/render/ScoreNotes.h"

namespace lyr {

// The note of the chord with the ornament code (the voice's ornament byte
// with the stem's ornament flags). Ornaments are not expanded yet: the
// note sounds as written, as its main note.
int ScoreMidi_EmitOrnaments(const ScoreMidiContext& ctx, const ChordEmission& chord, int ornament,
                            const ScoreNote& note);

}  // namespace lyr
