// The MIDI document in the framework (offscreen): it is the sequencer's
// document, opens and saves Standard MIDI Files with their own kind, follows
// its score's name, lives on without views while it renders a score, closes
// the windows of deleted tracks, and reads the device tables.

#include <gtest/gtest.h>

#include <map>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/MidiTimerMessages.h"
#include "midi/sequencer/MidiPlayer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiOutputs.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/items/MidItem.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Profile.h"
#include "tests/midi/document/RecordingFollowWindow.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The MIDI views to come: the tracks the test views show; the devices and
// the linked score the test sets.
class FakeMidiSeams : public MidiDocumentSeams {
public:
    int TrackViewTrack(const CView& view) override {
        const auto found = tracks.find(&view);
        return found == tracks.end() ? 127 : found->second;
    }
    std::vector<std::string> OutputDevices() override { return outputs; }
    std::vector<std::string> InputDevices() override { return inputs; }
    bool LinkedScore(const CMidDoc& /*document*/, std::string& title, std::string& path) override {
        title = scoreTitle;
        path = scorePath;
        return !scoreTitle.empty();
    }
    void ShowPlaybackConsole(int kind, bool show, bool, bool) override {
        shown.push_back(std::to_string(kind) + (show ? " shown" : " hidden"));
    }
    bool PlayPauseScore(const CMidDoc&) override { return ++scorePlayPauses > 0; }

    std::map<const CView*, int> tracks;
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    std::string scoreTitle;
    std::string scorePath;
    std::vector<std::string> shown;
    int scorePlayPauses = 0;
};

const Bytes kSmf = Join({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})});

class MidDocTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto pTemplate = std::make_unique<CDocTemplate>(
            130, "\nMIDI\nMIDI\nMIDI Files (*.mid)\n.mid;*.rmi\nMidi.Document\nMIDI Document",
            [] { return new CMidDoc; }, [] { return new TestChildFrame; },
            [this] { return new TestView(m_log); });
        m_pMidi = m_pApp->AddDocTemplate(std::move(pTemplate));
    }
    void TearDown() override {
        UiFixture::TearDown();
        EXPECT_EQ(CMidDoc::GetCurrent(), nullptr);
    }
    void WriteBytes(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadBytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    CMidDoc* Open(const std::string& name) { return dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile(PathOf(name))); }
    bool IsOpen(const CDocument* doc) const {
        const auto& docs = m_pMidi->GetDocuments();
        return std::find(docs.begin(), docs.end(), doc) != docs.end();
    }

    FakeMidiSeams seams;
    ScopedMidiDocumentSeams install{&seams};
    RecordingMessageSink messages;
    CDocTemplate* m_pMidi = nullptr;
};

TEST_F(MidDocTest, TheCurrentDocumentIsTheSequencersDocument) {
    WriteBytes("a.mid", kSmf);
    CMidDoc* doc = Open("a.mid");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CMidDoc::GetCurrent(), doc);
    EXPECT_EQ(&MidiCalls(), static_cast<MidiSequencerHooks*>(doc));
    EXPECT_EQ(MidiCalls().GetTrack(0), doc->m_Song.GetTrack(0));
    EXPECT_EQ(MidiCalls().TimeBase(), &doc->m_timeBase);
    EXPECT_EQ(doc->m_Song.m_pDocument, doc);
    EXPECT_EQ(doc->m_nSongLength, 96);

    // Edits are recorded in the song's undo list, and undone there.
    BeginMidiUndoGroup(nullptr, 0);
    CMidiTrack& track = *doc->m_Song.GetTrack(0);
    track.EventAt(track.m_objects.Head())->UndoRecordChange(nullptr);
    EndMidiUndoGroup(nullptr, 0);
    EXPECT_FALSE(doc->m_Song.m_undoList.IsEmpty());
    doc->m_bUndoOn = false;
    EXPECT_EQ(BeginMidiUndoGroup(nullptr, 0), kNoNode);
}

