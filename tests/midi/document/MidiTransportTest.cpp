// The MIDI document's transport on a fake document: Play, Pause, Stop and
// Rewind from each state, the timer module's notifications (position,
// tempo and meter, channel values played, score-following flow control),
// the options and the states that enable them, and the console and
// transport bar it shows.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

// Stands in for both sides the transport talks to: the document it reports to and the sequencer
// hooks that look up tracks and measures. Both interfaces return the same song and measure table,
// so what is played and what is asked about cannot drift apart. Reports from the transport are
// stored in public fields, which the tests compare directly.
class FakeMidiDocument : public MidiTransportDocument, public MidiSequencerHooks {
public:
    FakeMidiDocument() {
        song.m_tracks.resize(2);
        for (int n = 0; n < 2; ++n) {
            // The song holds raw track pointers made with new. Nothing here deletes them one by
            // one; the destructor hands that to song.Clear().
            song.m_tracks[static_cast<std::size_t>(n)] = new CMidiTrack();
            song.m_tracks[static_cast<std::size_t>(n)]->m_nNumber = static_cast<std::int8_t>(n);
        }
        // A 4/4 meter from tick 0: the last argument is a power of two, so 2 means quarters. With
        // 384 ticks to the whole note a measure is 384 ticks long, which the count-in test relies
        // on.
        measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        measures.ExtendToCount(4);
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = 0;
        note.m_byPitch = 60;
        note.m_byVelocity = 100;
        // One note of 1000 ticks gives the player something to play. It runs past the second
        // measure line (768), and track 0 stays empty.
        note.InsertNote(*song.m_tracks[1], true, false, kEndNode, 1000, false, false);
    }
    ~FakeMidiDocument() override { song.Clear(); }

    // The transport's document.
    std::int32_t CurTime() override { return curTime; }
    void SetCurTime(std::int32_t tick) override { curTime = tick; }
    std::int32_t RangeStart() override { return kNotSet; }
    std::int32_t RangeEnd() override { return kNotSet; }
    CMeasureTable* Measures() override { return &measures; }
    std::uint16_t SyncTempoAndMeter(std::int32_t) override { return 192; }
    CMidiSong* Song() override { return &song; }
    std::uint16_t FirstMeasureRate() override { return 192; }
    MidiTimeBase* TimeBase() override { return &timeBase; }
    // The same entry comes back for whatever key is asked, and the key is kept aside. Tests
    // therefore check the key and the value written to the entry as two separate facts.
    MidiChannelEntry* ChannelEntry(int key) override {
        entryKey = key;
        return &entry;
    }
    void PositionHint(std::int32_t tick) override { hints.push_back(tick); }
    void PostFollowStop(std::int32_t) override { ++followStops; }
    // "kind show visible convert"
    void ShowPlaybackConsole(int kind, bool show, bool visible, bool convert) override {
        // The flags print as 1 or 0, so "0 0 1 1" reads: kind 0, hide, visible, convert.
        consoles.push_back(std::to_string(kind) + " " + std::to_string(show) + " " + std::to_string(visible) + " " +
                           std::to_string(convert));
    }
    void BuildKaraokeLines() override { ++karaokeBuilds; }
    void AdvanceKaraokeCursors(std::int32_t tick) override { karaokeTicks.push_back(tick); }
    // The result tells the transport whether a score took the command. With false it goes on to
    // its own player, and the counter stays as it was.
    bool PlayPauseLinkedScore() override {
        scorePlayPauses += scoreOpen ? 1 : 0;
        return scoreOpen;
    }
    // Swapping empties the log, so each expectation sees just the calls made since the last one
    // taken.
    std::vector<std::string> TakeConsoles() {
        std::vector<std::string> taken;
        taken.swap(consoles);
        return taken;
    }

    // The sequencer's hooks.
    CMidiTrack* GetTrack(int index) override { return song.GetTrack(index); }
    CMeasureTable* MeasureTable() override { return &measures; }

    CMidiSong song;
    CMeasureTable measures;
    MidiTimeBase timeBase;
    MidiChannelEntry entry;
    int entryKey = -1;
    std::int32_t curTime = kNotSet;
    std::vector<std::int32_t> hints;
    int followStops = 0;
    std::vector<std::string> consoles;
    bool scoreOpen = false;
    int scorePlayPauses = 0;
    int karaokeBuilds = 0;
    std::vector<std::int32_t> karaokeTicks;
};

