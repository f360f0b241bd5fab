/*
 * Echoes short messages from input devices to the outputs and lists them as text for a monitor.
 * OpenThruInputs opens one input per mask bit; an input's thread calls OnInput, which sets the
 * channel, hands the message to MidiMessage and, with the monitor on, queues it. TakeMonitorLines
 * turns the queue into text on its caller's thread. The settings OnInput reads are atomics; the
 * queue and the notice share m_queueMutex.
 */
#include "platform/midi/MidiThru.h"

#include <cstdio>
#include <thread>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

namespace {

constexpr std::uint32_t kActiveSensing = 0xFE;

std::string Hex6(std::uint32_t message) {
    char text[16];
    // The status byte is the lowest, so it is printed last: a note-on of key 0x3C at velocity 0x40
    // gives "403C90 ".
    std::snprintf(text, sizeof text, "%06X ", message & 0xFFFFFFu);
    return text;
}

// Reads one ALSA input port on a thread of its own until closed.
class AlsaThruInput : public ThruInput {
public:
    AlsaThruInput(const AlsaSequencer::Port& source, MidiThru::Deliver deliver, std::string& error)
        : m_sequencer("Lyrandelle thru"), m_deliver(std::move(deliver)) {
        if (!m_sequencer.IsOpen()) {
            error = m_sequencer.Error();
            return;
        }
        if (m_sequencer.OpenInput(&source) < 0) {
            error = "Can't connect to MIDI device " + source.name + ".";
            return;
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~AlsaThruInput() override {
        m_quit.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    // The constructor starts the thread as its last step, so a joinable thread means that the
    // steps before it worked.
    bool IsOpen() const { return m_thread.joinable(); }

private:
    void Run() {
        const auto start = std::chrono::steady_clock::now();
        while (!m_quit.load()) {
            std::uint32_t word = 0;
            if (!m_sequencer.Receive(word, 50)) continue;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            m_deliver(word, static_cast<std::uint32_t>(ms.count()), false);
        }
    }

    AlsaSequencer m_sequencer;
    MidiThru::Deliver m_deliver;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

}  // namespace

void MonitorLines::Add(std::uint32_t timeMs, std::uint32_t message) {
    char text[32];
    // Seven digits: after 9999999 ms, about 2 hours 46 minutes, the time shown starts again at
    // 0000000.
    std::snprintf(text, sizeof text, "%07u: ", timeMs % 10000000u);
    if (m_lines.size() >= kMaxLines) m_lines.pop_front();
    m_lines.push_back(text + Hex6(message));
}

void MonitorLines::AddMore(std::uint32_t message) {
    if (m_lines.empty()) {
        m_lines.push_back(Hex6(message));
    } else {
        m_lines.back() += Hex6(message);
    }
}

MidiThru::MidiThru(Opener opener, ErrorReport report) : m_opener(std::move(opener)), m_report(std::move(report)) {}

// The inputs must end here: the queue, the notice and the mutex are declared after m_inputs, so
// they are destroyed first, while an input thread could still be using them.
MidiThru::~MidiThru() { CloseThruInputs(); }

void MidiThru::OpenThruInputs(std::uint32_t mask) {
    // The open mask holds only inputs that did open. With mask 3 and device 1 failing it is 1, so
    // a second call with 3 closes device 0 and tries both again.
    if (mask == OpenMask()) return;
    if (AnyThruInputOpen()) CloseThruInputs();
    std::uint32_t open = 0;
    for (int i = 0; i < kMaxInputs; ++i) {
        if (!(mask >> i & 1u)) continue;
        std::string error;
        m_inputs[static_cast<std::size_t>(i)] =
            m_opener(i, [this](std::uint32_t m, std::uint32_t t, bool more) { OnInput(m, t, more); }, error);
        if (m_inputs[static_cast<std::size_t>(i)]) {
            open |= 1u << i;
        } else if (m_report) {
            m_report(error.empty() ? "Can't connect to MIDI device." : error);
        }
    }
    m_openMask.store(open);
}

void MidiThru::CloseThruInputs() {
    for (auto& input : m_inputs) input.reset();  // joins its thread
    m_openMask.store(0);
}

void MidiThru::SetThruTarget(int channel, std::uint32_t outputMask) {
    // A channel outside 0 to 15 becomes code 0, which reads back as -1. Channel 9 with outputs 0x3
    // is stored as 0x30A.
    const std::uint64_t code = channel >= 0 && channel < 16 ? static_cast<std::uint64_t>(channel + 1) : 0;
    m_target.store(static_cast<std::uint64_t>(outputMask) << 8 | code);
}

void MidiThru::SetMonitor(bool on, std::function<void()> notice) {
    {
        const std::lock_guard lock(m_queueMutex);
        m_notice = on ? std::move(notice) : std::function<void()>();
        m_queue.clear();
    }
    m_monitorOn.store(on);
}

void MidiThru::TakeMonitorLines(MonitorLines& lines) {
    std::vector<Queued> queued;
    {
        const std::lock_guard lock(m_queueMutex);
        // Input threads wait only for the swap; the text is made after the lock is released.
        queued.swap(m_queue);
    }
    for (const Queued& q : queued) {
        if (q.more) {
            lines.AddMore(q.message);
        } else {
            lines.Add(q.timeMs, q.message);
        }
    }
}

void MidiThru::OnInput(std::uint32_t message, std::uint32_t timeMs, bool more) {
    // Active sensing is a keep-alive that a device may repeat several times a second; it is
    // neither echoed nor listed.
    if ((message & 0xFF) == kActiveSensing) return;
    if (m_thruOn.load()) {
        const std::uint64_t target = m_target.load();
        const auto channel = static_cast<int>(target & 0xFF) - 1;
        std::uint32_t word = message & 0xFFFFFFu;
        // System messages (0xF0 and up) carry no channel and keep their status. With thru channel
        // 9, status 0x93 becomes 0x99.
        if (channel >= 0 && (word & 0xF0) != 0xF0) word = (word & ~0x0Fu) | static_cast<std::uint32_t>(channel);
        // Port 0x7F makes the module play to the mask passed here; with a mask of 0 it uses its
        // own output mask.
        MidiMessage(0x7F000000u | word, static_cast<std::uint32_t>(target >> 8));
    }
    if (m_monitorOn.load()) {
        // The notice only posts; it is called under the lock so that the
        // monitor switched off is never noticed afterwards.
        const std::lock_guard lock(m_queueMutex);
        m_queue.push_back({message, timeMs, more});
        if (m_notice) m_notice();
    }
}

namespace {

std::atomic<MidiThru*> g_installedThru{nullptr};

}  // namespace

void InstallMidiThru(MidiThru* thru) { g_installedThru.store(thru); }

MidiThru* InstalledMidiThru() { return g_installedThru.load(); }

MidiThru::Opener AlsaThruOpener() {
    return [](int device, MidiThru::Deliver deliver, std::string& error) -> std::unique_ptr<ThruInput> {
        const AlsaSequencer lister;
        const std::vector<AlsaSequencer::Port> ports = lister.InputPorts();
        // Tested before the index, so that a sequencer that did not open is reported with its own
        // error and not as a missing device.
        if (!lister.IsOpen()) {
            error = lister.Error();
            return nullptr;
        }
        if (device < 0 || static_cast<std::size_t>(device) >= ports.size()) {
            error = "Can't connect to MIDI device. \nPlease check cable connections and \"Midi devices...\" settings in "
                    "Lyrandelle.";
            return nullptr;
        }
        auto input = std::make_unique<AlsaThruInput>(ports[static_cast<std::size_t>(device)], std::move(deliver), error);
        if (!input->IsOpen()) return nullptr;
        return input;
    };
}

}  // namespace lyr
