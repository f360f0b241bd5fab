#pragma once
// An output whose device opens on a worker thread: the General MIDI
// synthesizer takes a few hundred milliseconds to load its SoundFont, and
// start-up does not wait for it. The output answers at once all the same:
// what is sent before the device is open is kept and delivered to it, in
// order, as soon as it is; a play request waits for it (WaitUntilOpen), so
// nothing is played into silence and nothing is dropped. The opening
// starts when asked (OpenInBackground), or at the first message or wait.
// A device that cannot open becomes a null output, which drops what was
// kept, as a missing device always did.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/MidiOutput.h"

namespace lyr {

class DeferredOutput : public MidiOutput {
public:
    // Runs on the worker thread; null when the device cannot open.
    using Opener = std::function<std::unique_ptr<MidiOutput>()>;

    DeferredOutput(std::string name, Opener opener);
    // Waits for an opening under way (it cannot be cut short), then closes the device.
    ~DeferredOutput() override;
    DeferredOutput(const DeferredOutput&) = delete;
    DeferredOutput& operator=(const DeferredOutput&) = delete;

    std::string Name() const override { return m_name; }
    void Send(std::uint32_t word, std::int64_t timeUs) override;
    void OpenInBackground() override;
    void WaitUntilOpen() override;
    // Before the device is open the level is kept for it, and taken as its
    // own: what opens late is the synthesizer.
    bool SetLevel(int leftPercent, int rightPercent) override;

    // The opening has ended: the device plays, or it could not open.
    bool IsOpen() const;
    // False once the device failed to open.
    bool HasDevice() const;

private:
    struct Kept {
        std::uint32_t word;
        std::int64_t timeUs;
    };
    void StartLocked();
    void Open();

    const std::string m_name;
    Opener m_opener;
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    std::thread m_worker;
    bool m_started = false;
    bool m_open = false;
    std::unique_ptr<MidiOutput> m_device;
    std::vector<Kept> m_kept;
    struct Level {
        int left, right;
    };
    std::optional<Level> m_level;
};

}  // namespace lyr
