#pragma once
// The tempo curve's points of a rendered measure become tempo events: the
// score's tempo buffer derives the staff's marks and spans again for the
// measure and answers its points one by one.

#include "midi/playback/render/ScoreMidiWork.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The measure `work` describes on the staff of `row`: its first point, for a
// range from measure 1, the tempo at the start of the song; the others
// tempo events between its anchors at their offsets. Nothing without an
// active tempo buffer, for a measure without a number, or for the short
// measure a system opens with before its first barline.
void ScoreMidi_EmitMeasureTempo(ScoreHeader header, ScoreData data, int row, const ScoreMidiWork& work);

}  // namespace lyr
