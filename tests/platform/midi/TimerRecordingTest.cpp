// The timer module's recording side on a virtual clock with recording
// outputs: input stamped with its tick into the record buffer and one input
// notification until its mark is cleared, synchro start, scripted input
// devices, the record channel, muted channels and the metronome's clicks.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

class InputPoster : public TimerPoster {
public:
    void Post(void*, std::uint32_t message, std::uintptr_t, std::intptr_t) override { posted.push_back(message); }
    int Count(std::uint32_t message) const {
        int n = 0;
        for (std::uint32_t p : posted) n += p == message;
        return n;
    }
    std::vector<std::uint32_t> posted;
};

constexpr std::uint32_t kAnyPort = 0x7F000000u;
constexpr std::uint16_t kRecording = TimerModule::kRecordFlag;

std::uint32_t On(std::uint8_t key, std::uint8_t channel = 0) { return 0x90u | channel | key << 8 | 100u << 16; }

// 192 ticks a second: tick t is due at t * 5208 1/3 microseconds.
class TimerRecordingTest : public ::testing::Test {
protected:
    TimerRecordingTest() {
        module.SetOutputs({synth, port1});
        module.SetPoster(&poster);
        module.MidiMessage(0x87000000u | 192u << 8, 0);
    }
    void Play(std::uint16_t flags = kRecording, std::uint32_t barMs = 0, std::uint32_t beatMs = 0) {
        module.EnableSound(1);
        module.StartTimer(0, barMs, beatMs, 0, 0, nullptr, &play, flags, 1);
    }
    void RunTo(std::int64_t us) { module.RunUntil(clock, us); }
    std::vector<TimerEvent> Taken() {
        std::vector<TimerEvent> taken;
        TimerEvent event;
        while (input.Get(event)) taken.push_back(event);
        return taken;
    }
    std::vector<std::uint32_t> Words(const RecordingOutput& output) const {
        std::vector<std::uint32_t> words;
        for (const RecordingOutput::Sent& sent : output.Messages()) words.push_back(sent.word);
        return words;
    }

    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> synth = std::make_shared<RecordingOutput>();
    std::shared_ptr<RecordingOutput> port1 = std::make_shared<RecordingOutput>();
    InputPoster poster;
    EventRing play{64};
    EventRing input{256};
};

TEST_F(TimerRecordingTest, InputIsStampedWithItsTickAndNotifiedOnceUntilTheMarkIsCleared) {
    Play();
    module.StartRecord(5, nullptr, &input, 0, 200, 0, 0);
    EXPECT_TRUE(module.IsRecording());
    RunTo(1'000'000);  // tick 192
    module.ReceiveInput(On(60));
    module.ReceiveInput(0xFE);  // active sensing: never recorded
    RunTo(1'010'000);           // tick 193
    module.ReceiveInput(0x80u | 60u << 8);
    EXPECT_EQ(poster.Count(TimerModule::kInputMessage), 1);
    module.ClearPending(TimerModule::kInputMessage);
    RunTo(1'100'000);  // tick 211: past the end tick
    module.ReceiveInput(On(62));
    EXPECT_EQ(poster.Count(TimerModule::kInputMessage), 1);

    const std::vector<TimerEvent> taken = Taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].tick, 192);
    EXPECT_EQ(taken[0].forward, On(60));
    EXPECT_EQ(taken[1].tick, 193);

    module.StopRecord();
    EXPECT_FALSE(module.IsRecording());
    module.ReceiveInput(On(64));
    EXPECT_TRUE(Taken().empty());
}

TEST_F(TimerRecordingTest, APadWordIsRecordedAsInputAndIgnoredWhenNotRecording) {
    // 0x9E with a Note On of channel 1 below it: the drum kit's pad.
    const std::uint32_t pad = 0x9E000000u | 0x55u << 16 | 38u << 8 | 0x90u;
    Play();
    module.MidiMessage(pad, 0);
    module.StartRecord(5, nullptr, &input, 0, 0x7FFFFFFF, 0, 0);
    RunTo(1'000'000);  // tick 192
    module.MidiMessage(pad, 0);
    module.MidiMessage((pad & 0xFFFFFF0Fu) | 0x80u, 0);
    const std::vector<TimerEvent> taken = Taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].tick, 192);
    EXPECT_EQ(taken[0].forward, 0x552690u);
    EXPECT_EQ(taken[1].forward, 0x552680u);
    EXPECT_EQ(poster.Count(TimerModule::kInputMessage), 1);
    EXPECT_TRUE(synth->Messages().empty()) << "a pad word is not itself a message to play";
}

TEST_F(TimerRecordingTest, StepRecordingCountsNoTicks) {
    Play();
    module.StartRecord(0, nullptr, &input, 0, 0x7FFFFFFF, 0, 0);
    RunTo(2'000'000);
    module.ReceiveInput(On(60));
    const std::vector<TimerEvent> taken = Taken();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].tick, 0);
}

TEST_F(TimerRecordingTest, SynchroStartHoldsPlayingUntilTheFirstInput) {
    ASSERT_TRUE(play.Put(TimerEvent{0, kAnyPort | On(50), kAnyPort | On(50), TimerEvent::kNoRef, TimerEvent::kNoRef}));
    Play();
    module.StartRecord(5, nullptr, &input, 0, 0x7FFFFFFF, 1, 0);
    RunTo(3'000'000);
    EXPECT_TRUE(synth->Messages().empty());
    module.ReceiveInput(On(60));
    RunTo(3'000'000);
    ASSERT_EQ(synth->Messages().size(), 1u);
    EXPECT_EQ(synth->Messages()[0].timeUs, 3'000'000);
    ASSERT_EQ(Taken().front().tick, 0);  // the first input is the start
}