// An opened song gets its measures from its tempo and meter: a Set Tempo of
// 0 plays at 500,000 microseconds a quarter, and 18/1 at 960 ticks a
// quarter keeps its 69,120 ticks. Its play range is the sequencer's.
TEST_F(MidDocTest, AnOpenedSongHasItsMeasuresAndItsPlayRange) {
    WriteBytes("b.mid", Join({Header(0, 1, 960),
                              Track({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00,     // tempo 0
                                     0x00, 0xFF, 0x58, 0x04, 18, 0, 24, 8,         // 18/1
                                     0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80,     // a note of 480
                                     0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})}));
    CMidDoc* doc = Open("b.mid");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_MeasureTable.GetCount(), 2);
    EXPECT_EQ(doc->m_MeasureTable.GetMeasureLength(0), 69120);
    EXPECT_EQ(doc->m_MeasureTable.GetMeasureStart(1), 69120);
    EXPECT_EQ(doc->m_MeasureTable.GetMeasure(0).m_wTimerRate, 1920);
    // The song ends with its last measure.
    EXPECT_EQ(doc->m_nSongEnd, doc->m_nSongOrigin + 138240);

    doc->m_nRangeStart = 69120;
    doc->m_nRangeEnd = 138240;
    std::int32_t start = 0;
    std::int32_t end = 0;
    MidiCalls().GetPlayRange(start, end);
    EXPECT_EQ(start, 69120);
    EXPECT_EQ(end, 138240);
    MidiCalls().SetPlayRange(0, 69120);
    EXPECT_EQ(doc->m_nRangeStart, 0);
    EXPECT_EQ(doc->m_nRangeEnd, 69120);
    // A rebuild the sequencer asks for keeps the range on its measure.
    doc->m_Song.SetTimeSignatureAt(9, 0, 0, 0, 0);
    MidiCalls().RebuildMeasures();
    EXPECT_EQ(doc->m_MeasureTable.GetMeasureLength(0), 34560);
    EXPECT_EQ(doc->m_nRangeEnd, 34560);
}

// Items drawn for an event leave their views through the document when the
// event drops them; a busy view keeps its item, which forgets the event.
TEST_F(MidDocTest, ItemsOfAnEventLeaveTheirViewsThroughTheDocument) {
    WriteBytes("a.mid", kSmf);
    CMidDoc* doc = Open("a.mid");
    ASSERT_NE(doc, nullptr);
    CMidiTrack& track = *doc->m_Song.GetTrack(0);
    CMidiEvent* event = track.EventAt(track.m_objects.Head());
    ASSERT_NE(event, nullptr);
    FakeMidiView idle, busy;
    busy.m_busy = true;
    for (FakeMidiView* view : {&idle, &busy}) {
        auto* item = new CMidItem(view);
        item->Set(3, event, nullptr);
        event->AddItem(item);
        view->m_items.Add(item, false);
    }
    event->ReleaseItems();
    EXPECT_EQ(event->m_pItems, nullptr);
    EXPECT_EQ(idle.m_items.Count(), 0u);
    ASSERT_EQ(busy.m_items.Count(), 1u);
    EXPECT_EQ(busy.m_items.Head()->GetObject(), nullptr);
}

// An opened song shows its console and the transport bar, a new one the
// transport bar only, a closed one hides the console; Play/Pause goes to
// the score of a linked document.
TEST_F(MidDocTest, NewAndOpenedSongsShowTheTransportAndPlayPauseReachesTheScore) {
    WriteBytes("a.mid", kSmf);
    CMidDoc* opened = Open("a.mid");
    ASSERT_NE(opened, nullptr);
    // The contents deleted first hide a console, then the song shows it.
    EXPECT_EQ(seams.shown, (std::vector<std::string>{"0 hidden", "0 shown", "1 shown"}));
    EXPECT_FALSE(opened->Transport().Player().IsPlaying());
    EXPECT_FALSE(opened->IsModified());
    seams.shown.clear();
    auto* made = dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile({}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seams.shown, (std::vector<std::string>{"0 hidden", "1 shown"}));
    EXPECT_TRUE(made->Transport().IsConsoleShown(true));
    EXPECT_FALSE(made->Transport().IsConsoleShown(false));

    // Closing a document hides the console.
    seams.shown.clear();
    made->OnCloseDocument();
    EXPECT_EQ(seams.shown, (std::vector<std::string>{"0 hidden"}));

    opened->MakeCurrent();
    opened->Transport().OnPlayPause();
    EXPECT_EQ(seams.scorePlayPauses, 0);
    EXPECT_TRUE(opened->Transport().Player().IsPlaying());
    opened->Transport().OnRealtimeStop();
    opened->m_bLinked = true;
    opened->Transport().OnPlayPause();
    EXPECT_EQ(seams.scorePlayPauses, 1);
    EXPECT_FALSE(opened->Transport().Player().IsPlaying());
    opened->m_bLinked = false;
}

