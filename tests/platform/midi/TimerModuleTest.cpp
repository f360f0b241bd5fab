// The timer module on a virtual clock with recording outputs: events at the
// time of their ticks, tempo and relocation words, what never reaches an
// output, routing by port and mask, silencing, and the pending marks.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

struct Posted {
    std::uint32_t message;
    std::intptr_t lParam;
    bool operator==(const Posted&) const = default;
};

class RecordingPoster : public TimerPoster {
public:
    void Post(void*, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) override {
        posted.push_back({message, lParam});
    }
    int Count(std::uint32_t message) const {
        int n = 0;
        for (const Posted& p : posted) n += p.message == message;
        return n;
    }
    std::vector<Posted> posted;
};

constexpr std::uint32_t kDefault = 0x7F000000u;

std::uint32_t NoteOn(std::uint8_t key, std::uint32_t port = kDefault) { return port | 0x90u | key << 8 | 100u << 16; }
std::uint32_t NoteOff(std::uint8_t key) { return kDefault | 0x80u | key << 8; }
std::uint32_t Rate(std::uint16_t rate) { return 0x87000000u | static_cast<std::uint32_t>(rate) << 8; }

class TimerModuleTest : public ::testing::Test {
protected:
    TimerModuleTest() {
        module.SetOutputs({synth, port1});
        module.SetPoster(&poster);
        module.MidiMessage(Rate(192), 0);
    }
    void Put(std::int32_t tick, std::uint32_t word, std::uint32_t ref = TimerEvent::kNoRef) {
        ASSERT_TRUE(ring.Put(TimerEvent{tick, word, word, ref, ref}));
    }
    void Start(std::int32_t tick = 0, std::uint32_t mask = 1, std::uint32_t periodMs = 0) {
        module.EnableSound(mask);
        module.StartTimer(periodMs, 0, 0, 0, tick, nullptr, &ring, 0, mask);
    }
    // Times of the messages the synthesizer slot got, in microseconds.
    std::vector<std::int64_t> Times() const {
        std::vector<std::int64_t> times;
        for (const RecordingOutput::Sent& sent : synth->Messages()) times.push_back(sent.timeUs);
        return times;
    }

    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> synth = std::make_shared<RecordingOutput>();
    std::shared_ptr<RecordingOutput> port1 = std::make_shared<RecordingOutput>();
    RecordingPoster poster;
    EventRing ring{4096};
};

