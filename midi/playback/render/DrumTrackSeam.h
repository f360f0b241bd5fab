#pragma once
// The drum track of a full rendering: once a score's parts are rendered,
// the score's automatic drum track is added to its linked MIDI document.
// The drum plan belongs to the score document, so the program installs the
// call that finds it and plays it (midi/playback/drums); without it a
// rendering makes no drum track.

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

using DrumTrackFunction = void(ScoreHeader header, ScoreData data);
HookSlot<DrumTrackFunction>& DrumTrackSlot();

}  // namespace lyr
