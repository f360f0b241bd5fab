/*
 * Exchanges MIDI with other ALSA clients as short messages packed into one word: status and
 * channel in bits 0-7, data in bits 8-14 and 16-22. The sequencer is opened once, in the
 * constructor; later calls test that handle and answer empty, -1 or false when it is closed. A
 * listed port is given to an opening call, and the port number it returns is what sending needs;
 * receiving takes events from the client's whole queue, whichever port they came to. An output
 * object shares ownership of the client, which therefore stays open as long as the output exists.
 */
#include "platform/midi/AlsaSequencer.h"

#include <alsa/asoundlib.h>
#include <poll.h>

namespace lyr {

namespace {

// ALSA prints its own complaints to stderr; ours go through Error().
void QuietAlsaLog(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaSequencer::AlsaSequencer(const std::string& clientName) {
    snd_lib_error_set_handler(QuietAlsaLog);
    snd_seq_t* seq = nullptr;
    // Non-blocking mode makes a read with nothing queued fail instead of waiting; Receive does its
    // waiting in poll, where the timeout applies.
    const int result = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result < 0) {
        m_error = std::string("The ALSA sequencer is not available (") + snd_strerror(result) + ").";
        return;
    }
    m_seq = seq;
    snd_seq_set_client_name(m_seq, clientName.c_str());
}

AlsaSequencer::~AlsaSequencer() {
    if (m_seq) snd_seq_close(m_seq);
}

int AlsaSequencer::ClientId() const { return m_seq ? snd_seq_client_id(m_seq) : -1; }

std::vector<AlsaSequencer::Port> AlsaSequencer::Ports(unsigned capabilities) const {
    std::vector<Port> ports;
    if (!m_seq) return ports;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_malloc(&client);
    snd_seq_port_info_malloc(&port);
    // Both queries step to the next higher number, so -1 starts them at the first.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // The system client's ports carry timer and announcement events, not MIDI, and our own
        // would connect us to ourselves.
        if (id == SND_SEQ_CLIENT_SYSTEM || id == ClientId()) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_seq, port) >= 0) {
            // All the bits are needed: a port that is writable but closed to subscriptions could
            // not be connected to by OpenOutput.
            if ((snd_seq_port_info_get_capability(port) & capabilities) != capabilities) continue;
            ports.push_back({id, snd_seq_port_info_get_port(port), snd_seq_port_info_get_name(port)});
        }
    }
    snd_seq_port_info_free(port);
    snd_seq_client_info_free(client);
    return ports;
}

