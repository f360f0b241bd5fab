#pragma once
// The program's MIDI dialogs behind the MIDI document's dialog seam
// (MidiDialogSlot): each Run member runs its dialog over the main window on
// the command's fields.

#include "midi/document/MidiDialogs.h"

namespace lyr {

class ProgramMidiDialogs : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind kind) override;
    bool RunVelocityDuration(CMidDoc& document, VelocityDurationFields& fields) override;
    bool RunPlayRange(CMidDoc& document, PlayRangeFields& fields) override;
    bool RunProgramChange(CMidDoc& document, ProgramChangeFields& fields) override;
};

ProgramMidiDialogs& ProgramMidiDialogSet();

}  // namespace lyr
