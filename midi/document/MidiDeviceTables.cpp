#include "midi/document/MidiDeviceTables.h"

#include "midi/document/MidiDocumentSeams.h"
#include "platform/midi/MidiOutputs.h"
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
    tables.outputSettings.resize(tables.outputs.size());
    for (std::size_t i = 0; i < tables.outputs.size(); ++i) tables.outputSettings[i].m_deviceName = tables.outputs[i];
    // Only eight devices of each kind can be enabled.
    tables.inputMask = static_cast<std::uint8_t>(GetProfileInt("Midi Devs", "InpDevs", 1) & 0xFF);
    tables.outputMask = static_cast<std::uint8_t>(GetProfileInt("Midi Devs", "OutDevs", 1) & 0xFF);
}

const MidiDeviceTables& GetMidiDeviceTables() { return Tables(); }

MidiDeviceTables& MutableMidiDeviceTables() { return Tables(); }

const CMidiOutDeviceSettings& MidiDeviceTables::SlotSettings(int slot) const {
    static const CMidiOutDeviceSettings none;
    if (outputSettings.empty()) return none;
    const bool inside = slot >= 0 && static_cast<std::size_t>(slot) < outputSettings.size();
    return outputSettings[inside ? static_cast<std::size_t>(slot) : 0];
}

}  // namespace lyr
