// The player over the timer module on a virtual clock with a recording
// output: a song plays at its ticks, the records it puts (count-in offset,
// jumps with their tempo, words of 0, lyric passes), turning the walk, the
// stop, and the output mask of the profile.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiPlayerHost.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/TestEvent.h"

namespace lyr::test {
namespace {

class PlayerSongHooks : public RecordingMidiHooks {
public:
    CMidiSong* song = nullptr;
    TimerModule* module = nullptr;
    CMidiTrack* GetTrack(int index) override { return song->GetTrack(index); }
    // The document hands its time-base messages to the module.
    void TimerMidiMessage(std::uint32_t message, std::uint32_t argument) override {
        RecordingMidiHooks::TimerMidiMessage(message, argument);
        module->MidiMessage(message, argument);
    }
};

class FakePlayerHost : public MidiPlayerHost {
public:
    std::int32_t CurTime() override { return curTime; }
    void SetCurTime(std::int32_t tick) override { curTime = tick; }
    std::int32_t RangeStart() override { return kNotSet; }
    std::int32_t RangeEnd() override { return kNotSet; }
    CMeasureTable* Measures() override { return measures; }
    std::uint16_t SyncTempoAndMeter(std::int32_t) override { return 192; }
    void NotifyTransport(int code, int kind, int value) override { notified.push_back({code, kind, value}); }

    std::int32_t curTime = kNotSet;
    CMeasureTable* measures = nullptr;
    std::vector<std::vector<int>> notified;
};

class MidiPlayerTest : public ::testing::Test {
protected:
    MidiPlayerTest() {
        hooks.song = &song;
        hooks.module = &module;
        hooks.m_pMeasures = &measures;
        hooks.m_bDocument = true;
        host.measures = &measures;
        module.SetOutputs({output});
        InstallTimerModule(&module);
        Track(0);
    }
    ~MidiPlayerTest() override {
        player.Stop(false);
        InstallTimerModule(nullptr);
        song.Clear();
    }
    CMidiTrack& Track(int n) {
        if (song.m_tracks.size() <= static_cast<std::size_t>(n)) song.m_tracks.resize(static_cast<std::size_t>(n) + 1);
        CMidiTrack*& track = song.m_tracks[static_cast<std::size_t>(n)];
        if (!track) {
            track = new CMidiTrack();
            track->m_nNumber = static_cast<std::int8_t>(n);
            track->m_nDisplayNumber = n + 1;
        }
        return *track;
    }
    void Note(std::uint8_t pitch, std::int32_t on, std::int32_t off) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = on;
        note.m_byPitch = pitch;
        note.m_byVelocity = 100;
        note.InsertNote(Track(1), true, false, kEndNode, off - on, false, false);
    }
    void Add(TestEvent event) { event.AddToTrack(Track(1), false, kEndNode); }
    // Bars of the given length, 4 beats, at 192 ticks per second.
    void Bars(int count, std::uint16_t length = 384, std::uint8_t beats = 4) {
        measures.SetAt(CMeasureEvent(0, length, 192, beats, 2));
        measures.ExtendToCount(count);
    }
    // What the player put and the module has not taken yet.
    std::vector<TimerEvent> Drain() {
        std::vector<TimerEvent> records;
        TimerEvent record;
        while (GetEvent(player.Buffer(), record)) records.push_back(record);
        return records;
    }

    PlayerSongHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMeasureTable measures;
    CMidiSong song;
    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    FakePlayerHost host;
    CMidiPlayer player{host, nullptr};
};

TEST_F(MidiPlayerTest, ASongPlaysAtItsTicks) {
    Bars(4);
    Note(60, 0, 96);
    Note(62, 192, 288);
    player.Start(&song, 192, 1, false, false);
    ASSERT_TRUE(player.IsPlaying());
    module.RunUntil(clock, 2'000'000);
    std::vector<std::int64_t> times;
    for (const RecordingOutput::Sent& sent : output->Messages()) times.push_back(sent.timeUs);
    EXPECT_EQ(times, (std::vector<std::int64_t>{0, 500'000, 1'000'000, 1'500'000}));
    EXPECT_EQ(host.notified, (std::vector<std::vector<int>>{{0, 12, 0}}));
    EXPECT_FALSE(player.FillBuffer() && !IsBufEmpty(player.Buffer()));  // all played
}

TEST_F(MidiPlayerTest, NothingToPlayStopsAtOnce) {
    player.Start(&song, 192, 1, false, false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(host.notified, (std::vector<std::vector<int>>{{0, 12, 0}, {0, 17, 0}}));
    EXPECT_EQ(host.curTime, MidiPlayerHost::kNotSet);
    EXPECT_EQ(module.Rate(), 192);
}

// Recording with two measures of count-in from tick 0 of a 3/4 song at 384
// ticks per quarter: every time is sent 2304 later and counting starts at 0.
TEST_F(MidiPlayerTest, ACountInBeforeTickZeroOffsetsEveryTime) {
    Bars(4, 1152, 3);
    Note(60, 0, 96);
    host.curTime = 0;
    player.Start(&song, 192, 1, true, true);
    EXPECT_EQ(player.PlayOffset(), 2304);
    EXPECT_EQ(module.CurrentTick(), 0);  // the start tick and the primed position
    EXPECT_EQ(module.LeadInMeasures(), 2);
    const std::vector<TimerEvent> records = Drain();
    ASSERT_EQ(records.size(), 2u);  // paused start: no start marker
    EXPECT_EQ(records[0].tick, 2304);
    EXPECT_EQ(records[1].tick, 2304 + 96);
}

TEST_F(MidiPlayerTest, ARepeatPutsItsRelocationAndTempo) {
    Bars(4);
    measures.MeasureAt(1)->m_byFlags = CMeasureEvent::kRepeatStart;
    measures.MeasureAt(1)->m_byRepeatCount = 2;
    measures.MeasureAt(1)->m_byFlags |= CMeasureEvent::kRepeatEnd;
    for (int bar = 0; bar < 3; ++bar) Note(static_cast<std::uint8_t>(60 + bar), 384 * bar + 10, 384 * bar + 20);
    player.Start(&song, 192, 1, true, false);
    std::vector<std::int32_t> ticks;
    std::vector<std::uint32_t> commands;
    for (const TimerEvent& record : Drain()) {
        ticks.push_back(record.tick);
        if (record.forward & 0x80000000u) commands.push_back(record.forward);
    }
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{10, 20, 394, 404, 768, 384, 384, 394, 404, 778, 788}));
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{0x96000000u | 384, 0x89000001u, 0x89000000u | 500000}));
}

TEST_F(MidiPlayerTest, WordsOfZeroAreNotPutAndLyricsCarryTheirPass) {
    Bars(2);
    Add(TestEvent(1, 10, 0));  // nothing to send
    TestEvent lyric(2, 20);
    lyric.m_nMetaType = 5;
    Add(lyric);
    Add(TestEvent(3, 30));
    player.Start(&song, 192, 1, true, false);
    const std::vector<TimerEvent> records = Drain();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].tick, 20);
    EXPECT_EQ(records[0].forward, 1u);  // the first pass
    EXPECT_EQ(records[1].forward, 0xB0u);
}

// The module turned the buffer (a scrub backward): filling goes on from
// just before the last record put, backward.
TEST_F(MidiPlayerTest, AReversalRefillsPastTheLastRecordPut) {
    for (int n = 0; n < 5; ++n) Add(TestEvent(n, 10 * (n + 1)));
    player.Start(&song, 192, 1, true, false);
    EXPECT_EQ(Drain().back().tick, 50);
    player.Buffer()->SetDirection(-1);
    EXPECT_TRUE(player.FillBuffer());
    std::vector<std::int32_t> ticks;
    for (const TimerEvent& record : Drain()) ticks.push_back(record.tick);
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{40, 30, 20, 10}));
}

