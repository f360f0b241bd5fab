// The recorder of a real MIDI document with its player, on a timer module
// with a virtual clock and a recording output; input is given to the module
// at the time of a tick, as an input device would deliver it. Real-time
// snapping, notes of no length, step chords, keys held at the stop, MIDI
// Stop, the count-in, the End of Track, the take's undo, a track deleted
// mid-take, and the step window's place.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiRecorder.h"
#include "midi/document/MidiTimerMessages.h"
#include "midi/document/StepWindow.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "tests/midi/document/MidiTestTemplate.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

// 96 ticks a quarter (384 a whole note) at 120 a minute, 4/4: 192 ticks a
// second. Track 1: one note at 0; track 2: nothing but its End of Track.
Bytes TwoTrackSong() {
    // A delta of 0x60 is 96 ticks: track 1's note ends at 96, and track 2's End of Track also lies
    // at 96, which is the end the takes move and undo restores.
    return Join({Header(1, 3, 96), ConductorTrack(),
                 Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}),
                 Track({0x60, 0xFF, 0x2F, 0x00})});
}

// A short message packed into one number: status and channel in the low byte, then key, then
// velocity. On(60) is 0x643C90: velocity 100, key 0x3C, status 0x90.
std::uint32_t On(int key, int channel = 0) { return 0x90u | static_cast<std::uint32_t>(channel | key << 8 | 100 << 16); }
// A real note-off status, not a note-on of velocity 0; Off(60) is 0x403C80.
std::uint32_t Off(int key, int channel = 0) { return 0x80u | static_cast<std::uint32_t>(channel | key << 8 | 64 << 16); }

struct Note {
    int key;
    std::int32_t on;
    std::int32_t off;
    bool operator==(const Note&) const = default;
};

// Lets a failed comparison print a note as {60 96-192} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Note& note) {
    return out << "{" << note.key << " " << note.on << "-" << note.off << "}";
}

// Hands the module's notifications to the current MIDI document, as the
// main frame does, when the test says.
class HandingPoster : public TimerPoster {
public:
    // Only queues. The recorder hears nothing until the test delivers, which lets a test put
    // several inputs into one delivery.
    void Post(void*, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
    }
    void Deliver() {
        std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> taken;
        // Swapped out before handling, so a message posted by a handler goes into the emptied list
        // and waits for the next delivery; the loop never walks a vector that is growing.
        taken.swap(posts);
        for (const auto& [message, wParam, lParam] : taken) HandleMidiTimerMessage(message, wParam, lParam);
    }
    std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> posts;
};

class MidiRecorderTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        CDocTemplate* midi = AddMidiTestTemplate(*m_pApp, m_log);
        // Outputs, poster and module are in place before the document is opened, and so before its
        // transport can be used.
        module.SetOutputs({synth});
        module.SetPoster(&poster);
        InstallTimerModule(&module);
        // Without a count-in the module's ticks equal the song's, so tests can pass song ticks to
        // InputAt. Tests that want a count-in set it themselves, and TearDown puts 2 back.
        CMidiPlayer::s_leadInMeasures = 0;
        const Bytes bytes = TwoTrackSong();
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete when it is opened below.
        std::ofstream(PathOf("song.mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        doc = dynamic_cast<CMidDoc*>(midi->OpenDocumentFile(PathOf("song.mid")));
        ASSERT_NE(doc, nullptr);
        // The cast succeeds because the `recorders` hook, a member, installed the factory before
        // SetUp opened the document.
        recorder = dynamic_cast<CMidiRecorder*>(&doc->Transport().Recorder());
        ASSERT_NE(recorder, nullptr);
        // The recorder takes its target from the active view. The fake stands in for it and names
        // track 2, the empty one, and slot 1, which is channel 0.
        recorder->m_activeView = [this] { return &view; };
        view.m_track = 2;
        view.m_channelSlot = 1;
    }
    void TearDown() override {
        // The transport stops while its document and the module still exist; the module is
        // uninstalled only after the base fixture has finished. `doc` is null when SetUp failed
        // before opening it, and TearDown runs even then.
        if (doc) doc->Transport().StopRecorderAndPlayer();
        UiFixture::TearDown();
        InstallTimerModule(nullptr);
        CMidiPlayer::s_leadInMeasures = 2;
    }

    void Record() {
        doc->Transport().OnRecord();
        doc->Transport().StartPlayOrRecord();
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on after
        // a failure here.
        ASSERT_TRUE(recorder->IsRecording());
    }
    // The module's clock at the tick (module ticks: the count-in included),
    // and a message from the input there.
    void InputAt(std::int32_t tick, std::uint32_t message) {
        // At 192 ticks a second, tick 96 is 500,000 microseconds. The time is rounded up because
        // tick 100 is 520,833.3: cut off, the clock would stand just before the tick and the input
        // would count for tick 99.
        module.RunUntil(clock, static_cast<std::int64_t>(std::ceil(tick * 1e6 / 192)));
        // What the module posted on the way is handed on before the new input arrives. The notice
        // of this input itself waits for the next delivery.
        poster.Deliver();
        module.ReceiveInput(message);
    }
    // The input notification, as the main frame hands it on.
    void Deliver() { poster.Deliver(); }
    void StopRecording() { doc->Transport().OnRealtimeStop(); }

    CMidiTrack& Target() { return *doc->m_Song.GetTrack(2); }
    std::vector<Note> Notes(CMidiTrack& track) {
        std::vector<Note> notes;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) {
            const CNoteEvent* note = event->AsNoteEvent();
            // Counts a note once, at its note-on, and only if it has a note-off; an unpaired
            // note-on would be missing from the result.
            if (note && !event->IsNoteOff() && event->GetNoteOff())
                notes.push_back({note->m_byPitch, event->GetAbsTime(), event->GetNoteOff()->GetAbsTime()});
        }
        return notes;
    }
    CMidiEvent* Last(CMidiTrack& track) { return track.EventAt(track.m_objects.Tail()); }

    // Declared before the module, which is built on it and so must be destroyed first.
    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> synth = std::make_shared<RecordingOutput>();
    HandingPoster poster;
    ScopedHook<MidiRecorderFactory> recorders{MidiRecorderSlot(), &MakeDocumentRecorder};
    FakeMidiView view;
    CMidDoc* doc = nullptr;
    CMidiRecorder* recorder = nullptr;
};