// Member order matters. The module keeps to the clock, and the hooks are installed on the document
// before the transport is built; destruction runs the other way, so the transport goes first. The
// constructor body runs after the members are built, which means the timer module is installed
// only once the transport exists.
class MidiTransportTest : public ::testing::Test {
protected:
    MidiTransportTest() {
        module.SetOutputs({std::make_shared<RecordingOutput>()});
        InstallTimerModule(&module);
    }
    ~MidiTransportTest() override {
        // This runs before the members are destroyed: the player is stopped while the timer module
        // is still installed, and only then is the module taken away.
        transport.Player().Stop(false);
        InstallTimerModule(nullptr);
    }

    VirtualClock clock;
    TimerModule module{clock};
    FakeMidiDocument document;
    ScopedMidiSequencerHooks install{&document};
    MidiTransport transport{document, nullptr, 1};
};

enum class State { Stopped, Playing, Paused };

// The default label covers Paused, so each path returns a string.
const char* Name(State state) {
    switch (state) {
        case State::Stopped: return "stopped";
        case State::Playing: return "playing";
        default: return "paused";
    }
}

TEST_F(MidiTransportTest, CommandsFromEachState) {
    struct Case {
        const char* command;
        State from;
        State to;
    };
    // Pause from a stop and Rewind prime the player at the start: paused.
    const Case cases[] = {
        {"Play", State::Stopped, State::Playing},   {"Play", State::Playing, State::Paused},
        {"Play", State::Paused, State::Playing},    {"Pause", State::Stopped, State::Paused},
        {"Pause", State::Playing, State::Paused},   {"Pause", State::Paused, State::Stopped},
        {"Stop", State::Stopped, State::Stopped},   {"Stop", State::Playing, State::Stopped},
        {"Stop", State::Paused, State::Stopped},    {"Rewind", State::Stopped, State::Paused},
        {"Rewind", State::Playing, State::Paused},  {"Rewind", State::Paused, State::Paused},
    };
    // One transport serves all twelve cases, so each starts with a plain stop to drop the state
    // the previous case left behind.
    for (const Case& c : cases) {
        CMidiPlayer& player = transport.Player();
        player.Stop(false);
        if (c.from != State::Stopped) transport.OnPlay();
        // For Paused both conditions hold: the first OnPlay starts the player and this second one
        // pauses it. For Playing only the first runs.
        if (c.from == State::Paused) transport.OnPlay();
        const std::string command = c.command;
        if (command == "Play") transport.OnPlay();
        if (command == "Pause") transport.PauseOrStop();
        if (command == "Stop") transport.OnRealtimeStop();
        if (command == "Rewind") transport.Rewind();
        // A paused player still counts as playing, so IsPlaying has to be asked first; IsPaused
        // then tells the two remaining states apart.
        const State state = !player.IsPlaying() ? State::Stopped : player.IsPaused() ? State::Paused : State::Playing;
        EXPECT_EQ(Name(state), std::string(Name(c.to))) << c.command << " from " << Name(c.from);
        // The timer runs only in unpaused playback. Pausing must stop it as well, not just leave
        // the player silent.
        EXPECT_EQ(module.IsRunning(), state == State::Playing) << c.command << " from " << Name(c.from);
    }
}

TEST_F(MidiTransportTest, StopSendsTheUnsetPositionToTheViews) {
    transport.OnPlay();
    transport.OnRealtimeStop();
    // Exactly one hint is expected: starting sends none, and the virtual clock is not advanced
    // here, so no position arrives between start and stop.
    EXPECT_EQ(document.hints, (std::vector<std::int32_t>{MidiTransport::kNotSet}));
    EXPECT_EQ(document.curTime, MidiTransport::kNotSet);
}

TEST_F(MidiTransportTest, EveryStartRebuildsTheKaraokeLinesAndPositionsMoveTheirCursors) {
    // A resume continues with the lines it has.
    transport.OnPlay();
    EXPECT_EQ(document.karaokeBuilds, 1);
    // The first of these two calls pauses and the second resumes, so the count must still be 1
    // afterwards.
    transport.OnPlay();
    transport.OnPlay();
    EXPECT_EQ(document.karaokeBuilds, 1);
    transport.OnRealtimeStop();
    transport.StartPlayOrRecord();
    EXPECT_EQ(document.karaokeBuilds, 2);
    transport.OnRealtimeStop();
    // The third way to start. OnPlay, StartPlayOrRecord and StartPlayback each have to build the
    // lines, hence 1, 2 and 3.
    transport.StartPlayback(0);
    EXPECT_EQ(document.karaokeBuilds, 3);

    // Each position moves the cursors; the stop's unset position does not.
    document.karaokeTicks.clear();
    transport.OnPeriod(0, 96);
    transport.OnPeriod(0, 192);
    transport.OnRealtimeStop();
    EXPECT_EQ(document.karaokeTicks, (std::vector<std::int32_t>{96, 192}));
}