// Input devices opened for recording: each delivers on its own; closed at stop.
struct ScriptedInput : ThruInput {
    explicit ScriptedInput(MidiThru::Deliver d) : deliver(std::move(d)) {}
    MidiThru::Deliver deliver;
};

TEST_F(TimerRecordingTest, TheInputsOfTheMaskAreOpenedWhileRecording) {
    std::vector<int> opened;
    std::vector<MidiThru::Deliver> delivers;
    module.SetInputOpener([&](int device, MidiThru::Deliver deliver, std::string&) -> std::unique_ptr<ThruInput> {
        opened.push_back(device);
        delivers.push_back(deliver);
        return std::make_unique<ScriptedInput>(deliver);
    });
    Play();
    module.StartRecord(5, nullptr, &input, 0, 0x7FFFFFFF, 0, 0b101);
    EXPECT_EQ(opened, (std::vector<int>{0, 2}));
    delivers[1](On(61), 0, false);
    ASSERT_EQ(Taken().size(), 1u);
}

TEST_F(TimerRecordingTest, WithThruInputSoundsOnTheRecordChannel) {
    Play(kRecording | TimerModule::kThruFlag);
    module.MidiMessage(0x97000000u | (1u << 4 | 5u) << 12, 0);  // port 1, channel 5
    module.StartRecord(5, nullptr, &input, 0, 0x7FFFFFFF, 0, 0);
    module.ReceiveInput(On(60, 2));
    EXPECT_EQ(Words(*port1), (std::vector<std::uint32_t>{On(60, 5)}));
    EXPECT_TRUE(synth->Messages().empty());
}

TEST_F(TimerRecordingTest, AMutedChannelsNotesAreNotSentUntilAResendUnmutesIt) {
    // Channel 3 of port 0 muted: its note-on stays silent, channel 4 plays.
    module.MidiMessage(0x81000000u | 3u << 12 | 0x80u, 0);
    EXPECT_TRUE(module.IsMuted(3));
    for (std::int32_t tick : {0, 10, 20}) {
        const std::uint32_t word = kAnyPort | (tick == 10 ? On(61, 4) : tick == 0 ? On(60, 3) : 0x83u | 60u << 8);
        ASSERT_TRUE(play.Put(TimerEvent{tick, word, word, TimerEvent::kNoRef, TimerEvent::kNoRef}));
    }
    Play(0);
    RunTo(200'000);
    EXPECT_EQ(Words(*synth), (std::vector<std::uint32_t>{On(61, 4), 0x83u | 60u << 8}));

    // A key muted while its note sounds is silenced at once.
    synth->Clear();
    module.MidiMessage(0x81000000u | 4u << 12 | 0x80u, 0);
    EXPECT_EQ(Words(*synth), (std::vector<std::uint32_t>{0x84u | 61u << 8}));

    // The resend sends channel 3 without its mute: only channel 4 stays muted.
    module.MidiMessage(0x86000000u, 0);
    module.MidiMessage(0x81000000u | 3u << 12 | 0x01u, 0);
    module.MidiMessage(0x81000000u | 4u << 12 | 0x81u, 0);
    module.MidiMessage(0x86000000u, 0);
    EXPECT_FALSE(module.IsMuted(3));
    EXPECT_TRUE(module.IsMuted(4));
}

TEST_F(TimerRecordingTest, TheMetronomeClicksEachBeatWhileRecording) {
    // 4/4 at 500 ms a beat; primary click on the bar, secondary on the others.
    module.MidiMessage(0x8E000000u | 70u << 8, 0);
    Play(kRecording | TimerModule::kPrimaryBeatFlag | TimerModule::kSecondaryBeatFlag, 2000, 500);
    RunTo(1'600'000);
    std::vector<std::uint32_t> ons;
    for (std::uint32_t word : Words(*synth))
        if ((word & 0xF0) == 0x90) ons.push_back(word);
    EXPECT_EQ(ons, (std::vector<std::uint32_t>{0x99u | 70u << 8 | 127u << 16, 0x99u | 77u << 8 | 100u << 16,
                                               0x99u | 77u << 8 | 100u << 16, 0x99u | 77u << 8 | 100u << 16}));
    EXPECT_EQ(synth->Messages()[1].word, 0x89u | 70u << 8);  // each click ends before the next
    EXPECT_EQ(synth->Messages()[1].timeUs, 50'000);

    // The settings switch the secondary beat off: only the bar clicks.
    module.MidiMessage(0x91000600u, 0);
    module.MidiMessage(0x92000000u | 2u << 8, 0);
    EXPECT_EQ(module.PlayFlags(), kRecording | TimerModule::kPrimaryBeatFlag);
    synth->Clear();
    RunTo(4'100'000);
    ons.clear();
    for (const RecordingOutput::Sent& sent : synth->Messages())
        if ((sent.word & 0xF0) == 0x90) ons.push_back(static_cast<std::uint32_t>(sent.timeUs / 1000));
    EXPECT_EQ(ons, (std::vector<std::uint32_t>{2000, 4000}));
}

TEST_F(TimerRecordingTest, PlayingWithoutRecordingNeverClicks) {
    Play(TimerModule::kPrimaryBeatFlag | TimerModule::kSecondaryBeatFlag, 2000, 500);
    RunTo(3'000'000);
    EXPECT_TRUE(synth->Messages().empty());
}

}  // namespace
}  // namespace lyr::test
