#pragma once
// The dialogs of the MIDI document's device commands: Midi devices (which
// inputs and outputs are enabled), INSTRUMENT SETTINGS (the output slots'
// naming systems, drum sets and drum channels) and METRONOME SETTINGS (the
// metronome's switches and sounds while recording). The program's MIDI dialogs
// install them; without them every dialog is cancelled and `Has` answers
// false, so that their commands stay disabled.

#include <cstdint>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"
#include "platform/core/HookSlot.h"

namespace lyr {

// The metronome as its dialog edits it: the switches, the count-in
// measures, and the two clicks' volumes and keys on an output port's
// channel (0 to 15).
struct MetronomeFields {
    bool metronomeOn = false;
    bool primaryOn = false;
    bool secondaryOn = false;
    bool synchroOn = false;
    bool stepOn = false;
    int leadIn = 0;
    int primaryVolume = 0;
    int secondaryVolume = 0;
    int channel = 0;
    int port = 0;
    int primaryKey = 0;
    int secondaryKey = 0;
};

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
    // True on OK with the fields chosen.
    virtual bool MetronomeSettings(MetronomeFields& /*fields*/) { return false; }
};

HookSlot<MidiDeviceDialogs>& MidiDeviceDialogSlot();
inline MidiDeviceDialogs& MidiDeviceDialog() { return *MidiDeviceDialogSlot().Get(); }

}  // namespace lyr