TEST_F(MidiRecorderTest, RealTimeInputIsSnappedAndANoteOfNoLengthGetsOneStep) {
    struct Case {
        bool snap;
        std::int32_t on, off;
        Note expected;
    };
    // The grid step is 24 ticks. 1000 lies nearest to 1008 (42 steps) and 1090 to 1080 (45 steps).
    // 1000 and 1003 both snap to 1008, which would leave no length, so the note gets one step and
    // ends at 1032; without snapping the least length is one tick.
    for (const Case& c : {Case{true, 1000, 1090, {60, 1008, 1080}}, Case{false, 1000, 1090, {60, 1000, 1090}},
                          Case{true, 1000, 1003, {60, 1008, 1032}}, Case{false, 1000, 1000, {60, 1000, 1001}}}) {
        SCOPED_TRACE(testing::Message() << "snap " << c.snap << " " << c.on << "-" << c.off);
        doc->m_bSnap = c.snap;
        doc->m_nCurTime = 0;
        const std::int32_t end = Last(Target())->GetAbsTime();
        // Back to 0 for each case, since InputAt counts from time 0 and the case before left the
        // clock beyond tick 1000.
        clock.Set(0);
        Record();
        InputAt(c.on, On(60));
        InputAt(c.off, Off(60));
        Deliver();
        StopRecording();
        EXPECT_FALSE(recorder->IsRecording());
        ASSERT_EQ(Notes(Target()), std::vector<Note>{c.expected});
        // The End of Track follows the take, at its last tick.
        ASSERT_TRUE(Last(Target())->IsEndOfTrack());
        EXPECT_EQ(Last(Target())->GetAbsTime(), c.expected.off);
        // One undo takes the whole take back.
        ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(nullptr));
        EXPECT_TRUE(Notes(Target()).empty());
        EXPECT_EQ(Last(Target())->GetAbsTime(), end);
        // The next case starts with an empty undo list, so its undo can only meet its own take.
        doc->m_Song.m_undoList.Clear();
    }
}

// The song ends at tick 96: the module goes on counting while the take lasts.
TEST_F(MidiRecorderTest, RecordingGoesOnPastTheEndOfTheSong) {
    doc->m_nCurTime = 0;
    Record();
    InputAt(2000, On(60));
    InputAt(2100, Off(60));
    Deliver();
    // Asked before the stop: tick 2100 is far past the song's end at 96, and the player must still
    // be running.
    EXPECT_TRUE(doc->Transport().Player().IsPlaying());
    StopRecording();
    // 2000 is 83.3 steps of 24 and goes down to 1992; 2100 is exactly 87.5 steps and goes up to
    // 2112.
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{60, 1992, 2112}}));
}