TEST_F(MidDocTest, FileSaveKeepsTheKindTheSongCameWith) {
    WriteBytes("a.rmi", Rmid(kSmf));
    CMidDoc* doc = Open("a.rmi");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetOwnSaveKind(), kSaveRiffFormat0);
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Hex(ReadBytes(PathOf("a.rmi"))), Hex(Rmid(kSmf)));
}

TEST_F(MidDocTest, SaveAsProposesTheNameAndAddsTheExtensionOfTheKind) {
    WriteBytes("my song.mid", kSmf);
    CMidDoc* doc = Open("my song.mid");
    ASSERT_NE(doc, nullptr);
    FileDialogRequest asked;
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        asked = request;
        return FileDialogAnswer{true, {PathOf("copy")}, kSaveRiffFormat1};
    });
    ASSERT_TRUE(doc->DoSave({}, true));
    EXPECT_EQ(asked.fileName, "my song");
    EXPECT_EQ(asked.nFilterIndex, kSaveFormat0);
    EXPECT_EQ(doc->GetPathName(), PathOf("copy.rmi"));
    const Bytes saved = ReadBytes(PathOf("copy.rmi"));
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "RIFF");

    // Cancel saves nothing.
    ScopedFileChooser cancel([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    EXPECT_FALSE(doc->DoSave({}, true));
}

// A damaged file opens with what could be read, after a warning that names
// the file, the damage and what was kept; Save then asks for a new name and
// the damaged file stays as it was.
TEST_F(MidDocTest, ADamagedFileOpensWithAWarningAndSaveAsksForANewName) {
    const Bytes track = Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    const Bytes whole = Join({Header(1, 2, 96), track, track});
    const Bytes cut(whole.begin(), whole.end() - 5);
    WriteBytes("cut.mid", cut);
    CMidDoc* doc = Open("cut.mid");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              PathOf("cut.mid") +
                  " is damaged: the chunk of track 1 claims 12 bytes where the file holds 7; reading of the track "
                  "stopped at byte 49.\nKept: 2 tracks with 4 events.\nFile > Save asks for a new name, so that the "
                  "damaged file stays as it is.");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(doc->m_Song.CountTracks(), 2);
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(doc->GetTitle(), "cut.mid");

    // Save asks for a name; cancelled, nothing is written.
    int asked = 0;
    doc->SetModifiedFlag(true);
    {
        ScopedFileChooser cancel([&](const FileDialogRequest&) {
            ++asked;
            return FileDialogAnswer{};
        });
        EXPECT_FALSE(doc->DoFileSave());
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadBytes(PathOf("cut.mid")), cut);
    EXPECT_TRUE(doc->IsModified());
    // Saved under a new name, the document is that file: Save writes it without asking.
    {
        ScopedFileChooser chooser([&](const FileDialogRequest&) {
            ++asked;
            return FileDialogAnswer{true, {PathOf("kept")}, kSaveFormat1};
        });
        ASSERT_TRUE(doc->DoFileSave());
        EXPECT_EQ(doc->GetPathName(), PathOf("kept.mid"));
        doc->SetModifiedFlag(true);
        ASSERT_TRUE(doc->DoFileSave());
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadBytes(PathOf("cut.mid")), cut);

    // A whole file opens without a word and keeps its name.
    WriteBytes("whole.mid", whole);
    CMidDoc* opened = Open("whole.mid");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(opened->GetPathName(), PathOf("whole.mid"));
}

TEST_F(MidDocTest, TheTimeBaseReachesTheTimerModule) {
    VirtualClock clock;
    TimerModule module(clock);
    InstallTimerModule(&module);
    auto* doc = dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    doc->MakeCurrent();
    SetTicksPerSecond(1000);
    EXPECT_EQ(module.Rate(), 1000);
    InstallTimerModule(nullptr);
}

// Runs the module in 10 ms steps, up to a second, while the document's player
// plays, handing every posted message on as the main frame does; answers the
// messages handled, numbered from 262.
std::vector<int> PlayUntilStopped(CMidDoc& doc, TimerModule& module, VirtualClock& clock, CollectingPoster& poster) {
    std::vector<int> handled;
    for (std::int64_t t = 0; t <= 1000000 && doc.Transport().Player().IsPlaying(); t += 10000) {
        module.RunUntil(clock, t);
        for (const CollectingPoster::Posted& post : poster.Take()) {
            if (HandleMidiTimerMessage(post.message, post.wParam, post.lParam))
                handled.push_back(static_cast<int>(post.message - kFirstTimerMessage) + 262);
        }
    }
    return handled;
}

