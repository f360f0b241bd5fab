#pragma once
// Services over the current MIDI document (no score needed): note preview,
// pause and resume, and its score.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A preview note on the lowest output device the current document plays
// to; 0 (nothing sounds) without a current document.
int MidiStartNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity);
void MidiStopNote(std::uint8_t channel, std::uint8_t key);
// Pauses the current document's recording and playback where they run
// unpaused; 1 when something was paused.
int MidiPauseCurrent();
// Resumes them where paused; 1 when something resumed.
int MidiResumeCurrent();
// Whether the current document plays or records.
int MidiIsCurrentRunning();
// The score the current document renders; null without one.
ScoreData MidiCurrentScoreData();

}  // namespace lyr