// Into track 1, whose note lies from 0 to 96: the take's objects go among
// the song's, the End of Track stays last, and undo leaves the song's note.
TEST_F(MidiRecorderTest, ATakeAmongTheTracksObjectsGoesIntoTimeOrder) {
    view.m_track = 1;
    doc->m_nCurTime = 0;
    Record();
    InputAt(24, On(62));
    InputAt(48, On(64));
    InputAt(72, Off(62));
    InputAt(200, Off(64));
    Deliver();
    StopRecording();
    CMidiTrack& track = *doc->m_Song.GetTrack(1);
    std::vector<std::int32_t> times;
    MidiNode pos = track.m_objects.Head();
    while (CMidiEvent* event = track.StepEvent(pos, true)) times.push_back(event->GetAbsTime());
    // The take's objects at 24, 48 and 72 go between the song's note-on at 0 and its note-off at
    // 96. The release at 200 snaps to 192, and the End of Track moves from 96 to the same tick,
    // behind it.
    EXPECT_EQ(times, (std::vector<std::int32_t>{0, 24, 48, 72, 96, 192, 192}));
    EXPECT_TRUE(Last(track)->IsEndOfTrack());
    EXPECT_EQ(Notes(track), (std::vector<Note>{{60, 0, 96}, {62, 24, 72}, {64, 48, 192}}));
    ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(nullptr));
    EXPECT_EQ(Notes(track), (std::vector<Note>{{60, 0, 96}}));
}

TEST_F(MidiRecorderTest, PauseEndsAStretchAndResumeGoesOnWithoutACountIn) {
    // Two 4/4 measures of 384 ticks make a count-in of 768, which the inputs below add to their
    // song ticks.
    CMidiPlayer::s_leadInMeasures = 2;
    doc->m_nCurTime = 0;
    Record();
    InputAt(768 + 96, On(60));
    InputAt(768 + 192, Off(60));
    // Active Sensing carries no note; it only gives the module something to receive at song tick
    // 288.
    InputAt(768 + 288, 0xFE);  // the clock runs on to tick 288
    Deliver();
    doc->Transport().PauseOrStop();
    EXPECT_TRUE(recorder->IsPaused());
    EXPECT_TRUE(doc->RecorderPaused());
    // The pause itself has written the stretch into the track; nothing waits for the final stop.
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{60, 96, 192}}));

    doc->Transport().StartPlayOrRecord();
    EXPECT_FALSE(recorder->IsPaused());
    // No count-in although two measures are still set: the offset is for a fresh start, not for a
    // resume.
    EXPECT_EQ(recorder->PlayOffset(), 0);
    const std::int32_t resumed = recorder->StartTick();
    EXPECT_GE(resumed, 192);  // where the last position notice left the cursor
    // Given at the clock's present time, not through InputAt, whose ticks count from the first
    // start and not from the resumed position.
    module.ReceiveInput(On(62));
    // Half a second is 96 ticks, so the key has a clear length.
    clock.Set(clock.Now() + 500'000);
    module.ReceiveInput(Off(62));
    Deliver();
    StopRecording();
    const std::vector<Note> notes = Notes(Target());
    ASSERT_EQ(notes.size(), 2u);
    // Snapping to the nearest of 24 ticks can pull a note at most 12 ticks ahead of the moment it
    // was played.
    EXPECT_GE(notes[1].on, resumed - 12);
    // Each stretch is one undo step.
    ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(nullptr));
    // The newest stretch goes first; the one before the pause needs an undo of its own.
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{60, 96, 192}}));
    ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(nullptr));
    EXPECT_TRUE(Notes(Target()).empty());
}

TEST_F(MidiRecorderTest, ThePlayFlagsCarryTheMetronomesBeats) {
    struct Case {
        bool metronome, primary, secondary;
        std::uint16_t flags;
    };
    // 0x20 is there in all three cases. The primary beat adds 0x02, and switching the metronome
    // off clears the low bits even though both beats stay chosen.
    for (const Case& c : {Case{true, true, true, 0x26}, Case{true, false, true, 0x24}, Case{false, true, true, 0x20}}) {
        recorder->m_bMetronome = c.metronome;
        recorder->m_bPrimaryBeat = c.primary;
        recorder->m_bSecondaryBeat = c.secondary;
        doc->m_nCurTime = 0;
        Record();
        EXPECT_EQ(module.PlayFlags(), c.flags);
        StopRecording();
    }
}