TEST_F(MidiTransportTest, PositionsBeforeTheCountInOffsetAreZero) {
    transport.Player().Start(&document.song, 192, 1, true, true);  // recording: two measures of count-in
    // Two measures of 384 ticks make 768. The assertion ends the test here if the offset differs,
    // since the numbers below are worked out from it.
    ASSERT_EQ(transport.Player().PlayOffset(), 768);
    // 700 lies before the offset, so the position is held at 0 instead of going to -68, and the
    // views get no hint.
    transport.OnPeriod(0, 700);
    EXPECT_EQ(document.curTime, 0);
    EXPECT_TRUE(document.hints.empty());
    // 800 - 768 = 32: the song position is the played tick less the count-in, and from here on the
    // views hear of it.
    transport.OnPeriod(0, 800);
    EXPECT_EQ(document.curTime, 32);
    EXPECT_EQ(document.hints, (std::vector<std::int32_t>{32}));
}

TEST_F(MidiTransportTest, TempoAndMeterPlayed) {
    // 250,000 microseconds per quarter note make four quarters, one whole note, each second; hence
    // 384 ticks.
    transport.OnTempoOrMeter(0x0150, 250000);  // 384 per whole note at 250,000: 384 per second
    EXPECT_EQ(document.timeBase.curTicksPerSecond, 384);
    transport.OnTempoOrMeter(0x0300, 1000);  // nothing
    EXPECT_EQ(document.timeBase.curTicksPerSecond, 384);
    // The value is 0x030300, with the two meter numbers in separate bytes. The denominator is a
    // power of two, so 3 and 3 mean 3/8.
    transport.OnTempoOrMeter(0x0200, 3u << 16 | 3u << 8);
    EXPECT_EQ(document.timeBase.curNumerator, 3);
    EXPECT_EQ(document.timeBase.curDenominatorPower, 3);
}

TEST_F(MidiTransportTest, AProgramPlayedGoesToTheConsoleKeyOrItsOwn) {
    // Only the low 12 bits are kept as a key: 0xF123 becomes 0x123.
    EXPECT_EQ(transport.SetConsoleKey(0xF123), 0x123);
    // The word carries its own key, 0x456, above the program byte 0x12. The console key set just
    // before wins over it.
    transport.OnProgramPlayed(0x45612, 500);
    EXPECT_EQ(document.entryKey, 0x123);  // port 18, channel 3
    EXPECT_EQ(document.entry.program, 0x12);
    EXPECT_EQ(document.curTime, 500);
    // Here the word splits into key 0x045 and value 0x50, and the earlier console key no longer
    // applies.
    transport.OnVolumePlayed(0x04550, 600);  // the key again from the word
    EXPECT_EQ(document.entryKey, 0x045);
    EXPECT_EQ(document.entry.volume, 0x50);
}

TEST_F(MidiTransportTest, FollowingStopsAfterFortyUnansweredAndResumesAtTwenty) {
    // 39 posts are accepted. The 40th reaches the limit, returns false and asks the document once
    // to stop following.
    for (int n = 1; n < 40; ++n) EXPECT_TRUE(transport.FollowPosted());
    EXPECT_FALSE(transport.FollowPosted());
    EXPECT_EQ(document.followStops, 1);
    // 19 answers bring the count from 40 down to 21, still too many. The next one reaches 20 and
    // allows following again. The gap between the two limits keeps following from switching on and
    // off with each message.
    for (int n = 40; n > 21; --n) EXPECT_FALSE(transport.FollowAnswered());
    EXPECT_TRUE(transport.FollowAnswered());
}

