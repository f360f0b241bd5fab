/*
 * Keeps one shared slot for the drum track call, starting with a no-op.
 */
#include "midi/playback/render/DrumTrackSeam.h"

namespace lyr {
namespace {

void NoDrumTrack(ScoreHeader, ScoreData) {}

}  // namespace

HookSlot<DrumTrackFunction>& DrumTrackSlot() {
    static HookSlot<DrumTrackFunction> slot(&NoDrumTrack);
    return slot;
}

}  // namespace lyr
