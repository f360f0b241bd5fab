#pragma once
// MIDI thru: the chosen input devices stay open while nothing records, and
// every short message that arrives is echoed to the outputs through the
// timer module, moved to the thru channel. Input threads only read the
// published settings (atomics), send through the module (safe from any
// thread) and queue the monitor's lines; the user-interface thread takes
// the lines when the poster tells it to.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lyr {

// The monitor's list: at most 16 lines; a continuation (more data) is added
// to the last line.
class MonitorLines {
public:
    static constexpr std::size_t kMaxLines = 16;
    void Add(std::uint32_t timeMs, std::uint32_t message);
    void AddMore(std::uint32_t message);
    const std::deque<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    std::deque<std::string> m_lines;
};

// One open input device: delivers its messages on a thread of its own.
class ThruInput {
public:
    virtual ~ThruInput() = default;
};

class MidiThru {
public:
    static constexpr int kMaxInputs = 16;
    // Calls made from an input thread: (message, time in ms, more data).
    using Deliver = std::function<void(std::uint32_t, std::uint32_t, bool)>;
    // Opens input device i; null with the error text when it cannot.
    using Opener = std::function<std::unique_ptr<ThruInput>(int, Deliver, std::string&)>;
    using ErrorReport = std::function<void(const std::string&)>;

    MidiThru(Opener opener, ErrorReport report);
    ~MidiThru();

    void OpenThruInputs(std::uint32_t mask);
    void CloseThruInputs();
    std::uint32_t OpenMask() const { return m_openMask.load(); }
    bool AnyThruInputOpen() const { return OpenMask() != 0; }
    void SetThru(bool on) { m_thruOn.store(on); }
    bool IsThruOn() const { return m_thruOn.load(); }
    // The current document's thru channel (-1: keep the message's own) and outputs.
    void SetThruTarget(int channel, std::uint32_t outputMask);
    int ThruChannel() const { return static_cast<int>(m_target.load() & 0xFF) - 1; }
    std::uint32_t ThruOutputs() const { return static_cast<std::uint32_t>(m_target.load() >> 8); }
    void SetRememberedThruInputs(std::uint32_t mask) { m_remembered = mask; }
    std::uint32_t GetRememberedThruInputs() const { return m_remembered; }

    // The monitor: while on, lines are queued and the notice is called (from
    // the input thread, so it must only post) so that the user interface
    // takes them. Switched off, the notice is never called again.
    void SetMonitor(bool on, std::function<void()> notice = {});
    // User-interface thread: the queued lines into the monitor's list.
    void TakeMonitorLines(MonitorLines& lines);

    // What an input thread calls for each message.
    void OnInput(std::uint32_t message, std::uint32_t timeMs, bool more);

private:
    struct Queued {
        std::uint32_t message;
        std::uint32_t timeMs;
        bool more;
    };

    Opener m_opener;
    ErrorReport m_report;
    std::array<std::unique_ptr<ThruInput>, kMaxInputs> m_inputs;
    std::atomic<std::uint32_t> m_openMask{0};
    std::atomic<bool> m_thruOn{false};
    // Channel + 1 in bits 0-7 (0: none), output mask above: one word, so an
    // input thread never sees half a change.
    std::atomic<std::uint64_t> m_target{1ull << 8};
    std::uint32_t m_remembered = 0;
    std::atomic<bool> m_monitorOn{false};
    std::mutex m_queueMutex;
    std::vector<Queued> m_queue;
    std::function<void()> m_notice;
};

// Opens ALSA sequencer input ports for thru (device i: the i-th input port).
MidiThru::Opener AlsaThruOpener();

// The program's thru (thru is process-wide): the current MIDI document
// publishes its thru channel and outputs to it. Null: none installed. The
// installer keeps it alive.
void InstallMidiThru(MidiThru* thru);
MidiThru* InstalledMidiThru();

}  // namespace lyr
