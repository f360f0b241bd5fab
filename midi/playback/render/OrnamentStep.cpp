#include "midi/playback/render/OrnamentStep.h"

namespace lyr {

int ScoreMidi_EmitOrnaments(const ScoreMidiContext& ctx, const ChordEmission& chord, int /*ornament*/,
                            const ScoreNote& note) {
    return ScoreMidi_AddNote(ctx.header, ctx.data, chord.scorePart, chord.part, chord.opening, chord.closing, note);
}

}  // namespace lyr