TEST_F(MidiTransportTest, TheConsoleAndTransportBarShowAsTheDocumentSays) {
    using Shown = std::vector<std::string>;
    // A song opened with its console: both shown, the player primed and stopped.
    transport.ShowOnOpen(true);
    EXPECT_EQ(document.TakeConsoles(), (Shown{"0 1 1 0", "1 1 1 0"}));
    // Opening only prepares the player. It must not be left playing or paused, or the first Play
    // would act as a resume.
    EXPECT_FALSE(transport.Player().IsPlaying());
    EXPECT_TRUE(transport.IsConsoleShown(false));
    EXPECT_TRUE(transport.IsConsoleShown(true));

    // Play and Rewind show them again as the flags say.
    transport.OnPlay();
    EXPECT_EQ(document.TakeConsoles(), (Shown{"0 1 1 0", "1 1 1 0"}));
    transport.OnRealtimeStop();
    transport.Rewind();
    // Only two calls are in the log, so the stop before the rewind showed nothing by itself.
    EXPECT_EQ(document.TakeConsoles(), (Shown{"0 1 1 0", "1 1 1 0"}));

    // Playback/Console hides the console (converting on the way); the Mini
    // Console's command switches the transport bar off and on again.
    transport.OnTogglePlaybackConsole(false);
    // The argument picks the window, as in IsConsoleShown: false is kind 0, the console, and true
    // is kind 1, the transport bar. Each toggle touches its own kind only.
    EXPECT_EQ(document.TakeConsoles(), (Shown{"0 0 1 1"}));
    EXPECT_FALSE(transport.IsConsoleShown(false));
    transport.OnTogglePlaybackConsole(true);
    EXPECT_EQ(document.TakeConsoles(), (Shown{"1 0 1 1"}));
    EXPECT_FALSE(transport.IsConsoleShown(true));
    transport.OnTogglePlaybackConsole(true);
    EXPECT_EQ(document.TakeConsoles(), (Shown{"1 1 1 1"}));
    EXPECT_TRUE(transport.IsConsoleShown(true));
}

TEST_F(MidiTransportTest, ShuttlePrimesWhenTurnedOnAndStopsAPauseWhenTurnedOff) {
    EXPECT_TRUE(transport.CanToggleShuttle());
    // Turning shuttle on from a stop primes the player, which then reports both playing and
    // paused.
    transport.OnShuttle();
    EXPECT_TRUE(transport.IsShuttleOn());
    EXPECT_TRUE(transport.Player().IsPlaying());
    EXPECT_TRUE(transport.Player().IsPaused());
    // With the player paused, turning shuttle off is a full stop, so the position goes back to
    // unset.
    transport.OnShuttle();
    EXPECT_FALSE(transport.IsShuttleOn());
    EXPECT_FALSE(transport.Player().IsPlaying());
    EXPECT_EQ(document.curTime, MidiTransport::kNotSet);

    // Turned off while playing unpaused, it leaves playback alone.
    transport.OnShuttle();
    // The player was primed by the shuttle, so this OnPlay resumes it. The assertion makes sure
    // that the last toggle really meets unpaused playback.
    transport.OnPlay();
    ASSERT_FALSE(transport.Player().IsPaused());
    transport.OnShuttle();
    EXPECT_TRUE(transport.Player().IsPlaying());
}

TEST_F(MidiTransportTest, PlayPauseGoesToTheOpenLinkedScore) {
    document.scoreOpen = true;
    transport.OnPlayPause();
    EXPECT_EQ(document.scorePlayPauses, 1);
    // A score that takes the command keeps it from the song's own player, so the two do not start
    // together.
    EXPECT_FALSE(transport.Player().IsPlaying());
    document.scoreOpen = false;
    transport.OnPlayPause();
    EXPECT_TRUE(transport.Player().IsPlaying());
    transport.OnPlayPause();
    EXPECT_TRUE(transport.Player().IsPaused());
}

// The recorder to come: records what the transport asks of it.
class FakeRecorder : public MidiRecording {
public:
    bool IsRecording() const override { return recording; }
    bool IsPaused() const override { return paused; }
    bool IsStepMode() const override { return stepMode; }
    std::uint32_t InputMask() const override { return inputs; }
    void Start(int startValue, int periodValue) override {
        calls.push_back("start " + std::to_string(startValue) + " " + std::to_string(periodValue));
        recording = true;
        paused = false;
    }
    // A stop that pauses leaves recording and paused both true, while a plain stop clears both.
    void Stop(bool pause) override {
        calls.push_back(pause ? "stop paused" : "stop");
        recording = pause;
        paused = pause;
    }
    // Recording stays true in a pause, which lets the transport tell a paused recorder from a
    // stopped one.
    void Pause() override {
        calls.push_back("pause");
        paused = true;
    }
    void Resume() override {
        calls.push_back("resume");
        paused = false;
    }
    void ResetInput() override { calls.push_back("reset"); }
    bool SelectTargetTrack() override {
        calls.push_back("target");
        return true;
    }
    void SetStepMode(bool on) override {
        calls.push_back(on ? "step on" : "step off");
        stepMode = on;
    }
    void RewindSteps() override { calls.push_back("rewind steps"); }
    void OnInput() override { calls.push_back("input"); }

