// The MIDI document's commands through the framework's router: which are
// enabled and checked, the clipboard, File Settings with a scripted dialog,
// the snap grid and the display formats.

#include <gtest/gtest.h>

#include <functional>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiClipboard.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "platform/core/ByteFields.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "tests/midi/document/MidiTestTemplate.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The dialogs the test answers: each kind's script edits the fields and
// answers OK; a kind without a script is cancelled.
class ScriptedMidiDialogs : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind /*kind*/) override { return true; }
    bool RunFileSettings(CMidDoc& /*document*/, FileSettingsFields& fields) override {
        shownSettings = fields;
        return fileSettings && fileSettings(fields);
    }
    bool RunSelect(CMidDoc& /*document*/, SelectFields& fields) override { return select && select(fields); }
    bool RunPasteSpecial(CMidDoc& /*document*/, PasteSpecialFields& fields) override {
        return pasteSpecial && pasteSpecial(fields);
    }
    bool RunTrackProperties(CMidDoc& /*document*/, TrackPropertiesFields& fields) override {
        return trackProperties && trackProperties(fields);
    }
    bool RunVelocityDuration(CMidDoc& /*document*/, VelocityDurationFields& fields) override {
        return velocityDuration && velocityDuration(fields);
    }

    std::function<bool(FileSettingsFields&)> fileSettings;
    std::function<bool(SelectFields&)> select;
    std::function<bool(PasteSpecialFields&)> pasteSpecial;
    std::function<bool(TrackPropertiesFields&)> trackProperties;
    std::function<bool(VelocityDurationFields&)> velocityDuration;
    FileSettingsFields shownSettings;
};

class DeviceDialogsThere : public MidiDeviceDialogs {
public:
    bool Has() override { return true; }
};

// 6/8 at 500,000 microseconds a quarter, 96 ticks a quarter; key 60 from 0
// to 96 and key 64 from 192 to 288.
const Bytes kSong = Join({Header(0, 1, 96), Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                                                    0x00, 0xFF, 0x58, 0x04, 6, 3, 24, 8,        // 6/8
                                                    0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40,
                                                    0x60, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40, 0x40,
                                                    0x00, 0xFF, 0x2F, 0x00})});

class MidiCommandsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_pMidi = AddMidiTestTemplate(*m_pApp, m_log);
        std::ofstream out(PathOf("song.mid"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(kSong.data()), static_cast<std::streamsize>(kSong.size()));
        out.close();
        doc = dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile(PathOf("song.mid")));
        ASSERT_NE(doc, nullptr);
        view = FirstView(doc);
        ASSERT_NE(view, nullptr);
        ClipboardWriter writer;  // nothing of an earlier test on the clipboard
        writer.SetText("");
        writer.Commit();
    }
    void TearDown() override {
        doc = nullptr;
        UiFixture::TearDown();
    }

    // The command's state as the menus get it, routed from the view.
    struct State {
        bool enabled;
        int checked;
    };
    State StateOf(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(view, true);
        return {ui.Enabled().value_or(false), ui.Check().value_or(0)};
    }
    void Run(UINT id) { view->OnCmdMsg(id, CmdCode::Command, nullptr); }
    // The note-ons of a track as (tick, key).
    std::vector<std::pair<std::int32_t, int>> Notes(int number = 0) const {
        std::vector<std::pair<std::int32_t, int>> notes;
        if (!doc->m_Song.GetTrack(number)) return notes;
        const CMidiTrack& track = *doc->m_Song.GetTrack(number);
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            if (event->IsNote() && event->IsNoteOn()) notes.emplace_back(event->GetAbsTime(), event->GetPitch());
        }
        return notes;
    }
    CMidiEvent* FirstNote() const {
        const CMidiTrack& track = *doc->m_Song.GetTrack(0);
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) {
            if (event->IsNote()) return event;
        }
        return nullptr;
    }
    CMidiEvent* AddNote(int number, std::int32_t on, std::int32_t off, std::uint8_t key) {
        CMidiTrack& track = *doc->m_Song.GetTrack(number);
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = on;
        note.m_byPitch = key;
        return track.EventAt(note.InsertNote(track, true, false, kEndNode, off - on, false, false));
    }
    std::uint32_t Tempo() const {
        std::uint32_t tempo = 0;
        doc->m_Song.GetTempoAt(tempo, 0);
        return tempo;
    }

    RecordingMessageSink messages;
    ScriptedMidiDialogs dialogs;
    ScopedMidiDialogs installDialogs{&dialogs};
    DeviceDialogsThere devices;
    ScopedHook<MidiDeviceDialogs> installDevices{MidiDeviceDialogSlot(), &devices};
    CDocTemplate* m_pMidi = nullptr;
    CMidDoc* doc = nullptr;
    TestView* view = nullptr;
};

