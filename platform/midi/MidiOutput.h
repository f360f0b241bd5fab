#pragma once
// Where the timer module's short MIDI messages go: one output per slot of
// the output mask. Send gets the message word (port bits cleared) and the
// module's time of sending in microseconds.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lyr {

class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    virtual std::string Name() const = 0;
    virtual void Send(std::uint32_t word, std::int64_t timeUs) = 0;
    // An output with a level of its own (the synthesizer) sets it, each side
    // in percent of full, and answers true; the others answer false, and the
    // timer module scales the velocities of their notes instead.
    virtual bool SetLevel(int /*leftPercent*/, int /*rightPercent*/) { return false; }
    // An output whose device opens later (DeferredOutput): starts opening it
    // in the background, and waits until it plays. Nothing for the others.
    virtual void OpenInBackground() {}
    virtual void WaitUntilOpen() {}
};

// Takes everything and plays nothing: what remains when no output works.
class NullOutput : public MidiOutput {
public:
    std::string Name() const override { return "None"; }
    void Send(std::uint32_t, std::int64_t) override {}
};

// Keeps every message with its time (tests, jitter measurements).
class RecordingOutput : public MidiOutput {
public:
    struct Sent {
        std::uint32_t word;
        std::int64_t timeUs;
        bool operator==(const Sent&) const = default;
    };
    explicit RecordingOutput(std::string name = "Recording") : m_name(std::move(name)) {}
    std::string Name() const override { return m_name; }
    void Send(std::uint32_t word, std::int64_t timeUs) override;
    std::vector<Sent> Messages() const;
    void Clear();

private:
    std::string m_name;
    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
};

}  // namespace lyr