    bool recording = false;
    bool paused = false;
    bool stepMode = false;
    // Not zero, so an input is present by default; a test sets 0 to take it away.
    std::uint32_t inputs = 1;
    std::vector<std::string> calls;
};

// A view of the recorder made last, not an owner: the transport holds the unique_ptr. It is valid
// only as long as that transport lives.
FakeRecorder* g_fakeRecorder = nullptr;

std::unique_ptr<MidiRecording> MakeFakeRecorder(MidiPlayerHost&, CMidiPlayer&) {
    auto recorder = std::make_unique<FakeRecorder>();
    g_fakeRecorder = recorder.get();
    return recorder;
}

// The factory hook must come before the transport, whose construction calls it, and the recorder
// reference must come after, because it dereferences the pointer the factory has set. Reordering
// these members would bind the reference to null.
class ArmedTransportTest : public ::testing::Test {
protected:
    ArmedTransportTest() { InstallTimerModule(&module); }
    ~ArmedTransportTest() override {
        transport.Player().Stop(false);
        InstallTimerModule(nullptr);
        g_fakeRecorder = nullptr;
    }
    // Hands out the log and empties it. Calling it and ignoring the result discards the calls of a
    // setup step.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        calls.swap(recorder.calls);
        return calls;
    }

    VirtualClock clock;
    TimerModule module{clock};
    FakeMidiDocument document;
    ScopedMidiSequencerHooks install{&document};
    ScopedHook<MidiRecorderFactory> recorderFactory{MidiRecorderSlot(), &MakeFakeRecorder};
    MidiTransport transport{document, nullptr, 1};
    FakeRecorder& recorder = *g_fakeRecorder;
};

TEST_F(ArmedTransportTest, WithoutARecorderNothingArmsAndPlayPlays) {
    // Put over the fixture's factory for this test. It has to stand before the second transport is
    // built, as that is when a recorder would be made.
    ScopedHook<MidiRecorderFactory> none(MidiRecorderSlot(), nullptr);
    MidiTransport plain(document, nullptr, 1);
    EXPECT_FALSE(plain.CanRecord());
    EXPECT_TRUE(plain.IsPlayEnabled());
    plain.StartPlayOrRecord();
    EXPECT_TRUE(plain.Player().IsPlaying());
    // The fixture's destructor stops only its own transport, so this local player has to be
    // stopped here, while the timer module is still installed.
    plain.Player().Stop(false);
}

TEST_F(ArmedTransportTest, ArmedPlayRecordsPausesAndResumes) {
    EXPECT_TRUE(transport.CanRecord());
    transport.OnRecord();
    ASSERT_TRUE(transport.IsRecordArmed());
    // Arming resets the input and chooses the target track, but does not start the recorder yet.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"reset", "target"}));

    transport.OnPlay();  // 384 ticks per whole note: a tick period of 4
    // The start value 192 is the rate that the fake document reports.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start 192 4"}));
    EXPECT_TRUE(transport.IsRunningUnpaused());
    EXPECT_FALSE(transport.CanRecord());
    transport.OnPlay();
    transport.OnPlay();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pause", "resume"}));

    // Pause while recording pauses; again leaves record mode.
    transport.PauseOrStop();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pause"}));
    // A second PauseOrStop on a paused recording ends it. The stop comes first, then step mode is
    // switched off and the transport disarmed.
    transport.PauseOrStop();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop", "step off"}));
    EXPECT_FALSE(transport.IsRecordArmed());
    EXPECT_FALSE(transport.Player().IsPlaying());
}

TEST_F(ArmedTransportTest, StopDisarmsAndRewindInStepModeOnlyMovesTheSteps) {
    transport.OnRecord();
    // The field is set directly, so no "step on" appears in the log.
    recorder.stepMode = true;
    transport.StartPlayOrRecord();
    Calls();
    transport.Rewind();
    // A single call in the log shows that the recorder was neither stopped nor paused; recording
    // goes on from the first step.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"rewind steps"}));
    EXPECT_TRUE(recorder.recording);

    transport.OnRealtimeStop();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop", "step off"}));
    EXPECT_FALSE(transport.IsRecordArmed());
    // Input is passed on to the recorder even when the transport is no longer armed.
    transport.OnInput();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"input"}));
}