TEST_F(MidiCommandsTest, EveryCommandIsEnabledAndCheckedByTheDocumentsState) {
    struct Case {
        UINT id;
        bool enabled;
    };
    // An unmodified song read from a file, nothing selected, nothing copied,
    // nothing to undo, no score behind it.
    const Case unselected[] = {
        {ID_FILE_SAVE_AS, true},        {ID_FILE_SAVE, false},           {kInstrumentSettingsCommand, true},
        {kMidiDevicesCommand, true},    {kShuttleCommand, true},         {kMetronomeSettingsCommand, true}, 
        {ID_EDIT_COPY, false},          {ID_EDIT_PASTE, false},          {ID_EDIT_UNDO, false},
        {ID_EDIT_REDO, false},          {kSelectCommand, true},          {kFileSettingsCommand, true},
        {kRefreshMidiCommand, false},   {kDrumTrackPatternCommand, false}, {kWindowPianoRollCommand, false},
        {kSnapNothingCommand, true},    {kTimeMeasureCommand, true},     {kVelocityValueCommand, true},
    };
    for (const Case& c : unselected) EXPECT_EQ(StateOf(c.id).enabled, c.enabled) << "command " << c.id;
    EXPECT_EQ(StateOf(kTimeMeasureCommand).checked, 1);
    EXPECT_EQ(StateOf(kTimeTicksCommand).checked, 0);
    EXPECT_EQ(StateOf(kVelocityValueCommand).checked, 1);
    EXPECT_EQ(StateOf(kShuttleCommand).checked, 0);

    // A selection copies; the copy pastes; a change saves and undoes.
    FirstNote()->SetSelected(true, false, nullptr);
    EXPECT_TRUE(StateOf(ID_EDIT_COPY).enabled);
    EXPECT_TRUE(StateOf(kInstrumentSettingsCommand).enabled);
    Run(ID_EDIT_COPY);
    EXPECT_TRUE(StateOf(ID_EDIT_PASTE).enabled);
    doc->m_nSelStart = doc->m_nSelEnd = 480;
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(StateOf(ID_FILE_SAVE).enabled);
    EXPECT_TRUE(StateOf(ID_EDIT_UNDO).enabled);
    Run(ID_EDIT_UNDO);
    EXPECT_TRUE(StateOf(ID_EDIT_REDO).enabled);
    EXPECT_FALSE(StateOf(ID_EDIT_UNDO).enabled);

    Run(kShuttleCommand);
    EXPECT_EQ(StateOf(kShuttleCommand).checked, 1);
}

TEST_F(MidiCommandsTest, TheSnapCommandsStoreTheirStepAndCheckTheGridInForce) {
    doc->m_timeBase.wholeNoteTicks = 480;  // ticks per whole note
    Run(kSnapEighthTripletCommand);
    EXPECT_EQ(doc->m_nSnap, 40);
    EXPECT_EQ(StateOf(kSnapEighthTripletCommand).checked, 1);
    EXPECT_EQ(StateOf(kSnapSixteenthCommand).checked, 0);

    Run(kSnapSixteenthCommand);
    EXPECT_EQ(doc->m_nSnap, 30);
    Run(kSnapNothingCommand);  // keeps the step
    EXPECT_FALSE(doc->m_bSnap);
    EXPECT_EQ(doc->m_nSnap, 30);
    EXPECT_EQ(StateOf(kSnapNothingCommand).checked, 1);
    EXPECT_EQ(StateOf(kSnapSixteenthCommand).checked, 0);
    Run(kSnapSixteenthCommand);
    EXPECT_EQ(StateOf(kSnapSixteenthCommand).checked, 1);
    EXPECT_EQ(StateOf(kSnapNothingCommand).checked, 0);

    doc->m_timeBase.wholeNoteTicks = 384;
    Run(kSnapWholeCommand);
    EXPECT_EQ(doc->m_nSnap, 384);
    EXPECT_EQ(StateOf(kSnapWholeCommand).checked, 1);
}

