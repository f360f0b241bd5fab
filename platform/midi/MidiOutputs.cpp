/*
 * Builds the list of outputs, where an output's index is its bit number in an output mask, and the
 * lists of device names. OutputDeviceNames has to keep the order of OpenDefaultOutputs, the
 * synthesizer first and then the ports, or a name would stand for another slot's bit.
 */
#include "platform/midi/MidiOutputs.h"

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/DeferredOutput.h"
#include "platform/midi/FluidSynthOutput.h"

namespace lyr {

std::vector<std::shared_ptr<MidiOutput>> OpenDefaultOutputs() {
    std::vector<std::shared_ptr<MidiOutput>> outputs;
    // Loading the SoundFont takes a few hundred milliseconds: in the background.
    outputs.push_back(std::make_shared<DeferredOutput>(FluidSynthOutput::kName, []() -> std::unique_ptr<MidiOutput> {
        auto synth = std::make_unique<FluidSynthOutput>(FluidSynthOutput::Mode::Live);
        if (!synth->IsOpen()) return nullptr;
        return synth;
    }));
    auto sequencer = std::make_shared<AlsaSequencer>();
    for (const AlsaSequencer::Port& port : sequencer->OutputPorts()) {
        auto output = std::make_shared<AlsaOutput>(sequencer, port);
        if (output->IsOpen()) {
            outputs.push_back(std::move(output));
        } else {
            // The null output holds the slot: with ports A, B and C, when B fails, C is still slot
            // 3, mask bit 1 << 3.
            outputs.push_back(std::make_shared<NullOutput>());
        }
    }
    return outputs;
}

std::vector<std::string> OutputDeviceNames() {
    std::vector<std::string> names{FluidSynthOutput::kName};
    const AlsaSequencer sequencer;
    for (const AlsaSequencer::Port& port : sequencer.OutputPorts()) names.push_back(port.name);
    return names;
}

std::vector<std::string> InputDeviceNames() {
    std::vector<std::string> names;
    const AlsaSequencer sequencer;
    for (const AlsaSequencer::Port& port : sequencer.InputPorts()) names.push_back(port.name);
    return names;
}

}  // namespace lyr
