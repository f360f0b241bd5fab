#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {
namespace {

MidiSequencerHooks g_silentHooks;
MidiSequencerHooks* g_pHooks = nullptr;

}  // namespace

MidiSequencerHooks* SetMidiSequencerHooks(MidiSequencerHooks* hooks) {
    MidiSequencerHooks* previous = g_pHooks;
    g_pHooks = hooks;
    return previous;
}

MidiSequencerHooks& MidiCalls() { return g_pHooks ? *g_pHooks : g_silentHooks; }

}  // namespace lyr
