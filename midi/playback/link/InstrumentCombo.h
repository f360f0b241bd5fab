#pragma once
// The instrument picker score playback offers a score window, made by a
// factory the MIDI dialogs install; without one no picker is made and the
// caller shows none.

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CWnd;
class LinkedMidiDoc;

class InstrumentComboFactory {
public:
    virtual ~InstrumentComboFactory() = default;
    // A picker of the document's instruments as a child of `parent`, in the
    // parent's font; null when none was made.
    virtual CWnd* Make(LinkedMidiDoc& /*doc*/, CWnd& /*parent*/) { return nullptr; }
};

HookSlot<InstrumentComboFactory>& InstrumentComboSlot();

// The picker for the current MIDI document (the score's, looked up when
// none is current); null without a document or a picker.
CWnd* CreateInstrumentCombo(ScoreHeader header, ScoreData data, CWnd& parent);

}  // namespace lyr
