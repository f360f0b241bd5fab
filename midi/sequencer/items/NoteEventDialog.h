#pragma once
// The Note Event dialog that a double-click on a note bar opens. It belongs
// to the MIDI views; the note items reach it through this seam. The dialog
// takes the note's values, and answers whether the user chose OK (the
// fields then hold the new values). Until the dialog is built the fallback
// cancels; tests install a scripted fake.

#include <cstdint>

#include "platform/core/HookSlot.h"

namespace lyr {

class CMidiEvent;

struct NoteEventFields {
    int track = 127;
    const CMidiEvent* note = nullptr;  // the note-on
    int velocity = 0;
    int pitch = 0;
    int channel = 0;  // the channel slot, 0 to 15
    std::int32_t start = 0;     // absolute tick
    std::int32_t duration = 0;  // to the end of the tie chain

    bool operator==(const NoteEventFields&) const = default;
};

class NoteEventDialog {
public:
    virtual ~NoteEventDialog() = default;
    virtual bool Run(NoteEventFields& /*fields*/) { return false; }
};

HookSlot<NoteEventDialog>& NoteEventDialogSlot();
inline NoteEventDialog& NoteEventDialogCalls() { return *NoteEventDialogSlot().Get(); }

class ScopedNoteEventDialog : public ScopedHook<NoteEventDialog> {
public:
    explicit ScopedNoteEventDialog(NoteEventDialog* dialog) : ScopedHook(NoteEventDialogSlot(), dialog) {}
};

}  // namespace lyr