std::vector<AlsaSequencer::Port> AlsaSequencer::OutputPorts() const {
    return Ports(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

std::vector<AlsaSequencer::Port> AlsaSequencer::InputPorts() const {
    return Ports(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

int AlsaSequencer::OpenOutput(const Port& target) {
    if (!m_seq) return -1;
    // Capabilities are seen from the other clients: they read from the port we send from, so it is
    // a READ port here and a WRITE port in OpenInput.
    const int port = snd_seq_create_simple_port(m_seq, "Lyrandelle out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) return -1;
    if (snd_seq_connect_to(m_seq, port, target.client, target.port) < 0) {
        snd_seq_delete_simple_port(m_seq, port);
        return -1;
    }
    return port;
}

int AlsaSequencer::OpenInput(const Port* source) {
    if (!m_seq) return -1;
    const int port = snd_seq_create_simple_port(m_seq, "Lyrandelle in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) return -1;
    // A null source leaves the port unconnected, for other clients to subscribe to.
    if (source && snd_seq_connect_from(m_seq, port, source->client, source->port) < 0) {
        snd_seq_delete_simple_port(m_seq, port);
        return -1;
    }
    return port;
}

// Example: 0x00643C90 is a note on, channel 0, key 60 (0x3C), velocity 100 (0x64).
bool AlsaSequencer::Send(int ourPort, std::uint32_t word) {
    if (!m_seq || ourPort < 0) return false;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_source(&event, ourPort);
    // Addressed to the port's subscribers, the event reaches the target that OpenOutput connected;
    // direct delivery below passes by the timing queues.
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    const auto channel = static_cast<unsigned char>(word & 0x0F);
    const auto data1 = static_cast<unsigned char>(word >> 8 & 0x7F);
    const auto data2 = static_cast<unsigned char>(word >> 16 & 0x7F);
    switch (word & 0xF0) {
        case 0x80: snd_seq_ev_set_noteoff(&event, channel, data1, data2); break;
        case 0x90: snd_seq_ev_set_noteon(&event, channel, data1, data2); break;
        case 0xA0: snd_seq_ev_set_keypress(&event, channel, data1, data2); break;
        case 0xB0: snd_seq_ev_set_controller(&event, channel, data1, data2); break;
        case 0xC0: snd_seq_ev_set_pgmchange(&event, channel, data1); break;
        case 0xD0: snd_seq_ev_set_chanpress(&event, channel, data1); break;
        // ALSA counts the bend around 0: data bytes 0 and 64 make 64 * 128 = 8192, which becomes
        // 0, the centre.
        case 0xE0: snd_seq_ev_set_pitchbend(&event, channel, (data1 | data2 << 7) - 8192); break;
        default: return false;
    }
    if (snd_seq_event_output_direct(m_seq, &event) < 0) return false;
    return true;
}

// False does not only mean that the time ran out: an event of a kind not listed below is taken
// from the queue and also answers false.
bool AlsaSequencer::Receive(std::uint32_t& word, int timeoutMs) {
    if (!m_seq) return false;
    const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count));
    snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    // Events already read into the library's buffer do not make the descriptors readable, so the
    // buffer is asked first and poll waits only when it is empty.
    if (snd_seq_event_input_pending(m_seq, 1) == 0 && poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    snd_seq_event_t* event = nullptr;
    if (snd_seq_event_input(m_seq, &event) < 0 || !event) return false;
    const snd_seq_ev_note_t& note = event->data.note;
    const snd_seq_ev_ctrl_t& control = event->data.control;
    auto pack = [&](unsigned status, unsigned data1, unsigned data2) {
        word = status | (data1 & 0x7F) << 8 | (data2 & 0x7F) << 16;
        return true;
    };
    switch (event->type) {
        case SND_SEQ_EVENT_NOTEON: return pack(0x90u | note.channel, note.note, note.velocity);
        case SND_SEQ_EVENT_NOTEOFF: return pack(0x80u | note.channel, note.note, note.off_velocity);
        case SND_SEQ_EVENT_KEYPRESS: return pack(0xA0u | note.channel, note.note, note.velocity);
        case SND_SEQ_EVENT_CONTROLLER:
            return pack(0xB0u | control.channel, control.param, static_cast<unsigned>(control.value));
        case SND_SEQ_EVENT_PGMCHANGE: return pack(0xC0u | control.channel, static_cast<unsigned>(control.value), 0);
        case SND_SEQ_EVENT_CHANPRESS: return pack(0xD0u | control.channel, static_cast<unsigned>(control.value), 0);
        case SND_SEQ_EVENT_PITCHBEND: {
            // Reverses the shift made in Send: bend 0 becomes 8192, whose low seven bits are 0 and
            // whose next seven are 64.
            const auto bend = static_cast<unsigned>(control.value + 8192);
            return pack(0xE0u | control.channel, bend, bend >> 7);
        }
        case SND_SEQ_EVENT_SENSING: return pack(0xFE, 0, 0);
        case SND_SEQ_EVENT_CLOCK: return pack(0xF8, 0, 0);
        default: return false;
    }
}

AlsaOutput::AlsaOutput(std::shared_ptr<AlsaSequencer> sequencer, AlsaSequencer::Port target)
    : m_sequencer(std::move(sequencer)), m_name(target.name) {
    if (m_sequencer) m_port = m_sequencer->OpenOutput(target);
}

// The time is not used: the message leaves during the call, so the caller must send it when it is
// due.
void AlsaOutput::Send(std::uint32_t word, std::int64_t) { m_sequencer->Send(m_port, word); }

}  // namespace lyr