// The formats are the sequencer's (its time texts read them); choosing the
// format in force repaints nothing.
TEST_F(MidiCommandsTest, AFormatChangeRepaintsTheViewsAndTheCurrentOneDoesNot) {
    EXPECT_EQ(MidiCalls().TimeFormat(), 2);
    view->m_updates.clear();
    Run(kTimeMeasureCommand);
    EXPECT_TRUE(view->m_updates.empty());
    Run(kTimeTicksCommand);
    EXPECT_EQ(MidiCalls().TimeFormat(), 1);
    EXPECT_EQ(view->m_updates, (std::vector<LPARAM>{8}));
    EXPECT_EQ(StateOf(kTimeTicksCommand).checked, 1);
    Run(kVelocityPercentCommand);
    EXPECT_EQ(MidiCalls().VelocityFormat(), 1);
    EXPECT_EQ(view->m_updates.size(), 2u);
    Run(kTimeMeasureCommand);
    Run(kVelocityValueCommand);
}

TEST_F(MidiCommandsTest, SwitchingOffKeepLinkedNotesResolvesEveryOverlapInOneUndoStep) {
    // Kept linked: a note of key 60 lies inside the song's first one, and
    // one of key 64 in track 1 overlaps the second's end.
    doc->SetKeepLinkedNotes(true, false);
    EXPECT_EQ(StateOf(kKeepLinkedNotesCommand).checked, 1);
    doc->m_Song.AddTrack(true, 1, false, false);
    AddNote(0, 24, 72, 60);
    AddNote(1, 0, 96, 64);
    AddNote(1, 48, 144, 64);
    const std::vector<std::pair<std::int32_t, int>> overlapping = {{0, 60}, {24, 60}, {192, 64}};
    EXPECT_EQ(Notes(0), overlapping);
    EXPECT_TRUE(doc->m_Song.HasOverlappingNotes());
    view->m_updates.clear();

    Run(kKeepLinkedNotesCommand);
    EXPECT_EQ(StateOf(kKeepLinkedNotesCommand).checked, 0);
    EXPECT_FALSE(CMidDoc::DefaultKeepLinkedNotes()) << "new documents follow";
    // Each note from the first resolves the later ones of its key: the inner
    // note goes, the later one of track 1 starts where the first ends.
    EXPECT_EQ(Notes(0), (std::vector<std::pair<std::int32_t, int>>{{0, 60}, {192, 64}}));
    EXPECT_EQ(Notes(1), (std::vector<std::pair<std::int32_t, int>>{{0, 64}, {96, 64}}));
    EXPECT_EQ(view->m_updates, (std::vector<LPARAM>{CMidDoc::kHintTrackCountShrank}));
    doc->m_timeBase.keepLinkedNotes = true;
    EXPECT_FALSE(doc->m_Song.HasOverlappingNotes());

    Run(ID_EDIT_UNDO);
    EXPECT_EQ(Notes(0), overlapping);
    EXPECT_EQ(Notes(1), (std::vector<std::pair<std::int32_t, int>>{{0, 64}, {48, 64}}));
    EXPECT_TRUE(doc->m_Song.HasOverlappingNotes());
    doc->SetKeepLinkedNotes(false, false);
}

