/*
 * Holds the recorder factory slot, which starts with a fallback whose recorder does nothing.
 */
#include "midi/sequencer/MidiRecording.h"

namespace lyr {
namespace {

std::unique_ptr<MidiRecording> NoRecorder(MidiPlayerHost& /*document*/, CMidiPlayer& /*player*/) {
    return std::make_unique<MidiRecording>();
}

}  // namespace

HookSlot<MidiRecorderFactory>& MidiRecorderSlot() {
    // Built on the first call, so it is ready whenever it is asked for.
    static HookSlot<MidiRecorderFactory> slot(&NoRecorder);
    return slot;
}

}  // namespace lyr
