/*
 * Keeps one process-wide set of MIDI device tables, created on first use, and hands it out
 * read-only or writable. Loading asks the document seams for the device names, by default those of
 * the real-time module, then fits the settings to the output slots and reads the enabled masks
 * from the profile. The volume sender works from the same tables, so it has nothing to send until
 * they are loaded.
 */
#include "midi/document/MidiDeviceTables.h"

#include <algorithm>

#include "midi/document/MidiDocumentSeams.h"
#include "platform/midi/MidiOutputs.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerEvent.h"
#include "platform/ui/Profile.h"

namespace lyr {
namespace {

MidiDeviceTables& Tables() {
    static MidiDeviceTables tables;
    return tables;
}

}  // namespace

std::vector<std::string> MidiDocumentSeams::OutputDevices() {
    std::vector<std::string> names = OutputDeviceNames();
    if (!names.empty()) names.erase(names.begin());  // the module's synthesizer: slot 0 here
    return names;
}

std::vector<std::string> MidiDocumentSeams::InputDevices() { return InputDeviceNames(); }

void LoadMidiDeviceTables() {
    MidiDeviceTables& tables = Tables();
    tables.inputs = MidiDocumentCalls().InputDevices();
    if (tables.inputs.size() > MidiDeviceTables::kMaxDevices) tables.inputs.resize(MidiDeviceTables::kMaxDevices);
    tables.outputs = {"Built-in synthesizer"};
    for (std::string& name : MidiDocumentCalls().OutputDevices()) {
        if (tables.outputs.size() == MidiDeviceTables::kMaxDevices) break;
        tables.outputs.push_back(std::move(name));
    }
    // Settings stay with the slot number, not with the device name: a device that moves to another
    // slot takes over what was stored there.
    tables.outputSettings.resize(tables.outputs.size());
    for (std::size_t i = 0; i < tables.outputs.size(); ++i) tables.outputSettings[i].m_deviceName = tables.outputs[i];
    // Only eight devices of each kind can be enabled.
    tables.inputMask = static_cast<std::uint8_t>(GetProfileInt("Midi Devs", "InpDevs", 1) & 0xFF);
    tables.outputMask = static_cast<std::uint8_t>(GetProfileInt("Midi Devs", "OutDevs", 1) & 0xFF);
}

void SendOutputVolumes() {
    const MidiDeviceTables& tables = Tables();
    const std::size_t count = std::min(tables.outputSettings.size(), std::size_t{8});
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        // A mask of 5 sends slots 0 and 2 only. The mask has eight bits, hence the limit of eight
        // above.
        if ((tables.outputMask >> slot & 1u) == 0) continue;
        const auto& bytes = tables.outputSettings[slot].m_deviceBytes;
        const std::uint8_t general = std::max(bytes[0], bytes[1]);
        // The command fills the top byte, the slot starts at bit 12 and the percent sits in the
        // low bits: slot 2 at 100 gives 0x2064 below the command.
        const auto word = [slot](std::uint8_t command, std::uint8_t percent) {
            return std::uint32_t{command} << 24 | slot << 12 | percent;
        };
        MidiMessage(word(timer_word::kLeftVolume, bytes[0]), 0);
        MidiMessage(word(timer_word::kRightVolume, bytes[1]), 0);
        MidiMessage(word(timer_word::kGeneralVolume, general), 0);
    }
}

const MidiDeviceTables& GetMidiDeviceTables() { return Tables(); }

MidiDeviceTables& MutableMidiDeviceTables() { return Tables(); }

const CMidiOutDeviceSettings& MidiDeviceTables::SlotSettings(int slot) const {
    // Static, because the caller gets a reference that must outlive the call.
    static const CMidiOutDeviceSettings none;
    if (outputSettings.empty()) return none;
    const bool inside = slot >= 0 && static_cast<std::size_t>(slot) < outputSettings.size();
    return outputSettings[inside ? static_cast<std::size_t>(slot) : 0];
}

}  // namespace lyr