TEST_F(MidiCommandsTest, CopyAndPasteDuplicateTheSelectionAtTheTimeSelection) {
    FirstNote()->SetSelected(true, false, nullptr);
    Run(ID_EDIT_COPY);
    doc->m_nSelStart = doc->m_nSelEnd = 960;
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Notes(), (std::vector<std::pair<std::int32_t, int>>{{0, 60}, {192, 64}, {960, 60}}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(messages.Messages().empty());
}

// A block of another build (or a damaged one) is refused with a message,
// and the song stays as it was.
TEST_F(MidiCommandsTest, ABlockItCannotTrustIsRefusedWithAMessage) {
    FirstNote()->SetSelected(true, false, nullptr);
    std::vector<std::uint8_t> block = doc->m_Song.CopySelection(CMidiEvent::kNoTime);
    WriteLE<std::uint32_t>(block, 8, ReadLE<std::uint32_t>(block, 8).value_or(0) + 1);
    ClipboardWriter writer;
    writer.SetData(CMidDoc::MidiEditFormat(), block);
    ASSERT_TRUE(writer.Commit());
    const auto before = Notes();
    const std::uint32_t undo = doc->m_Song.m_undoList.Count();
    EXPECT_EQ(doc->PasteFromClipboard(127, 960, 0), 0);
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(doc->m_Song.m_undoList.Count(), undo);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("cannot be pasted"), std::string::npos);
}

TEST_F(MidiCommandsTest, FileSettingsShowsTheSongsValuesAndAppliesWhatChanged) {
    // 6/8 at 500,000: 240 eighths a minute; 120 entered sets 1,000,000.
    dialogs.fileSettings = [](FileSettingsFields& fields) {
        fields.tempo = 120;
        return true;
    };
    Run(kFileSettingsCommand);
    EXPECT_EQ(dialogs.shownSettings.tempo, 240);
    EXPECT_EQ(dialogs.shownSettings.numeratorIndex, 5);
    EXPECT_EQ(dialogs.shownSettings.denominatorIndex, 3);
    EXPECT_EQ(dialogs.shownSettings.timeBase, "96");
    EXPECT_EQ(Tempo(), 1000000u);
    EXPECT_TRUE(doc->IsModified());
    // One undo step takes it back.
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(Tempo(), 500000u);
    Run(ID_EDIT_REDO);
    EXPECT_EQ(Tempo(), 1000000u);

    // The time base: 480 a quarter is a whole note of 1,920; the ticks stay.
    const auto notes = Notes();
    dialogs.fileSettings = [](FileSettingsFields& fields) {
        fields.timeBase = "480";
        return true;
    };
    Run(kFileSettingsCommand);
    EXPECT_EQ(doc->m_timeBase.wholeNoteTicks, 1920);
    EXPECT_EQ(doc->m_Song.m_header.m_wDivision, 480);
    EXPECT_EQ(Notes(), notes);
    EXPECT_TRUE(messages.Messages().empty());

    // 20,000 a quarter does not fit: refused, with a message.
    dialogs.fileSettings = [](FileSettingsFields& fields) {
        fields.timeBase = "20000";
        return true;
    };
    Run(kFileSettingsCommand);
    EXPECT_EQ(doc->m_timeBase.wholeNoteTicks, 1920);
    EXPECT_EQ(messages.Messages().size(), 1u);

    // Cancel changes nothing.
    dialogs.fileSettings = [](FileSettingsFields& fields) {
        fields.tempo = 60;
        return false;
    };
    Run(kFileSettingsCommand);
    EXPECT_EQ(Tempo(), 1000000u);
}

// A tempo event of 0 microseconds shows the default tempo instead of
// dividing by it.
// The overview's track headers and title box open the same dialogs
// through the document, and answer whether one was shown.
TEST_F(MidiCommandsTest, TheOverviewsItemsOpenTheDocumentsDialogs) {
    int shownSettings = 0;
    int shownProperties = 0;
    dialogs.fileSettings = [&](FileSettingsFields&) { return ++shownSettings, false; };
    dialogs.trackProperties = [&](TrackPropertiesFields&) { return ++shownProperties, false; };
    doc->MakeCurrent();
    EXPECT_TRUE(MidiCalls().ShowFileSettings());
    EXPECT_TRUE(MidiCalls().ShowTrackProperties(0));
    EXPECT_EQ(shownSettings, 1);
    EXPECT_EQ(shownProperties, 1);

    // Without the dialogs nothing is shown.
    MidiDialogs none;
    ScopedMidiDialogs without(&none);
    EXPECT_FALSE(MidiCalls().ShowFileSettings());
    EXPECT_FALSE(MidiCalls().ShowTrackProperties(0));
    EXPECT_EQ(shownSettings + shownProperties, 2);
}