// A track deleted while the buffer is being filled: the walk starts again
// past the last record put, over the tracks that are left, putting nothing twice.
TEST_F(MidiPlayerTest, AChangedSongIsWalkedAgainPastTheLastRecordPut) {
    constexpr int kEach = 300;
    for (int n = 0; n < kEach; ++n) {
        Add(TestEvent(n + 1, 10 * n));
        TestEvent(n + 1, 10 * n + 5).AddToTrack(Track(2), false, kEndNode);
    }
    player.Start(&song, 192, 1, true, false);
    std::vector<TimerEvent> records = Drain();
    ASSERT_FALSE(records.empty());
    ASSERT_LT(records.size(), 200u);  // one filling
    const std::int32_t lastTick = records.back().tick;

    delete song.m_tracks[2];
    song.m_tracks[2] = nullptr;
    player.SongChanged();
    while (player.FillBuffer()) {
        const std::vector<TimerEvent> more = Drain();
        if (more.empty()) break;
        records.insert(records.end(), more.begin(), more.end());
    }
    int firstTrack = 0;
    std::int32_t previous = -1;
    for (const TimerEvent& record : records) {
        EXPECT_LT(previous, record.tick);  // in order, none twice
        previous = record.tick;
        firstTrack += (record.forwardRef >> 24) == 1;
        if (record.tick > lastTick) {
            EXPECT_EQ(record.forwardRef >> 24, 1u) << record.tick;
        }
    }
    EXPECT_EQ(firstTrack, kEach);
}

// The records name their event by track and all 24 bits of its node, so
// that the notifications of a long track reach the right event.
TEST_F(MidiPlayerTest, RecordsNameEventsAtNodesAbove16Bits) {
    auto* event = new TestEvent(1, 10);
    event->m_byTrack = 1;
    event->m_nNode = Track(1).m_objects.SetAt(MidiNode(0x10001), event);
    ASSERT_EQ(event->m_nNode.Index(), 0x10001u);
    player.Start(&song, 192, 1, true, false);
    std::uint32_t ref = TimerEvent::kNoRef;
    for (const TimerEvent& record : Drain())
        if (record.tick == 10) ref = record.forwardRef;
    EXPECT_EQ(ref, 0x01010001u);
}

TEST_F(MidiPlayerTest, PauseResumeAndStop) {
    Bars(2);
    Note(60, 0, 300);
    player.Start(&song, 192, 1, false, false);
    module.RunUntil(clock, 100'000);
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(module.IsRunning());
    EXPECT_EQ(output->Messages().back().word, 0x80u | 60u << 8);  // silenced
    player.Resume();
    EXPECT_TRUE(module.IsRunning());
    player.Stop(true);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(host.notified.back(), (std::vector<int>{0, 17, 0}));
}

// Play after Pause goes on from the held position, not from the start of
// its measure: the next note sounds as long after the resume as it was due
// after the pause.
TEST_F(MidiPlayerTest, ResumingGoesOnFromTheHeldPosition) {
    Bars(2);
    Note(60, 0, 96);
    Note(62, 288, 384);
    player.Start(&song, 192, 1, false, false);
    module.RunUntil(clock, 1'000'000);  // tick 192 of the first bar
    host.SetCurTime(module.CurrentTick());  // as the period messages keep it
    player.Pause();
    module.RunUntil(clock, 3'000'000);
    output->Clear();
    player.Resume();
    module.RunUntil(clock, 4'000'000);
    std::vector<RecordingOutput::Sent> notes;
    for (const RecordingOutput::Sent& sent : output->Messages()) {
        if ((sent.word & 0xF0) == 0x90) notes.push_back(sent);
    }
    EXPECT_EQ(notes, (std::vector<RecordingOutput::Sent>{{0x90u | 62u << 8 | 100u << 16, 3'500'000}}));
}

TEST(MidiPlayerMaskTest, TheProfileMaskKeepsTheSynthesizerAlone) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{5, 1}, {4, 4}, {0, 1}, {1, 1}, {6, 6}};
    for (const auto& [profile, mask] : cases) EXPECT_EQ(CMidiPlayer::NormalizeOutputMask(profile), mask) << profile;
}

}  // namespace
}  // namespace lyr::test