// At 192 ticks per second a tick lasts 5208 1/3 microseconds; at 500,000
// microseconds per quarter and 384 ticks per whole note the same.
TEST_F(TimerModuleTest, EventsPlayAtTheTimeOfTheirTicks) {
    Put(0, NoteOn(60));
    Put(96, NoteOff(60));
    Put(192, NoteOn(62));
    Put(288, 0x89000000u | 500000u);
    Put(384, NoteOff(62));
    Start();
    module.RunUntil(clock, 5'000'000);
    EXPECT_EQ(Times(), (std::vector<std::int64_t>{0, 500'000, 1'000'000, 2'000'000}));
    EXPECT_EQ(synth->Messages().front().word, 0x90u | 60u << 8 | 100u << 16);  // port bits cleared
}

TEST_F(TimerModuleTest, ATempoWordChangesTheSpacingFromItsTick) {
    Put(96, NoteOn(60));
    Put(96, 0x89000001u);  // announcement: changes nothing
    Put(96, 0x89000000u | 250000u);
    Put(192, NoteOff(60));
    Put(288, NoteOn(61));
    Start();
    module.RunUntil(clock, 5'000'000);
    EXPECT_EQ(Times(), (std::vector<std::int64_t>{500'000, 750'000, 1'000'000}));
}

// The transport bar's speed word: from the tick where it comes ticks pass
// fast/slow times as fast, until the next one; a zero side is ignored.
TEST_F(TimerModuleTest, ASpeedWordScalesTheSpacingFromTheTickItCameAt) {
    for (const std::int32_t tick : {0, 192, 384, 576}) Put(tick, NoteOn(60));
    Start();
    module.RunUntil(clock, 1'000'000);
    module.MidiMessage(0x9D12C064u, 0xFFFFFFFFu);  // 300:100
    EXPECT_EQ(module.PlaySpeed(), (TimerModule::Speed{300, 100}));
    module.RunUntil(clock, 1'333'334);
    module.MidiMessage(0x9D000064u, 0xFFFFFFFFu);
    EXPECT_EQ(module.PlaySpeed(), (TimerModule::Speed{300, 100}));
    module.MidiMessage(0x9D064064u, 0xFFFFFFFFu);  // 100:100
    module.RunUntil(clock, 5'000'000);
    EXPECT_EQ(Times(), (std::vector<std::int64_t>{0, 1'000'000, 1'333'334, 2'333'334}));
}

// The player puts a relocation at the end of the measure left, carrying the
// tick of the measure jumped to; the ticks after it count from there.
TEST_F(TimerModuleTest, ARelocationMovesThePositionAtItsTime) {
    Put(0, NoteOn(60));
    Put(384, 0x96000000u | 192u);
    Put(192, NoteOff(60));
    Put(288, NoteOn(62));
    Start();
    module.RunUntil(clock, 10'000'000);
    EXPECT_EQ(Times(), (std::vector<std::int64_t>{0, 2'000'000, 2'500'000}));
    EXPECT_EQ(module.CurrentTick(), 192 + 8 * 192);  // from tick 192 at 2 s
}

// A jump as the player puts it: the relocation, then the tempo at the
// target (announced, then given), from which the spacing counts.
TEST_F(TimerModuleTest, ARelocationWithItsTempoRespacesFromTheTarget) {
    Put(0, NoteOn(60));
    Put(384, 0x96000000u | 192u);
    Put(192, 0x89000001u);
    Put(192, 0x89000000u | 250000u);  // a quarter in 250 ms: 384 ticks a second
    Put(192, NoteOff(60));
    Put(288, NoteOn(62));
    Start();
    module.RunUntil(clock, 10'000'000);
    EXPECT_EQ(Times(), (std::vector<std::int64_t>{0, 2'000'000, 2'250'000}));
    EXPECT_EQ(module.CurrentTick(), 192 + 8 * 384);
}

TEST_F(TimerModuleTest, AStartMarkerStartsAtItsTickWithoutWaiting) {
    Put(200, 0x80000000u);
    Put(296, NoteOn(60));
    Start(192);  // the measure's start
    module.RunUntil(clock, 5'000'000);
    EXPECT_EQ(Times(), (std::vector<std::int64_t>{500'000}));
}

TEST_F(TimerModuleTest, LyricPassesNeverReachAnOutputButAreTaken) {
    Put(0, 0x00000002u, 0x01000005u);  // pass 2 of a lyric, object 5 of track 1
    Start();
    module.RunUntil(clock, 100'000);
    EXPECT_TRUE(synth->Messages().empty());
    EXPECT_EQ(poster.posted, (std::vector<Posted>{{TimerModule::kTakenEventMessage, 0x01000005}}));
}

// A note tied on is one sound: its inner note-off and note-on come as key 0
// (the song's word for a tie's join) and are taken for the score following
// without reaching an output.
TEST_F(TimerModuleTest, TheJoinsOfATiedNoteAreTakenButNeverSounded) {
    Put(0, NoteOn(67), 0x01000001u);
    Put(96, kDefault | 0x80u | 90u << 16, 0x01000002u);  // the tied note-off
    Put(96, NoteOn(0), 0x01000003u);                      // the tied note-on
    Put(192, NoteOff(67), 0x01000004u);
    Start();
    module.RunUntil(clock, 2'000'000);
    std::vector<std::uint32_t> words;
    for (const RecordingOutput::Sent& sent : synth->Messages()) words.push_back(sent.word);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{0x90u | 67u << 8 | 100u << 16, 0x80u | 67u << 8}));
    std::vector<std::intptr_t> taken{poster.posted.empty() ? 0 : poster.posted.back().lParam};
    for (std::size_t before = poster.posted.size();; before = poster.posted.size()) {
        module.ClearPending(TimerModule::kTakenEventMessage);
        if (poster.posted.size() == before) break;
        taken.push_back(poster.posted.back().lParam);
    }
    EXPECT_EQ(taken, (std::vector<std::intptr_t>{0x01000001, 0x01000002, 0x01000003, 0x01000004}));
}

TEST_F(TimerModuleTest, PortsAndMaskChooseTheOutputs) {
    Put(0, NoteOn(60, 0x01000000u));    // port 1 only
    Put(10, NoteOn(61));                // the default outputs: the mask
    Start(0, 0b11);
    module.RunUntil(clock, 1'000'000);
    ASSERT_EQ(synth->Messages().size(), 1u);
    EXPECT_EQ(synth->Messages()[0].word >> 8 & 0x7F, 61u);
    ASSERT_EQ(port1->Messages().size(), 2u);
    module.MidiMessage(0x99000000u, 0b01);  // new output mask
    module.MidiMessage(NoteOff(61), 0);
    EXPECT_EQ(synth->Messages().size(), 2u);
    EXPECT_EQ(port1->Messages().size(), 2u);
}

TEST_F(TimerModuleTest, StoppingSilencesEverySoundingNote) {
    Put(0, NoteOn(60));
    Put(0, NoteOn(64));
    Put(5, NoteOff(60));
    Put(100, NoteOn(67));
    Start();
    module.RunUntil(clock, 100'000);
    module.StopTimer();
    const std::vector<RecordingOutput::Sent> sent = synth->Messages();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.back().word, 0x80u | 64u << 8);
    module.DisableSound();
    EXPECT_EQ(synth->Messages().size(), 4u);  // nothing left sounding
    EXPECT_FALSE(module.IsRunning());
}

TEST_F(TimerModuleTest, OnePendingPostPerKindUntilItsMarkIsCleared) {
    // Even ticks carry no reference (+264), odd ticks one (+263).
    for (int tick = 0; tick < 50; ++tick) Put(tick, NoteOn(60), tick % 2 ? 0x01000000u + static_cast<std::uint32_t>(tick) : TimerEvent::kNoRef);
    Start(0, 1, 10);
    module.RunUntil(clock, 100'000);  // ticks 0 to 19 taken
    EXPECT_EQ(poster.Count(TimerModule::kPeriodMessage), 1);
    // +263 and +264 share one mark: only the first event was posted.
    ASSERT_EQ(poster.Count(TimerModule::kTakenEventMessage) + poster.Count(TimerModule::kTakenMessage), 1);
    EXPECT_EQ(poster.Count(TimerModule::kTakenMessage), 1);
    // Each clearing of the mark posts the next event taken meanwhile that
    // names an object, oldest first; the +264s stood for nothing and go.
    std::vector<std::intptr_t> followed;
    for (std::size_t before = poster.posted.size();; before = poster.posted.size()) {
        module.ClearPending(TimerModule::kTakenMessage);
        if (poster.posted.size() == before) break;
        EXPECT_EQ(poster.posted.back().message, TimerModule::kTakenEventMessage);
        followed.push_back(poster.posted.back().lParam);
    }
    std::vector<std::intptr_t> odd;
    for (int tick = 1; tick < 20; tick += 2) odd.push_back(0x01000000 + tick);
    EXPECT_EQ(followed, odd);
    module.ClearPending(TimerModule::kPeriodMessage);
    module.RunUntil(clock, 200'000);
    EXPECT_EQ(poster.Count(TimerModule::kPeriodMessage), 2);
    EXPECT_EQ(poster.Count(TimerModule::kTakenEventMessage) + poster.Count(TimerModule::kTakenMessage), 12);
    // A new start clears the marks (a mark left set would never post again)
    // and drops the events still queued from the old position.
    Start(0, 1, 10);
    const std::size_t atStart = poster.posted.size();
    module.ClearPending(TimerModule::kTakenMessage);
    EXPECT_EQ(poster.posted.size(), atStart);
    module.RunUntil(clock, 220'000);
    EXPECT_EQ(poster.Count(TimerModule::kPeriodMessage), 3);
}

// A handler that falls far behind loses the oldest taken events, never the
// ones sounding now.
TEST_F(TimerModuleTest, TheTakenEventQueueKeepsTheNewest) {
    Start(0);
    const auto taken = static_cast<std::uint32_t>(TimerModule::kMaxQueuedTakenEvents + 100);
    for (std::uint32_t n = 0; n < taken;) {
        for (; n < taken && ring.Put(TimerEvent{0, NoteOn(60), NoteOn(60), n, n}); ++n) {}
        module.RunUntil(clock, clock.Now());
    }
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].lParam, 0);
    std::vector<std::intptr_t> followed;
    for (std::size_t before = 1;; before = poster.posted.size()) {
        module.ClearPending(TimerModule::kTakenEventMessage);
        if (poster.posted.size() == before) break;
        followed.push_back(poster.posted.back().lParam);
    }
    ASSERT_EQ(followed.size(), TimerModule::kMaxQueuedTakenEvents);
    EXPECT_EQ(followed.front(), static_cast<std::intptr_t>(taken - TimerModule::kMaxQueuedTakenEvents));
    EXPECT_EQ(followed.back(), static_cast<std::intptr_t>(taken - 1));
}

// A scrub backward turns the buffer: what was put for the forward way is
// dropped and the player refills from its last record.
TEST_F(TimerModuleTest, AScrubBackwardTurnsTheBuffer) {
    module.GoToTime(500, nullptr, &ring, 1);
    Put(600, NoteOn(60));
    module.EnableSound(1);
    module.GoToTime(400, nullptr, &ring, 0);
    EXPECT_EQ(ring.Direction(), -1);
    EXPECT_TRUE(ring.Empty());
    Put(390, NoteOn(61));  // refilled backward
    Put(300, NoteOn(62));
    module.GoToTime(350, nullptr, &ring, 0);  // passes 390 only
    ASSERT_EQ(synth->Messages().size(), 1u);
    EXPECT_EQ(synth->Messages()[0].word >> 8 & 0x7F, 61u);
    EXPECT_EQ(ring.Direction(), -1);
}

TEST_F(TimerModuleTest, ImmediateMessagesAndCommands) {
    module.MidiMessage(0x90000000u | 2u << 8, 0);
    EXPECT_EQ(module.LeadInMeasures(), 2);
    module.MidiMessage(Rate(1000), 0);
    EXPECT_EQ(module.Rate(), 1000);
    module.StartNote(3, 60, 90, 0b10);
    module.StopNote(3, 60, 0);
    EXPECT_TRUE(synth->Messages().empty());  // the note sounded on port 1 only
    EXPECT_EQ(port1->Messages().size(), 2u);
}

// Command 0x82 moves the notes of one channel key, or with key 0xFFF of
// every channel besides; a note-off finds the key its note-on sounded as,
// and a change first ends what sounds on the channel.
TEST_F(TimerModuleTest, TranspositionWordsMoveTheKeysOfTheirChannels) {
    auto transpose = [&](std::uint32_t key, int halftones) {
        module.MidiMessage(0x82000000u | key << 12 | static_cast<std::uint8_t>(halftones), 0);
    };
    transpose(0x001, -3);  // port 0, channel 1
    transpose(0xFFF, 12);
    EXPECT_EQ(module.Transposition(0x001), -3);
    EXPECT_EQ(module.Transposition(0xFFF), 12);
    EXPECT_EQ(module.Transposition(0x002), 0);
    module.StartNote(1, 60, 90, 1);
    module.StartNote(2, 120, 90, 1);  // held at 127
    module.MidiMessage(0x00000000u | 0xA1u | 60u << 8 | 5u << 16, 0);  // key pressure moves too
    module.MidiMessage(0x00000000u | 0xB1u | 60u << 8 | 5u << 16, 0);  // a controller does not
    module.StopNote(1, 60, 0);
    std::vector<std::uint32_t> words;
    for (const RecordingOutput::Sent& sent : synth->Messages()) words.push_back(sent.word);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{0x91u | 69u << 8 | 90u << 16, 0x92u | 127u << 8 | 90u << 16,
                                                 0xA1u | 69u << 8 | 5u << 16, 0xB1u | 60u << 8 | 5u << 16,
                                                 0x81u | 69u << 8}));

    // A new transposition ends the channel's sounding note at the key it sounds as.
    synth->Clear();
    transpose(0x002, 1);
    transpose(0x002, 1);  // the same again ends nothing
    transpose(0xFFF, 12);
    std::vector<std::uint32_t> ended;
    for (const RecordingOutput::Sent& sent : synth->Messages()) ended.push_back(sent.word);
    EXPECT_EQ(ended, std::vector<std::uint32_t>{0x82u | 127u << 8});
}

// An output with a level of its own keeps the levels it was given.
class LevelledOutput : public RecordingOutput {
public:
    bool SetLevel(int left, int right) override {
        levels.emplace_back(left, right);
        return true;
    }
    std::vector<std::pair<int, int>> levels;
};

// Port volumes: the general volume (0x85) scales the velocities of the notes
// played to a device without a level of its own, and at 0 none sounds (nor
// is any ended); a device with a level of its own takes the side volumes
// (0x83, 0x84) and plays its notes as they are.
TEST_F(TimerModuleTest, PortVolumesScaleWhatEachOutputSounds) {
    auto levelled = std::make_shared<LevelledOutput>();
    module.SetOutputs({synth, port1, levelled});
    auto volume = [&](std::uint32_t command, std::uint32_t device, std::uint32_t percent) {
        module.MidiMessage(command << 24 | device << 12 | percent, 0);
    };
    auto velocities = [](const RecordingOutput& output) {
        std::vector<int> found;
        for (const RecordingOutput::Sent& sent : output.Messages()) {
            if ((sent.word & 0xF0) == 0x90) found.push_back(static_cast<int>(sent.word >> 16 & 0x7F));
        }
        return found;
    };
    struct Case {
        int general;
        int velocity;
        int sounds;  // -1: not at all
    };
    for (const Case& c : {Case{100, 100, 100}, Case{50, 100, 50}, Case{50, 1, 1}, Case{25, 90, 23}, Case{0, 100, -1}}) {
        SCOPED_TRACE(c.general);
        synth->Clear();
        port1->Clear();
        levelled->Clear();
        for (std::uint32_t device = 0; device < 3; ++device) {
            volume(0x83, device, static_cast<std::uint32_t>(c.general));
            volume(0x84, device, static_cast<std::uint32_t>(c.general));
            volume(0x85, device, static_cast<std::uint32_t>(c.general));
        }
        module.StartNote(0, 60, static_cast<std::uint8_t>(c.velocity), 0b111);
        module.StopNote(0, 60, 0);
        const std::vector<int> scaled = c.sounds < 0 ? std::vector<int>{} : std::vector<int>{c.sounds};
        EXPECT_EQ(velocities(*synth), scaled);
        EXPECT_EQ(velocities(*port1), scaled);
        EXPECT_EQ(synth->Messages().size(), scaled.size() * 2);  // a note never sounded is not ended
        EXPECT_EQ(velocities(*levelled), std::vector<int>{c.velocity});
        ASSERT_FALSE(levelled->levels.empty());
        EXPECT_EQ(levelled->levels.back(), std::make_pair(c.general, c.general));
    }

    // Each device keeps its own: only the port turned down plays softer.
    synth->Clear();
    port1->Clear();
    volume(0x85, 0, 100);
    volume(0x85, 1, 40);
    module.StartNote(0, 62, 100, 0b11);
    EXPECT_EQ(velocities(*synth), std::vector<int>{100});
    EXPECT_EQ(velocities(*port1), std::vector<int>{40});
    EXPECT_EQ(module.OutputVolumes(1).general, 40);
}

}  // namespace
}  // namespace lyr::test