TEST_F(MidiRecorderTest, InputGoesToTheViewsChannelSlotAndIsDrawnAtOnce) {
    view.m_channelSlot = 3;  // channel 2
    doc->m_nCurTime = 0;
    Record();
    // The route the console's rows ask about.
    EXPECT_TRUE(recorder->RecordsInto(2, 2));
    EXPECT_FALSE(recorder->RecordsInto(2, 3));
    EXPECT_FALSE(recorder->RecordsInto(1, 2));
    const int viewDCs = view.m_viewDCs;
    InputAt(200, On(64, 1));
    InputAt(300, Off(64, 1));
    Deliver();
    // Checked before the stop, so the drawing must have happened while the input was delivered.
    EXPECT_GT(view.m_viewDCs, viewDCs);
    StopRecording();
    // Track 2 held nothing but its End of Track, so the take's note-on is now its first object.
    const CNoteEvent* note = Target().EventAt(Target().m_objects.Head())->AsNoteEvent();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_byChannel, 3);  // slot 2 + input channel 1
    EXPECT_TRUE(doc->IsModified());
}

// A view that closes mid-take is drawn into no more; its track still records.
TEST_F(MidiRecorderTest, AViewClosedMidTakeIsNoLongerDrawnInto) {
    doc->m_nCurTime = 0;
    Record();
    doc->OnChangedViewList();  // the test's view is none of the document's
    // Counted after the view list changed, so only drawing caused by the later input would show.
    const int viewDCs = view.m_viewDCs;
    InputAt(200, On(64));
    InputAt(300, Off(64));
    Deliver();
    EXPECT_EQ(view.m_viewDCs, viewDCs);
    StopRecording();
    EXPECT_EQ(Notes(Target()).size(), 1u);
}

TEST_F(MidiRecorderTest, StoppingWithKeysHeldEndsThemAtTheLastInput) {
    doc->m_nCurTime = 0;
    Record();
    InputAt(100, On(60));
    InputAt(105, On(64));
    InputAt(200, 0xB0u | 7u << 8 | 90u << 16);  // a controller: the last input
    Deliver();
    // Has to be asked while recording, as the stop releases both keys.
    EXPECT_EQ(recorder->HeldCount(), 2);
    StopRecording();
    // The held notes end at the controller's tick, 200 snapped to 192, not at the moment of the
    // stop. The starts at 100 and 105 both snap to 96.
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{60, 96, 192}, {64, 96, 192}}));
}

TEST_F(MidiRecorderTest, MidiStopFromTheInputEndsRecording) {
    doc->m_nCurTime = 0;
    Record();
    InputAt(100, On(60));
    InputAt(150, 0xFC);
    InputAt(170, On(62));
    Deliver();
    // There is no call to StopRecording: delivering the MIDI Stop has ended the take.
    EXPECT_FALSE(recorder->IsRecording());
    // The held note ends where the MIDI Stop came; what came after it is dropped.
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{60, 96, 144}}));
}

TEST_F(MidiRecorderTest, InputDuringTheCountInIsDropped) {
    CMidiPlayer::s_leadInMeasures = 2;
    doc->m_nCurTime = 0;
    Record();
    EXPECT_EQ(recorder->PlayOffset(), 768);
    InputAt(500, On(60));  // tick -268: counting in
    InputAt(600, Off(60));
    InputAt(868, On(62));  // tick 100
    InputAt(960, Off(62));
    Deliver();
    StopRecording();
    // Module tick 868 less the offset of 768 is song tick 100, snapped to 96; 960 gives 192. Key
    // 60 leaves nothing behind, neither a note nor a release.
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{62, 96, 192}}));
}

TEST_F(MidiRecorderTest, AStepChordEndsOneStepLaterAndAdvancesThePosition) {
    doc->Transport().OnStepTimeRecord();
    ASSERT_TRUE(recorder->IsStepMode());
    doc->Transport().StartPlayOrRecord();
    ASSERT_TRUE(recorder->IsRecording());
    // The clock does not move between these messages: in step mode the notes take their place from
    // the position, not from the time of arrival.
    for (std::uint32_t message : {On(60), On(64), On(67), Off(60), Off(64), Off(67)}) module.ReceiveInput(message);
    Deliver();
    // Three keys, one step: the position advances by 96 for the whole chord, not once for each
    // key.
    EXPECT_EQ(recorder->Position(), 96);
    EXPECT_EQ(recorder->HeldCount(), 0);
    module.ReceiveInput(On(72));
    module.ReceiveInput(Off(72));
    Deliver();
    EXPECT_EQ(recorder->Position(), 192);
    StopRecording();
    EXPECT_EQ(Notes(Target()), (std::vector<Note>{{60, 0, 96}, {64, 0, 96}, {67, 0, 96}, {72, 96, 192}}));
    // The chord and the single note after it go together: a step take that was not paused is one
    // undo step.
    ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(nullptr));
    EXPECT_TRUE(Notes(Target()).empty());
}