TEST_F(MidDocTest, ASongPlaysThroughTheDocumentsTransportAndNotifications) {
    VirtualClock clock;
    TimerModule module(clock);
    auto output = std::make_shared<RecordingOutput>();
    module.SetOutputs({output});
    CollectingPoster poster;
    module.SetPoster(&poster);
    InstallTimerModule(&module);
    WriteBytes("a.mid", kSmf);
    CMidDoc* doc = Open("a.mid");
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<TestView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    // Opening sent the channel's program, volume and pan; playing from the
    // start sends nothing more of them.
    const auto opened = output->Messages();
    ASSERT_GE(opened.size(), 4u);
    EXPECT_EQ(opened[opened.size() - 4].word, 0x7BB0u);
    EXPECT_EQ(opened[opened.size() - 3].word, 0xC0u);
    EXPECT_EQ(opened[opened.size() - 2].word, 0x6407B0u);
    EXPECT_EQ(opened[opened.size() - 1].word, 0x400AB0u);
    output->Clear();

    doc->Transport().OnPlay();
    ASSERT_TRUE(doc->Transport().Player().IsPlaying());
    // 96 ticks per quarter at 120 beats a minute: the note ends at half a second.
    const std::vector<int> handled = PlayUntilStopped(*doc, module, clock, poster);
    const auto sent = output->Messages();
    ASSERT_EQ(sent.size(), 2u);
    // The note sounds at the general volume the document sent the output.
    const std::uint32_t velocity = TimerModule::VelocityAtVolume(0x40, module.OutputVolumes(0).general);
    EXPECT_EQ(sent[0].word, 0x3C90u | velocity << 16);
    EXPECT_EQ(sent[1].word, 0x403C80u);
    EXPECT_EQ(sent[1].timeUs - sent[0].timeUs, 500000);
    // Positions went to the views as hint 6; the end of the song stopped the
    // player and left the cursor unset.
    EXPECT_NE(std::count(handled.begin(), handled.end(), 262), 0);
    EXPECT_NE(std::count(handled.begin(), handled.end(), 263), 0);
    EXPECT_NE(std::count(view->m_updates.begin(), view->m_updates.end(), MidiTransport::kPositionHint), 0);
    EXPECT_FALSE(doc->Transport().Player().IsPlaying());
    EXPECT_FALSE(module.IsRunning());
    EXPECT_EQ(doc->m_nCurTime, CMidDoc::kNoTime);
    InstallTimerModule(nullptr);
}

// With a score window following, each taken note is shown and released
// there before the buffer step, which still ends the song.
TEST_F(MidDocTest, AFollowingScoreWindowSeesTheNotesPlayedAndTheSongStillEnds) {
    VirtualClock clock;
    TimerModule module(clock);
    module.SetOutputs({std::make_shared<RecordingOutput>()});
    CollectingPoster poster;
    module.SetPoster(&poster);
    InstallTimerModule(&module);
    WriteBytes("a.mid", kSmf);
    CMidDoc* doc = Open("a.mid");
    ASSERT_NE(doc, nullptr);
    RecordingFollowWindow window;
    doc->m_bLinked = true;
    doc->SetFollowWindow(&window);
    for (int number = 0; number < doc->m_Song.CountTracks(); ++number) {
        CMidiTrack& track = *doc->m_Song.GetTrack(number);
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true))
            if (event->IsNote()) event->m_wScoreOffset = 0x22;
    }

    doc->Transport().OnPlay();
    PlayUntilStopped(*doc, module, clock, poster);
    // The stop at the end tells the window that the marks are done.
    EXPECT_EQ(window.Take(), (std::vector<RecordingFollowWindow::Received>{
                                 {kFollowShow, 0x22, 0}, {kFollowRelease, 0x22, 0}, {kFollowEnd, 0, 0}}));
    EXPECT_FALSE(doc->Transport().Player().IsPlaying());
    EXPECT_FALSE(module.IsRunning());
    EXPECT_EQ(doc->m_nCurTime, CMidDoc::kNoTime);
    doc->SetFollowWindow(nullptr);
    InstallTimerModule(nullptr);
}