TEST_F(ArmedTransportTest, OptionsAreEnabledByTheArmedAndRunningStates) {
    enum Option { External, Synchro, Metronome, Solo, Loop, Shuttle, Step, kOptions };
    using Enabled = std::array<bool, kOptions>;
    // Asks the transport anew at each call. The order of the values must follow the enum, since
    // the expected rows below are compared by position.
    auto enabled = [&] {
        return Enabled{transport.CanToggleExternalTimer(), transport.CanToggleSynchroStart(),
                       transport.CanToggleMetronome(),     transport.CanToggleSolo(),
                       transport.CanToggleLoop(),          transport.CanToggleShuttle(),
                       transport.CanStepRecord()};
    };
    //                                 ext    synchro metro  solo   loop   shuttle step
    EXPECT_EQ(enabled(), (Enabled{false, false, false, true, true, true, true})) << "idle";
    transport.OnRecord();
    EXPECT_EQ(enabled(), (Enabled{true, true, true, false, false, true, true})) << "armed";
    // External timer and synchro start exclude each other while armed. The second toggle turns the
    // timer off again, so the rows that follow start from the plain armed state.
    transport.ToggleExternalTimer();
    EXPECT_FALSE(transport.CanToggleSynchroStart()) << "armed, external timer on";
    transport.ToggleExternalTimer();
    transport.OnPlay();
    EXPECT_EQ(enabled(), (Enabled{false, false, false, false, false, false, false})) << "recording";
    // The stop also disarms, so the next OnPlay is plain playback. That is why loop and shuttle
    // are open in the last row but closed while recording.
    transport.OnRealtimeStop();
    transport.OnPlay();
    EXPECT_EQ(enabled(), (Enabled{false, false, false, false, true, true, false})) << "playing";
}

TEST_F(ArmedTransportTest, TogglesFlipTheirOptionsWithWhatGoesWithThem) {
    // The toggles return the new state, not the old one, as the external timer shows with true and
    // then false.
    EXPECT_TRUE(transport.ToggleSolo());
    EXPECT_TRUE(transport.IsSoloOn());
    EXPECT_TRUE(transport.ToggleLoop());
    EXPECT_TRUE(transport.IsLoopOn());
    EXPECT_TRUE(transport.ToggleExternalTimer());
    EXPECT_FALSE(transport.ToggleExternalTimer());
    EXPECT_FALSE(transport.IsExternalTimerOn());

    // Synchro start leaves no count-in.
    const std::uint8_t leadIn = CMidiPlayer::s_leadInMeasures;
    CMidiPlayer::s_leadInMeasures = 2;
    EXPECT_TRUE(transport.ToggleSynchroStart());
    EXPECT_EQ(CMidiPlayer::s_leadInMeasures, 0);
    EXPECT_FALSE(transport.ToggleSynchroStart());
    CMidiPlayer::s_leadInMeasures = leadIn;

    // The metronome ends step mode; step time record turns the metronome
    // off, flips step mode and arms.
    transport.ToggleMetronome();
    EXPECT_TRUE(transport.IsMetronomeOn());
    // "step off" is sent even though step mode was not on.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"step off"}));
    transport.OnStepTimeRecord();
    EXPECT_FALSE(transport.IsMetronomeOn());
    EXPECT_TRUE(transport.IsStepMode());
    EXPECT_TRUE(transport.IsRecordArmed());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"step on", "reset", "target"}));
    // The second command undoes the first: step mode flips back, and the transport is disarmed
    // with it.
    transport.OnStepTimeRecord();
    EXPECT_FALSE(transport.IsStepMode());
    EXPECT_FALSE(transport.IsRecordArmed());
}

TEST_F(ArmedTransportTest, NoInputDeviceFallsBackToPlayback) {
    // The mask is changed after the transport was built, so the transport has to read it at each
    // question and not keep a copy.
    recorder.inputs = 0;
    EXPECT_FALSE(transport.CanRecord());
    transport.OnRecord();  // armed by the command, but nothing can be recorded
    transport.StartPlayOrRecord();
    EXPECT_TRUE(transport.Player().IsPlaying());
    EXPECT_FALSE(recorder.recording);
}

}  // namespace
}  // namespace lyr::test
