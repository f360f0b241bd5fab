#pragma once
// The dialogs of the MIDI document's device commands: Midi devices (which
// inputs and outputs are enabled) and INSTRUMENT SETTINGS (the output slots'
// naming systems, drum sets and drum channels). The program's MIDI dialogs
// install them; without them every dialog is cancelled and `Has` answers
// false, so that their commands stay disabled.

#include <cstdint>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class MidiDeviceDialogs {
public:
    virtual ~MidiDeviceDialogs() = default;
    virtual bool Has() { return false; }
    // Starts with the masks (bit n: device n); true on OK with the masks chosen.
    virtual bool MidiDevices(std::uint32_t& /*inputMask*/, std::uint32_t& /*outputMask*/) { return false; }
    // Edits the output slots' records, opened on a slot and bank entry (-1:
    // none); true on OK.
    virtual bool InstrumentSettings(std::vector<CMidiOutDeviceSettings>& /*slots*/, int /*slot*/, int /*set*/) {
        return false;
    }
};

HookSlot<MidiDeviceDialogs>& MidiDeviceDialogSlot();
inline MidiDeviceDialogs& MidiDeviceDialog() { return *MidiDeviceDialogSlot().Get(); }

}  // namespace lyr