TEST_F(MidDocTest, ALinkedDocumentIsNamedAfterItsScore) {
    EXPECT_EQ(CMidDoc::MidiNameFromScore("/a.b/Opus.v2.vov"), "/a.b/Opus.v2.mid");
    EXPECT_EQ(CMidDoc::MidiNameFromScore("Opus.v2.vov"), "Opus.v2.mid");
    EXPECT_EQ(CMidDoc::MidiNameFromScore("/a.b/Opus"), "/a.b/Opus.mid");

    auto* doc = dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    seams.scoreTitle = "Opus.v2.vov";
    seams.scorePath = "/a.b/Opus.v2.vov";
    doc->TitleFromScore();
    EXPECT_EQ(doc->GetTitle(), "Opus.v2.mid");
    EXPECT_EQ(doc->GetPathName(), "/a.b/Opus.v2.mid");
}

TEST_F(MidDocTest, TheLastViewClosesOnlyADocumentWithoutScore) {
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        auto* doc = dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile({}));
        ASSERT_NE(doc, nullptr);
        doc->m_bLinked = linked;
        doc->GetViews().front()->GetParentFrame()->DestroyWindow();
        FlushDeletes();
        EXPECT_EQ(IsOpen(doc), linked);
        if (linked) {
            doc->m_bLinked = false;
            doc->OnCloseDocument();
        }
    }
}

TEST_F(MidDocTest, HintsCloseTheWindowsOfDeletedTracks) {
    WriteBytes("a.mid", kSmf);
    CMidDoc* doc = Open("a.mid");
    ASSERT_NE(doc, nullptr);
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    ASSERT_EQ(doc->GetViews().size(), 3u);
    for (int n = 0; n < 3; ++n) seams.tracks[doc->GetViews()[static_cast<std::size_t>(n)]] = n;
    MidiHint hint;
    auto tracksShown = [&] {
        std::vector<int> shown;
        FlushDeletes();
        for (CView* view : doc->GetViews()) shown.push_back(seams.tracks[view]);
        return shown;
    };

    doc->UpdateViews(nullptr, CMidDoc::kHintClosingTrackViews, hint);
    hint.track = 2;
    doc->UpdateViews(nullptr, kHintTrackDeleted, hint);
    EXPECT_EQ(tracksShown(), (std::vector<int>{0, 1, 2}));  // closing is under way: nothing closes

    // The song has one track: the views of tracks 1 and 2 go, even while suspended.
    doc->m_bSuspendUpdates = true;
    EXPECT_EQ(doc->UpdateViews(nullptr, CMidDoc::kHintTrackCountShrank, hint), 1);
    EXPECT_EQ(tracksShown(), (std::vector<int>{0}));
    EXPECT_FALSE(doc->m_bClosingTrackViews);
    doc->m_bSuspendUpdates = false;

    hint.track = 0;
    doc->UpdateViews(nullptr, kHintTrackDeleted, hint);
    EXPECT_FALSE(IsOpen(doc));
}

TEST_F(MidDocTest, TheDeviceTablesKeepWhatFits) {
    WriteProfileInt("Midi Devs", "OutDevs", 0x1FF);
    WriteProfileInt("Midi Devs", "InpDevs", 0x102);
    for (int n = 0; n < 40; ++n) {
        seams.outputs.push_back("out " + std::to_string(n));
        seams.inputs.push_back("in " + std::to_string(n));
    }
    LoadMidiDeviceTables();
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    EXPECT_EQ(tables.outputMask, 0xFF);
    EXPECT_EQ(tables.inputMask, 0x02);
    ASSERT_EQ(tables.outputs.size(), 32u);  // the built-in synthesizer and 31 outputs
    EXPECT_EQ(tables.outputs[1], "out 0");
    EXPECT_EQ(tables.outputs[31], "out 30");
    EXPECT_EQ(tables.inputs.size(), 32u);
    WriteProfileInt("Midi Devs", "OutDevs", 1);
    WriteProfileInt("Midi Devs", "InpDevs", 1);

    // Without the test's devices the tables are the real-time module's: the
    // synthesizer and the sequencer's ports (none without a sequencer).
    ScopedMidiDocumentSeams none(nullptr);
    LoadMidiDeviceTables();
    EXPECT_EQ(GetMidiDeviceTables().outputs.size(), OutputDeviceNames().size());
    EXPECT_EQ(GetMidiDeviceTables().inputs, InputDeviceNames());
}

}  // namespace
}  // namespace lyr::test