TEST_F(MidiRecorderTest, UndoingAStepNoteWhileRecordingMovesThePositionBack) {
    doc->Transport().OnStepTimeRecord();
    doc->Transport().StartPlayOrRecord();
    for (std::uint32_t message : {On(60), Off(60), On(62), Off(62)}) module.ReceiveInput(message);
    Deliver();
    // Two single notes, one step of 96 each, so the second starts at 96, the tick by which it is
    // looked up below.
    ASSERT_EQ(recorder->Position(), 192);
    CMidiEvent* second = nullptr;
    MidiNode pos = Target().m_objects.Head();
    while (CMidiEvent* event = Target().StepEvent(pos, true))
        if (event->AsNoteEvent() && !event->IsNoteOff() && event->GetAbsTime() == 96) second = event;
    ASSERT_NE(second, nullptr);
    MidiUndoRecord record{second, 2, second->m_nNode, kNoNode};
    // Called directly on the event, as an undo of its insertion would do, while the recorder is
    // still running. It takes the note out of the track but does not delete it.
    ASSERT_TRUE(second->UndoRemoveInsertion(record));
    // The position returns to the removed note's start, so the next key would be entered in its
    // place.
    EXPECT_EQ(recorder->Position(), 96);
    delete second;  // the undo record would own it
}

TEST_F(MidiRecorderTest, ATrackDeletedMidTakeDropsTheInput) {
    doc->m_nCurTime = 0;
    Record();
    InputAt(100, On(60));
    Deliver();
    // Track 2 is the last in the list, so pop_back removes exactly the pointer deleted here.
    // Target() must not be used after this.
    delete doc->m_Song.m_tracks[2];
    doc->m_Song.m_tracks.pop_back();
    InputAt(200, Off(60));
    InputAt(210, On(61));
    // The release belongs to a key pressed while the track was there, and the new key has nowhere
    // to go; both must be dropped without touching the deleted track.
    EXPECT_NO_THROW(Deliver());
    EXPECT_TRUE(recorder->IsRecording());
    StopRecording();
    EXPECT_FALSE(recorder->IsRecording());
}

TEST_F(MidiRecorderTest, WithoutATargetViewRecordingRunsAndTakesNothing) {
    // With no active view there is no track to record into, yet starting must still succeed, as
    // Record asserts.
    recorder->m_activeView = [] { return nullptr; };
    doc->m_nCurTime = 0;
    Record();
    InputAt(100, On(60));
    InputAt(200, Off(60));
    Deliver();
    StopRecording();
    EXPECT_TRUE(Notes(Target()).empty());
}

TEST(StepWindowPlaceTest, AboveTheConsoleWhenItFitsElseBelowKeptInTheWorkArea) {
    const RECT work{0, 0, 1000, 800};
    const SIZE size{200, 100};
    struct Case {
        const char* what;
        bool console, client;
        RECT consoleRect, clientRect, expected;
    };
    for (const Case& c : {
             Case{"above the console", true, true, {50, 300, 400, 500}, {}, {50, 200, 250, 300}},
             Case{"below: no room above", true, true, {50, 80, 400, 200}, {}, {50, 200, 250, 300}},
             Case{"right edge kept", true, true, {900, 300, 1200, 500}, {}, {800, 200, 1000, 300}},
             Case{"left edge kept", true, true, {-50, 300, 100, 500}, {}, {0, 200, 200, 300}},
             Case{"bottom kept", true, true, {50, 50, 400, 750}, {}, {50, 700, 250, 800}},
             Case{"no console: client's bottom left", false, true, {}, {10, 20, 600, 700}, {10, 600, 210, 700}},
             Case{"neither: the origin", false, false, {}, {}, {0, 0, 200, 100}},
         }) {
        SCOPED_TRACE(c.what);
        // A null rectangle means that window is not there. Above the console needs its top to be
        // at least the window's height: a top of 300 gives 200 to 300, while a top of 80 sends the
        // window below, to the console's bottom at 200. The result is then pushed back into the
        // work area, so a left of 900 becomes 800.
        const RECT placed =
            PlaceStepWindow(size, c.console ? &c.consoleRect : nullptr, c.client ? &c.clientRect : nullptr, work);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.right, c.expected.right);
        EXPECT_EQ(placed.bottom, c.expected.bottom);
    }
}

