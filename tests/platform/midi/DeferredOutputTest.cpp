// The synthesizer opens on a worker thread: what is sent before its device
// is open reaches it afterwards, in order; a play request waits for it while
// the module's other entries answer at once; closing while it still opens
// waits for the opening and closes the device; a device that cannot open
// plays nothing. The program's default outputs answer before the
// synthesizer has loaded its SoundFont.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/midi/DeferredOutput.h"
#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiOutputs.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

// A device that records what it gets and says when it is closed.
class ClosingRecorder : public RecordingOutput {
public:
    explicit ClosingRecorder(bool& closed) : m_closed(closed) {}
    ~ClosingRecorder() override { m_closed = true; }

private:
    bool& m_closed;
};

// An opener that takes as long as the test wants: it opens once released.
struct SlowOpener {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ClosingRecorder* device = nullptr;
    bool closed = false;
    bool fails = false;

    DeferredOutput::Opener Get() {
        return [this]() -> std::unique_ptr<MidiOutput> {
            released.wait();
            if (fails) return nullptr;
            auto opened = std::make_unique<ClosingRecorder>(closed);
            device = opened.get();
            return opened;
        };
    }
};

std::uint32_t KeyDown(std::uint32_t key) { return 0x90u | key << 8 | 100u << 16; }

std::vector<std::uint32_t> WordsOf(const RecordingOutput& output) {
    std::vector<std::uint32_t> words;
    for (const RecordingOutput::Sent& sent : output.Messages()) words.push_back(sent.word);
    return words;
}

constexpr auto kStillBlocked = std::chrono::milliseconds(20);

TEST(DeferredOutputTest, WhatIsSentBeforeTheDeviceOpensReachesItAfterwardsInOrder) {
    SlowOpener opener;
    DeferredOutput output("General MIDI synthesizer", opener.Get());
    EXPECT_EQ(output.Name(), "General MIDI synthesizer");
    output.Send(0xC0u | 19u << 8, 0);  // the first message starts the opening
    output.Send(KeyDown(60), 10);
    output.Send(KeyDown(64), 20);
    EXPECT_FALSE(output.IsOpen());
    opener.release.set_value();
    output.WaitUntilOpen();
    ASSERT_TRUE(output.IsOpen());
    ASSERT_NE(opener.device, nullptr);
    output.Send(KeyDown(67), 30);
    EXPECT_EQ(WordsOf(*opener.device), (std::vector<std::uint32_t>{0xC0u | 19u << 8, KeyDown(60), KeyDown(64), KeyDown(67)}));
    EXPECT_EQ(opener.device->Messages()[2].timeUs, 20);
}

TEST(DeferredOutputTest, APlayRequestWaitsForTheDeviceWhileTheOtherEntriesAnswer) {
    SlowOpener opener;
    auto synth = std::make_shared<DeferredOutput>("General MIDI synthesizer", opener.Get());
    VirtualClock clock;
    TimerModule module(clock);
    module.SetOutputs({synth});
    module.OpenOutputsInBackground();
    module.MidiMessage(0x7F0000C0u | 5u << 8, 0);  // a channel's program, kept
    EventRing ring(16);
    ring.Put(TimerEvent{0, 0x7F000000u | KeyDown(60), 0, TimerEvent::kNoRef, TimerEvent::kNoRef});
    module.EnableSound(1);
    std::future<void> play = std::async(std::launch::async, [&] { module.StartTimer(0, 0, 0, 0, 0, nullptr, &ring, 0, 1); });
    EXPECT_EQ(play.wait_for(kStillBlocked), std::future_status::timeout);
    EXPECT_FALSE(module.IsRunning());
    EXPECT_EQ(module.CurrentTick(), 0);
    opener.release.set_value();
    play.get();
    EXPECT_TRUE(module.IsRunning());
    module.RunUntil(clock, 1000);
    ASSERT_NE(opener.device, nullptr);
    EXPECT_EQ(WordsOf(*opener.device), (std::vector<std::uint32_t>{0xC0u | 5u << 8, KeyDown(60)}));
}

TEST(DeferredOutputTest, ClosingWhileTheDeviceOpensWaitsAndClosesIt) {
    SlowOpener opener;
    auto output = std::make_unique<DeferredOutput>("General MIDI synthesizer", opener.Get());
    output->OpenInBackground();
    output->Send(KeyDown(60), 0);
    std::future<void> closing = std::async(std::launch::async, [&] { output.reset(); });
    EXPECT_EQ(closing.wait_for(kStillBlocked), std::future_status::timeout);
    opener.release.set_value();
    closing.get();
    EXPECT_TRUE(opener.closed);

    // Never asked to open: nothing to wait for.
    SlowOpener unused;
    { DeferredOutput idle("General MIDI synthesizer", unused.Get()); }
    EXPECT_EQ(unused.device, nullptr);
}

TEST(DeferredOutputTest, ADeviceThatCannotOpenPlaysNothingAndWaitsNoMore) {
    SlowOpener opener;
    opener.fails = true;
    opener.release.set_value();
    DeferredOutput output("General MIDI synthesizer", opener.Get());
    output.Send(KeyDown(60), 0);
    output.WaitUntilOpen();
    EXPECT_TRUE(output.IsOpen());
    EXPECT_FALSE(output.HasDevice());
    output.Send(KeyDown(62), 0);  // dropped, as by a null output
    output.WaitUntilOpen();
}

TEST(DeferredOutputTest, TheDefaultOutputsAnswerBeforeTheSynthesizerHasLoaded) {
    const std::vector<std::shared_ptr<MidiOutput>> outputs = OpenDefaultOutputs();
    ASSERT_FALSE(outputs.empty());
    auto* synth = dynamic_cast<DeferredOutput*>(outputs[0].get());
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->Name(), "General MIDI synthesizer");
    EXPECT_FALSE(synth->IsOpen());  // nothing asked for it yet: start-up did not wait
    EXPECT_EQ(outputs.size(), OutputDeviceNames().size());
}

}  // namespace
}  // namespace lyr::test