TEST_F(MidiCommandsTest, ATempoOfZeroShowsTheDefault) {
    doc->m_Song.SetTempoAt(1, 0, true, true, kNoNode, false, 0);
    CMidiTrack& track = *doc->m_Song.GetTrack(0);
    MidiNode pos = track.m_objects.Head();
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        auto* meta = dynamic_cast<CMetaEvent*>(event);
        if (meta && meta->m_byMetaType == CMetaEvent::kTempo) std::fill_n(meta->GetData(), 3, 0);
    }
    dialogs.fileSettings = [](FileSettingsFields&) { return false; };
    Run(kFileSettingsCommand);
    EXPECT_EQ(dialogs.shownSettings.tempo, 240);
}

// Select takes the dialog's times in the time format in force and its
// kinds; a text that is no time is refused and selects nothing.
TEST_F(MidiCommandsTest, SelectTakesTheDialogsRangeAndRefusesATextThatIsNoTime) {
    Run(kTimeTicksCommand);
    struct Case {
        std::string from;
        std::string to;
        std::uint32_t selected;
        std::size_t messages;
    };
    for (const Case& c : {Case{"0", "100", 2, 0}, Case{"0", "400", 4, 0}, Case{"0", "later", 0, 1}}) {
        doc->m_Song.UnselectAll(nullptr);
        messages.Clear();
        dialogs.select = [&c](SelectFields& fields) {
            fields.from = c.from;
            fields.to = c.to;
            fields.kinds = 3;  // notes only
            return true;
        };
        Run(kSelectCommand);
        EXPECT_EQ(doc->m_Song.m_selection.Count(), c.selected) << c.from << " to " << c.to;
        EXPECT_EQ(messages.Messages().size(), c.messages);
    }
    Run(kTimeMeasureCommand);
}

// Paste Special with three repetitions and "Move to make room" opens room
// for all three once; a new track after a middle track's deletion is a new
// number, not the count of tracks (an existing track).
TEST_F(MidiCommandsTest, PasteSpecialMakesRoomOnceAndPastesIntoANewTrackOfItsOwn) {
    Run(kTimeTicksCommand);
    for (int n = 1; n <= 3; ++n) doc->m_Song.AddTrack(true, CMidiSong::kNoTrack, false, false);
    AddNote(1, 0, 96, 60)->SetSelected(true, false, nullptr);
    AddNote(1, 384, 480, 70);
    Run(ID_EDIT_COPY);
    doc->m_Song.UnselectAll(nullptr);
    ASSERT_TRUE(StateOf(kMidiPasteSpecialCommand).enabled);

    dialogs.pasteSpecial = [](PasteSpecialFields& fields) {
        fields.time = "384";
        fields.mode = PasteSpecialFields::kMakeRoom;
        fields.allToTrack = true;
        fields.track = 1;
        fields.repetitions = 3;
        return true;
    };
    Run(kMidiPasteSpecialCommand);
    EXPECT_EQ(Notes(1), (std::vector<std::pair<std::int32_t, int>>{{0, 60}, {384, 60}, {480, 60}, {576, 60}, {672, 70}}));
    Run(ID_EDIT_UNDO);  // one step
    EXPECT_EQ(Notes(1), (std::vector<std::pair<std::int32_t, int>>{{0, 60}, {384, 70}}));

    doc->m_Song.DeleteTrack(2, false, false);
    const auto third = Notes(3);
    dialogs.pasteSpecial = [](PasteSpecialFields& fields) {
        fields.time = "0";
        fields.mode = PasteSpecialFields::kNewTrack;
        fields.allToTrack = false;
        return true;
    };
    Run(kMidiPasteSpecialCommand);
    EXPECT_EQ(Notes(3), third);
    EXPECT_EQ(Notes(4), (std::vector<std::pair<std::int32_t, int>>{{0, 60}}));
    Run(kTimeMeasureCommand);
}

