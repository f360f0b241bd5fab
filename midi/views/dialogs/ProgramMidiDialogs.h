#pragma once
// The program's MIDI document dialogs behind the MIDI document's dialog seam
// (MidiDialogSlot): each Run member fills its dialog from the command's
// fields, runs it over the main window and hands the choice back on OK.
// HasDialog answers for the dialogs built here.

#include "midi/document/MidiDialogs.h"

namespace lyr {

class ProgramMidiDialogs : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind kind) override;
    bool RunFileSettings(CMidDoc& document, FileSettingsFields& fields) override;
    bool RunTrackProperties(CMidDoc& document, TrackPropertiesFields& fields) override;
    bool RunSelect(CMidDoc& document, SelectFields& fields) override;
    bool RunMeasureSettings(CMidDoc& document, MeasureSettingsFields& fields) override;
    bool RunVelocityDuration(CMidDoc& document, VelocityDurationFields& fields) override;
    bool RunPlayRange(CMidDoc& document, PlayRangeFields& fields) override;
    bool RunProgramChange(CMidDoc& document, ProgramChangeFields& fields) override;
    bool RunPasteSpecial(CMidDoc& document, PasteSpecialFields& fields) override;
};

ProgramMidiDialogs& ProgramMidiDialogSet();

}  // namespace lyr
