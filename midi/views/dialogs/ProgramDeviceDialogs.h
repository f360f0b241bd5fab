#pragma once
// The program's dialogs of the MIDI document's device commands: Midi
// devices, INSTRUMENT SETTINGS and METRONOME SETTINGS.

#include "midi/document/MidiDeviceDialogs.h"

namespace lyr {

class ProgramDeviceDialogs : public MidiDeviceDialogs {
public:
    bool Has() override { return true; }
    bool MidiDevices(std::uint32_t& inputMask, std::uint32_t& outputMask) override;
    bool InstrumentSettings(std::vector<CMidiOutDeviceSettings>& slots, int slot, int set) override;
    bool MetronomeSettings(MetronomeFields& fields) override;
};

ProgramDeviceDialogs& ProgramMidiDeviceDialogs();

}  // namespace lyr