TEST_F(MidiCommandsTest, TrackPropertiesDeletesOrDuplicatesATrackInOneUndoStep) {
    doc->m_Song.AddTrack(true, CMidiSong::kNoTrack, false, false);
    doc->m_Song.GetTrack(1)->SetTrackName("Strings", false);
    AddNote(1, 0, 96, 40);
    doc->m_Song.GetTrack(1)->m_awRoutes[0] = 0x21;

    dialogs.trackProperties = [](TrackPropertiesFields& fields) {
        EXPECT_EQ(fields.name, "Strings");
        fields.action = TrackPropertiesFields::kDuplicate;
        return true;
    };
    EXPECT_EQ(doc->OnTrackProperties(1), 0);
    ASSERT_NE(doc->m_Song.GetTrack(2), nullptr);
    std::string name;
    doc->m_Song.GetTrack(2)->FormatTrackName(name, 128, CMidiTrack::kLabelName);
    EXPECT_EQ(name, "Strings");
    EXPECT_EQ(Notes(2), Notes(1));
    EXPECT_EQ(doc->m_Song.GetTrack(2)->m_awRoutes, doc->m_Song.GetTrack(1)->m_awRoutes);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_Song.GetTrack(2), nullptr);

    dialogs.trackProperties = [](TrackPropertiesFields& fields) {
        fields.action = TrackPropertiesFields::kDelete;
        return true;
    };
    EXPECT_EQ(doc->OnTrackProperties(1), 1);
    EXPECT_EQ(doc->m_Song.GetTrack(1), nullptr);
    Run(ID_EDIT_UNDO);
    ASSERT_NE(doc->m_Song.GetTrack(1), nullptr);
    EXPECT_EQ(Notes(1), (std::vector<std::pair<std::int32_t, int>>{{0, 40}}));

    dialogs.trackProperties = nullptr;  // Cancel
    EXPECT_EQ(doc->OnTrackProperties(1), 0);
    EXPECT_NE(doc->m_Song.GetTrack(1), nullptr);
}

// Delete and Cut take the selection out (Cut onto the clipboard first);
// Velocity/Duration skips 0 and 100 and scales otherwise; a new snap grid
// moves the selected notes onto it.
TEST_F(MidiCommandsTest, DeleteCutVelocityDurationAndSnapWorkOnTheSelection) {
    EXPECT_FALSE(StateOf(ID_EDIT_CLEAR).enabled);
    EXPECT_FALSE(StateOf(ID_EDIT_CUT).enabled);
    FirstNote()->SetSelected(true, false, nullptr);
    EXPECT_TRUE(StateOf(ID_EDIT_CLEAR).enabled);
    Run(ID_EDIT_CLEAR);
    EXPECT_EQ(Notes(), (std::vector<std::pair<std::int32_t, int>>{{192, 64}}));
    Run(ID_EDIT_UNDO);
    FirstNote()->SetSelected(true, false, nullptr);
    Run(ID_EDIT_CUT);
    EXPECT_EQ(Notes(), (std::vector<std::pair<std::int32_t, int>>{{192, 64}}));
    EXPECT_TRUE(StateOf(ID_EDIT_PASTE).enabled);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(Notes().size(), 2u);

    FirstNote()->SetSelected(true, false, nullptr);
    const std::uint32_t undo = doc->m_Song.m_undoList.Count();
    dialogs.velocityDuration = [](VelocityDurationFields& fields) {
        fields.velocity = 0;
        return true;
    };
    Run(kVelocityDurationCommand);
    EXPECT_EQ(doc->m_Song.m_undoList.Count(), undo);
    dialogs.velocityDuration = [](VelocityDurationFields& fields) {
        fields.velocity = 200;
        return true;
    };
    Run(kVelocityDurationCommand);
    EXPECT_EQ(FirstNote()->GetVelocity(), 127);

    doc->m_Song.UnselectAll(nullptr);
    CMidiEvent* note = AddNote(0, 100, 130, 50);
    note->SetSelected(true, false, nullptr);
    Run(kSnapSixteenthCommand);
    EXPECT_EQ(note->GetAbsTime(), 96);
    EXPECT_EQ(note->GetPartner()->GetAbsTime(), 120);
}

}  // namespace
}  // namespace lyr::test
