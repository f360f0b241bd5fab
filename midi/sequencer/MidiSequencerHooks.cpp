/*
 * Routes an object's undo recording into the document's undo list, answering null without one, and
 * keeps the slot that MidiCalls reads its hooks from.
 */
#include "midi/sequencer/MidiSequencerHooks.h"

#include "midi/sequencer/MidUndoList.h"

namespace lyr {

CMidiObject* MidiSequencerHooks::RecordUndo(MidiUndoKind kind, CMidiObject& object) {
    CMidUndoList* list = DocumentUndoList();
    return list ? RecordIntoUndoList(kind, object, *list) : nullptr;
}

HookSlot<MidiSequencerHooks>& MidiSequencerSlot() {
    static MidiSequencerHooks silent;
    static HookSlot<MidiSequencerHooks> slot(&silent);
    return slot;
}

}  // namespace lyr