// The step window the layer above gives: what the recorder asks of it.
struct ScriptedStepWindow : StepWindowSeam {
    bool Enabled() override { return true; }
    bool Create(SIZE& size) override {
        size = SIZE{100, 50};
        // Counts the call and answers success; the size above is what the placing works with.
        return ++created > 0;
    }
    void Place(const RECT& rect) override { placed = rect; }
    void ShowKey(int position, int length, int held) override { keys.push_back({position, length, held}); }
    void TakeInput(std::uint32_t message, std::uint32_t code) override { inputs.push_back({message, code}); }
    // Counts the call and answers whether the do-not-show-again box was ticked.
    bool Destroy() override { return ++destroyed > 0 && tickedDontShow; }
    void Disable() override { disabled = true; }
    bool ConsoleRect(RECT& rect) override {
        rect = RECT{300, 400, 700, 600};
        return true;
    }
    RECT WorkArea() override { return RECT{0, 0, 1000, 800}; }

    int created = 0, destroyed = 0;
    bool tickedDontShow = true, disabled = false;
    RECT placed{};
    std::vector<std::vector<int>> keys;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> inputs;
};

TEST_F(MidiRecorderTest, StepModeShowsTheStepWindowWhichTakesTheKeys) {
    ScriptedStepWindow window;
    // The hook goes out of scope before `window`, so the slot never keeps a pointer to a destroyed
    // object.
    ScopedHook<StepWindowSeam> install(StepWindowSlot(), &window);
    EXPECT_FALSE(recorder->HasStepTarget());
    doc->Transport().OnStepTimeRecord();
    // The window comes with step mode itself, before recording is started.
    EXPECT_EQ(window.created, 1);
    // The console's top of 400 less the window's height of 50.
    EXPECT_EQ(window.placed.top, 350);  // above the console
    EXPECT_EQ(window.placed.left, 300);
    ASSERT_TRUE(recorder->HasStepTarget());
    recorder->SendToStepTarget(0x0100, 'A');
    EXPECT_EQ(window.inputs.size(), 1u);
    doc->Transport().StartPlayOrRecord();
    module.ReceiveInput(On(60));
    module.ReceiveInput(Off(60));
    Deliver();
    ASSERT_FALSE(window.keys.empty());
    // Position, length and held keys after the release: the step has moved on to 96, is 96 long,
    // and no key is down.
    EXPECT_EQ(window.keys.back(), (std::vector<int>{96, 96, 0}));
    // Leaving record mode removes it; its do-not-show-again box switches it off.
    doc->Transport().OnStepTimeRecord();
    // Destroy answers that the box was ticked, and that answer is what leads to Disable.
    EXPECT_EQ(window.destroyed, 1);
    EXPECT_TRUE(window.disabled);
    EXPECT_FALSE(recorder->HasStepTarget());
}

// The Midi devices dialog's inputs are the ones the next take reads, in
// every open document.
TEST_F(MidiRecorderTest, TheInputsChosenInMidiDevicesAreTheRecordersInputs) {
    struct InputsDialog : MidiDeviceDialogs {
        bool Has() override { return true; }
        bool MidiDevices(std::uint32_t& inputMask, std::uint32_t& /*outputMask*/) override {
            inputMask = 0x6;
            return true;
        }
    } dialog;
    const ScopedHook<MidiDeviceDialogs> installed(MidiDeviceDialogSlot(), &dialog);
    // The device tables are shared by the whole process, so the masks are kept here and put back
    // at the end; otherwise later tests would start with this choice.
    const std::uint8_t inputs = GetMidiDeviceTables().inputMask;
    const std::uint8_t outputs = GetMidiDeviceTables().outputMask;
    // A second document that never runs the dialog: its recorder must take over the new mask as
    // well.
    auto other = std::make_unique<CMidDoc>();
    ASSERT_TRUE(doc->OnMidiDevices());
    EXPECT_EQ(recorder->InputMask(), 0x6u);
    EXPECT_EQ(other->Transport().Recorder().InputMask(), 0x6u);
    other.reset();
    MutableMidiDeviceTables().inputMask = inputs;
    MutableMidiDeviceTables().outputMask = outputs;
}

}  // namespace
}  // namespace lyr::test
