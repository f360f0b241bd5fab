#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {

HookSlot<MidiSequencerHooks>& MidiSequencerSlot() {
    static MidiSequencerHooks silent;
    static HookSlot<MidiSequencerHooks> slot(&silent);
    return slot;
}

}  // namespace lyr
