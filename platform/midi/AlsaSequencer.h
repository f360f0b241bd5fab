#pragma once
// Our client of the ALSA sequencer: the lists of MIDI ports to play to and
// record from, an output port of ours connected to a device, and an input
// port of ours that devices are connected to. Where the sequencer does not
// exist (no /dev/snd/seq) the client is closed, Error() says so, and the
// lists are empty.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiOutput.h"

struct _snd_seq;

namespace lyr {

class AlsaSequencer {
public:
    struct Port {
        int client = 0;
        int port = 0;
        std::string name;
    };

    explicit AlsaSequencer(const std::string& clientName = "Lyrandelle");
    ~AlsaSequencer();
    AlsaSequencer(const AlsaSequencer&) = delete;
    AlsaSequencer& operator=(const AlsaSequencer&) = delete;

    bool IsOpen() const { return m_seq != nullptr; }
    const std::string& Error() const { return m_error; }
    int ClientId() const;

    // Other clients' ports that take (give) MIDI.
    std::vector<Port> OutputPorts() const;
    std::vector<Port> InputPorts() const;

    // A port of ours sending to the target; -1 when it could not be made.
    int OpenOutput(const Port& target);
    // A port of ours that the source (when given) sends to; -1 when it could
    // not be made.
    int OpenInput(const Port* source);
    // Sends a short message (status in bits 0-7) from our port, at once.
    bool Send(int ourPort, std::uint32_t word);
    // Waits up to the time for input; the next short message, if any.
    bool Receive(std::uint32_t& word, int timeoutMs);

private:
    std::vector<Port> Ports(unsigned capabilities) const;

    ::_snd_seq* m_seq = nullptr;
    std::string m_error;
};

// Plays to one port of the sequencer.
class AlsaOutput : public MidiOutput {
public:
    AlsaOutput(std::shared_ptr<AlsaSequencer> sequencer, AlsaSequencer::Port target);
    bool IsOpen() const { return m_port >= 0; }
    std::string Name() const override { return m_name; }
    void Send(std::uint32_t word, std::int64_t timeUs) override;

private:
    std::shared_ptr<AlsaSequencer> m_sequencer;
    std::string m_name;
    int m_port = -1;
};

}  // namespace lyr
