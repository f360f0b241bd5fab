// The timer module on the monotonic clock with its own thread: it plays a
// buffer that the user-interface thread keeps filling while another thread
// sends immediate messages, and posts from its thread. (The tsan preset runs
// this under ThreadSanitizer.)

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

class CountingPoster : public TimerPoster {
public:
    void Post(void*, std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        const std::lock_guard lock(m_mutex);
        if (message == TimerModule::kTakenMessage) ++taken;
    }
    int Taken() {
        const std::lock_guard lock(m_mutex);
        return taken;
    }

private:
    std::mutex m_mutex;
    int taken = 0;
};

TEST(TimerThreadTest, TheModulesThreadPlaysWhatTheOtherThreadsPutAndSend) {
    SteadyClock clock;
    auto output = std::make_shared<RecordingOutput>();
    CountingPoster poster;
    constexpr int kEvents = 40;
    {
        TimerModule module(clock);
        module.SetOutputs({output});
        module.SetPoster(&poster);
        module.MidiMessage(0x87000000u | 1000u << 8, 0);  // a tick a millisecond
        EventRing ring(16);
        module.EnableSound(1);
        module.StartTimer(0, 0, 0, 0, 0, nullptr, &ring, 0, 1);
        std::atomic<bool> playing{true};
        std::thread sender([&] {
            while (playing.load()) {
                module.MidiMessage(0x7F0000B0u | 7u << 8 | 100u << 16, 0);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        // The ring holds 16: the rest is put as room appears, as the player refills.
        for (int n = 0; n < kEvents;) {
            const auto key = static_cast<std::uint32_t>(40 + n);
            if (ring.Put(TimerEvent{n, 0x7F000090u | key << 8 | 64u << 16, 0, TimerEvent::kNoRef, TimerEvent::kNoRef})) {
                ++n;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ring.Empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        playing.store(false);
        sender.join();
        module.StopTimer();
    }
    std::vector<std::uint32_t> keys;
    for (const RecordingOutput::Sent& sent : output->Messages()) {
        if ((sent.word & 0xF0) == 0x90) keys.push_back(sent.word >> 8 & 0x7F);
    }
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(kEvents));
    for (int n = 0; n < kEvents; ++n) EXPECT_EQ(keys[static_cast<std::size_t>(n)], 40u + static_cast<std::uint32_t>(n));
    EXPECT_GE(poster.Taken(), 1);
}

}  // namespace
}  // namespace lyr::test
