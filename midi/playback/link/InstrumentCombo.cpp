/*
 * Makes the instrument picker through an installable factory, starting with one that makes none.
 */
#include "midi/playback/link/InstrumentCombo.h"

#include "midi/playback/link/MidiLinkTable.h"

namespace lyr {

HookSlot<InstrumentComboFactory>& InstrumentComboSlot() {
    // Static like the slot that points to it, so Get() has a factory before one is installed.
    static InstrumentComboFactory none;
    static HookSlot<InstrumentComboFactory> slot(&none);
    return slot;
}

CWnd* CreateInstrumentCombo(ScoreHeader header, ScoreData data, CWnd& parent) {
    LinkedMidiDoc* doc = MidiLink_Current();
    if (!doc) doc = MidiLink_Find(header, data);
    return doc ? InstrumentComboSlot().Get()->Make(*doc, parent) : nullptr;
}

}  // namespace lyr
