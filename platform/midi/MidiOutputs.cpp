#include "platform/midi/MidiOutputs.h"

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/FluidSynthOutput.h"

namespace lyr {

std::vector<std::shared_ptr<MidiOutput>> OpenDefaultOutputs() {
    std::vector<std::shared_ptr<MidiOutput>> outputs;
    auto synth = std::make_shared<FluidSynthOutput>(FluidSynthOutput::Mode::Live);
    if (synth->IsOpen()) {
        outputs.push_back(std::move(synth));
    } else {
        outputs.push_back(std::make_shared<NullOutput>());
    }
    auto sequencer = std::make_shared<AlsaSequencer>();
    for (const AlsaSequencer::Port& port : sequencer->OutputPorts()) {
        auto output = std::make_shared<AlsaOutput>(sequencer, port);
        if (output->IsOpen()) {
            outputs.push_back(std::move(output));
        } else {
            outputs.push_back(std::make_shared<NullOutput>());
        }
    }
    return outputs;
}

std::vector<std::string> OutputDeviceNames() {
    std::vector<std::string> names{"General MIDI synthesizer"};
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
