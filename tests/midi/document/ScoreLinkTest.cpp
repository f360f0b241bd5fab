// A MIDI document linked to a score: its tracks numbered by score part and
// part, track settings, device bytes, velocities and names written into the
// score, Refresh MIDI with its question, and the colours and voices the
// sequencer asks of the link. The score is a real store score held by a
// scripted score document of the application's score template.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/DocTemplate.h"
#include "store/parts/PortBytes.h"
#include "store/parts/VoiceQueries.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/store/parts/VoiceFixture.h"

namespace lyr::test {
namespace {

// A score document of the test: it holds the score's header.
class ScriptedScoreDoc : public CDocument {
public:
    ScoreHeader header;
};

// The score side as the program will give it, recorded.
class ScriptedScoreSide : public MidiDocumentSeams {
public:
    ScoreHeader ScoreHeaderOf(const CDocument& document) override {
        const auto* score = dynamic_cast<const ScriptedScoreDoc*>(&document);
        return score ? score->header : ScoreHeader{};
    }
    bool RenderScore(CMidDoc&, CDocument&) override {
        ++renders;
        return true;
    }
    void RenameScorePart(CDocument&, int scorePart, int part, const std::string& name) override {
        renamed.push_back(std::to_string(scorePart) + "/" + std::to_string(part) + " " + name);
    }
    void SetScoreTempo(CDocument&, int value) override { tempi.push_back(value); }
    int AskRefreshMidi(bool defaultRefresh) override {
        asked.push_back(defaultRefresh);
        return answer;
    }
    void ConsoleUpdateRows(int key, int first, int last) override { rows.push_back({key, first, last}); }
    void ConsoleRefreshRows(int kind, int track, int slot) override { refreshed.push_back({kind, track, slot}); }
    bool RunVirtualDrumKitDialog(CMidDoc&) override { return drumKitOk; }
    // A kit that counts how often it took the stored keys.
    struct CountingKit : DocumentDrumKit {
        bool IsActive() const override { return false; }
        void Activate(bool) override {}
        void Deactivate() override {}
        bool HandleKeyMessage(const KeyMsg&) override { return false; }
        void LoadFromSettings() override { ++loads; }
        int loads = 0;
    };
    std::unique_ptr<DocumentDrumKit> CreateDrumKit() override { return std::make_unique<CountingKit>(); }

    int renders = 0;
    int answer = 7;
    bool drumKitOk = true;
    std::vector<bool> asked;
    std::vector<std::string> renamed;
    std::vector<int> tempi;
    std::vector<std::array<int, 3>> rows;
    std::vector<std::array<int, 3>> refreshed;
};

class ScoreLinkTest : public VoiceFixture {
protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        // Two score parts of three parts each.
        AddScoreParts(2, 3);
        app = std::make_unique<TestApp>();
        scoreTemplate = app->AddDocTemplate(std::make_unique<CDocTemplate>(
            129, "\nVOV\nVOV\n\n\n\n", [] { return new ScriptedScoreDoc; }, [] { return nullptr; },
            [] { return nullptr; }));
        midiTemplate = app->AddDocTemplate(std::make_unique<CDocTemplate>(
            130, "\nMIDI\nMIDI\n\n\n\n", [] { return new CMidDoc; }, [] { return nullptr; }, [] { return nullptr; }));
        score = static_cast<ScriptedScoreDoc*>(scoreTemplate->CreateNewDocument());
        score->header = header;
        score->SetTitle("Quartet.vov");
        doc = static_cast<CMidDoc*>(midiTemplate->CreateNewDocument());
        doc->m_bLinked = true;
        doc->m_pScoreHeader = header;
        doc->m_pScoreData = data;
    }
    void TearDown() override {
        app->CloseAllDocuments(true);
        app.reset();
        VoiceFixture::TearDown();
    }

    // Instruments with colours red, green and blue.
    void AddColouredInstruments() {
        const std::uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (const auto& rgb : colours) {
            const int index = AddInstrument("I", "i", 0, 0);
            StoreBytes entry = EmfInstrumentTable(data).subspan(layout::instrument::Entry(index), layout::instrument::kEntrySize);
            std::copy(rgb, rgb + 3, entry.begin() + static_cast<std::ptrdiff_t>(layout::instrument::kColour));
        }
    }

    ScriptedScoreSide side;
    ScopedMidiDocumentSeams install{&side};
    std::unique_ptr<TestApp> app;
    CDocTemplate* scoreTemplate = nullptr;
    CDocTemplate* midiTemplate = nullptr;
    ScriptedScoreDoc* score = nullptr;
    CMidDoc* doc = nullptr;
};

TEST_F(ScoreLinkTest, TracksAreNumberedByScorePartAndPart) {
    doc->m_VoiceCount[0] = 2;
    doc->m_VoiceCount[1] = 3;
    EXPECT_EQ(doc->TrackFromStaffVoice(1, 0), 3);
    struct Split {
        int track, scorePart, part;
    };
    // 6: after 2 and 3 the search stops at score part 2, whose count is 0;
    // 2: a count must be smaller than what is left to move on.
    const Split splits[] = {{3, 1, 0}, {6, 2, 0}, {2, 0, 1}, {0, 0, 0}, {-4, 4, 0}};
    for (const Split& s : splits) {
        int scorePart = -1;
        int part = -1;
        EXPECT_EQ(doc->StaffVoiceFromTrack(s.track, &scorePart, &part), s.part) << s.track;
        EXPECT_EQ(scorePart, s.scorePart) << s.track;
    }
    EXPECT_EQ(doc->TrackFromStaffVoice(0, 4), 5);
    EXPECT_EQ(doc->m_VoiceCount[0], 5);

    struct Number {
        int scorePart, part, track;
    };
    const Number numbers[] = {
        {40, 0, 127},    // a score part the link has no count for
        {254, 254, 127},
        {31, 200, 127},  // past the main track table
        {2, 120, 127},   // 5 + 3 + 121
        {-1, -1, 0},
        {3, -1, -3},
        {200, -1, 127},  // not a track number
    };
    const auto counts = doc->m_VoiceCount;
    for (const Number& n : numbers) {
        EXPECT_EQ(doc->TrackFromStaffVoice(n.scorePart, n.part), n.track) << n.scorePart << "/" << n.part;
    }
    EXPECT_EQ(doc->m_VoiceCount, counts);  // none of them counts a part
}

TEST_F(ScoreLinkTest, TrackSettingsGoIntoTheVoiceAndOnlyAChannelChangeSaysSo) {
    Place(1, 2, 0, 0, 3, true);
    VoicePlayback before;
    ASSERT_TRUE(SeekTo(kScratchRow, 1));
    EmfGetVoicePlayback(data, kScratchRow, 2, 0, &before);

    TrackScoreSettings leave;
    leave.scorePart = 1;
    leave.part = 2;
    leave.markScoreModified = true;
    EXPECT_EQ(doc->ApplyTrackSettingsToScore(leave), 0);
    VoicePlayback after;
    ASSERT_TRUE(SeekTo(kScratchRow, 1));
    EmfGetVoicePlayback(data, kScratchRow, 2, 0, &after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(score->IsModified());
    EXPECT_TRUE(side.rows.empty());

    TrackScoreSettings same = leave;
    same.channel = 3;  // the voice's own channel: nothing to write
    EXPECT_EQ(doc->ApplyTrackSettingsToScore(same), 0);
    EXPECT_FALSE(score->IsModified());

    TrackScoreSettings volume = leave;
    volume.volume = 90;
    EXPECT_EQ(doc->ApplyTrackSettingsToScore(volume), 0);
    EXPECT_TRUE(score->IsModified());
    EXPECT_TRUE(side.rows.empty());

    TrackScoreSettings channel = leave;
    channel.channel = 5;
    EXPECT_EQ(doc->ApplyTrackSettingsToScore(channel), 1);
    EXPECT_EQ(Field(1, 2, 0, layout::voiceentry::kChannel), 5);
    EXPECT_EQ(Field(1, 2, 0, layout::voiceentry::kVolume), 90);
    EXPECT_EQ(side.rows, (std::vector<std::array<int, 3>>{{4095, 2, 14}}));

    // Out of range or unlinked: nothing.
    channel.channel = 7;
    for (auto [scorePart, part] : {std::pair{255, 0}, std::pair{0, -1}}) {
        TrackScoreSettings bad = channel;
        bad.scorePart = scorePart;
        bad.part = part;
        EXPECT_EQ(doc->ApplyTrackSettingsToScore(bad), 0);
    }
    doc->m_bLinked = false;
    EXPECT_EQ(doc->ApplyTrackSettingsToScore(channel), 0);
    EXPECT_EQ(Field(1, 2, 0, layout::voiceentry::kChannel), 5);
}

TEST_F(ScoreLinkTest, TheHighestEnabledPortGivesTheScoreItsDeviceByte) {
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    const MidiDeviceTables saved = tables;
    tables.outputs = {"Built-in synthesizer", "Port B", "Port C"};
    tables.outputMask = 0x3;  // the third port is not enabled
    tables.outputSettings.resize(3);
    tables.outputSettings[0].m_deviceBytes = {80, 90};
    tables.outputSettings[1].m_deviceBytes = {100, 70};
    tables.outputSettings[2].m_deviceBytes = {120, 120};
    doc->m_nScoreChannelSel = 5;

    EXPECT_EQ(doc->SyncDevicesToScore(), 1);
    EXPECT_EQ(EmfGetDeviceByte(data, 0), 100);
    EXPECT_EQ(EmfGetChannelSelection(data), 5);
    EXPECT_TRUE(score->IsModified());
    // Again: the two ports' different bytes change nothing now.
    score->SetModifiedFlag(false);
    EXPECT_EQ(doc->SyncDevicesToScore(), 0);
    EXPECT_FALSE(score->IsModified());

    doc->m_bLinked = false;
    tables.outputMask = 0x1;
    EXPECT_EQ(doc->SyncDevicesToScore(), 0);
    EXPECT_EQ(EmfGetDeviceByte(data, 0), 100);
    tables = saved;
}

TEST_F(ScoreLinkTest, RefreshMidiAsksOnlyWhenTheDocumentWasChanged) {
    struct Case {
        const char* name;
        bool modified;
        int answer;
        int result;
        std::size_t questions;
        int renders;
    };
    const Case cases[] = {
        {"unmodified: rendered without a question", false, 2, 1, 0, 1},
        {"modified, Keep MIDI: nothing changes", true, 2, 0, 1, 0},
        {"modified, Refresh and Continue", true, 7, 1, 1, 1},
        {"modified, the box closed", true, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side.asked.clear();
        side.renders = 0;
        side.answer = c.answer;
        doc->SetModifiedFlag(c.modified);
        doc->OnRefreshMidi();
        EXPECT_EQ(side.asked.size(), c.questions);
        EXPECT_EQ(side.renders, c.renders);
        EXPECT_EQ(doc->IsModified(), c.result == 0 && c.modified);
        if (!side.asked.empty()) {
            EXPECT_TRUE(side.asked[0]);  // "Refresh and Continue" is the default
        }
    }
    side.answer = 7;
    EXPECT_EQ(doc->RefreshMidi(true, false), 1);
    EXPECT_FALSE(side.asked.back());  // "Save as MIDI" is the default
    // Unlinked, or with its score closed: nothing is rendered.
    side.renders = 0;
    doc->m_bLinked = false;
    EXPECT_EQ(doc->RefreshMidi(false, false), 0);
    doc->m_bLinked = true;
    score->OnCloseDocument();
    score = nullptr;
    EXPECT_EQ(doc->FindScoreDoc(), nullptr);
    EXPECT_EQ(doc->RefreshMidi(false, false), 0);
    EXPECT_EQ(side.renders, 0);
}

TEST_F(ScoreLinkTest, TheSequencerGetsColoursAndVoicesFromTheLinkedScore) {
    AddColouredInstruments();
    doc->MakeCurrent();
    MidiSequencerHooks& calls = MidiCalls();
    EXPECT_TRUE(calls.IsLinkedToScore());
    EXPECT_EQ(calls.ColorMode(), 5);
    EXPECT_EQ(calls.ColorSlotCount(), 4);
    // Instrument colours as COLORREF, wrapped by the instrument count.
    EXPECT_EQ(calls.PartColor(0), 0x0000FFu);
    EXPECT_EQ(calls.PartColor(4), 0x00FF00u);
    EXPECT_EQ(calls.PartColor(-1), 0xFF0000u);

    // Track 5 renders part 1 of score part 1 (3 + 2), whose only voice with
    // a channel is voice 2.
    doc->m_VoiceCount = {3, 3};
    CMidiTrack& track = AddSongTrack(doc->m_Song, 5);
    Place(1, 1, 2, 0, 6);
    std::uint8_t single = 0;
    EXPECT_FALSE(calls.StaffVoicesDiffer(track, single));
    EXPECT_EQ(single, 2);

    // In the score's colours (Colours > By Part) the track's notes take their
    // instrument's colour.
    const ViewSettingsBlock savedView = ViewSettings();
    ViewSettings().SetWord(vovviewblock::kFlags, 2);
    EXPECT_EQ(calls.ColorMode(), 2);
    EXPECT_EQ(calls.ColorSlotCount(), 3);
    EXPECT_EQ(track.AddVoiceKey(2, 1, calls.ColorMode()), 0);
    EXPECT_EQ(track.GetColor(0), 0x00FF00u);
    doc->AcquireTrackGdi(false);
    EXPECT_EQ(doc->TrackPens().BrushCount(), 3);
    EXPECT_EQ(doc->TrackPens().Brush(2).colour, 0xFF0000u);
    doc->ReleaseTrackGdi();
    ViewSettings() = savedView;

    // Two voices that play differently: the track's notes are told apart.
    Place(1, 1, 3, 0, 7);
    Entry(1, 1, 3)[layout::voiceentry::kVolume] = 20;
    EXPECT_TRUE(calls.StaffVoicesDiffer(track, single));
    EXPECT_EQ(single, 255);

    SetInstrumentCount(0);
    EXPECT_EQ(calls.PartColor(0), 0xFFFFFFFFu);
    doc->m_bLinked = false;
    EXPECT_EQ(calls.ColorMode(), 3);
    EXPECT_EQ(calls.ColorSlotCount(), 16);
}

TEST_F(ScoreLinkTest, ARenamedTrackNamesItsPartAndRefreshesItsConsoleRows) {
    doc->m_VoiceCount = {3, 3};
    CMidiTrack& track = AddSongTrack(doc->m_Song, 5);
    CMetaEvent name;
    name.m_byMetaType = 3;
    const char text[] = "Viola";
    ASSERT_TRUE(name.AllocData(5));
    std::copy(text, text + 5, name.GetDataPointer());
    name.UnlockData();
    name.AddToTrack(track, false, kEndNode);
    doc->MakeCurrent();

    MidiCalls().TrackNameChanged(5);
    EXPECT_EQ(side.renamed, std::vector<std::string>{"1/1 Viola"});
    EXPECT_EQ(side.refreshed, (std::vector<std::array<int, 3>>{{26, 5, 255}}));

    // A track without a name, or a closed score, names nothing.
    AddSongTrack(doc->m_Song, 6);
    doc->TrackNameToScore(6);
    score->OnCloseDocument();
    score = nullptr;
    doc->TrackNameToScore(5);
    EXPECT_EQ(side.renamed.size(), 1u);
}

TEST_F(ScoreLinkTest, TempoInstrumentsAndDrumsComeFromTheScoreAndTheSong) {
    fld::SetI16(data.Bytes(), layout::data::kTempo, -120);
    EXPECT_EQ(doc->GetScoreTempo(), 120);
    doc->SetScoreTempo(96);
    EXPECT_EQ(side.tempi, std::vector<int>{-96});  // the score's sign kept

    AddColouredInstruments();
    fld::SetU8(EmfInstrumentTable(data), layout::instrument::Entry(1), 41);
    EXPECT_EQ(doc->ScoreInstrumentByte(1), 41);
    EXPECT_EQ(doc->ScoreInstrumentByte(3), 0);
    EXPECT_EQ(doc->ScoreInstrumentByte(-1), 0);

    doc->MakeCurrent();
    CMidiTrack& track = AddSongTrack(doc->m_Song, 1);
    track.m_awRoutes[2] = 0x09;  // slot 2 plays on MIDI channel 10
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.m_byChannel = 1;
    note.AddToTrack(track, false, kEndNode);
    EXPECT_FALSE(doc->HasDrumNotes());
    note.m_byChannel = 2;
    note.AddToTrack(track, false, kEndNode);
    EXPECT_TRUE(doc->HasDrumNotes());

    // OK: the kit takes the keys the dialog stored; Cancel: it keeps its own.
    doc->OnVirtualDrumKitDefinition();
    auto* kit = dynamic_cast<ScriptedScoreSide::CountingKit*>(doc->MadeDrumKit());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->loads, 1);
    side.drumKitOk = false;
    doc->OnVirtualDrumKitDefinition();
    EXPECT_EQ(kit->loads, 1);

    doc->m_bLinked = false;
    EXPECT_EQ(doc->GetScoreTempo(), 0);
    EXPECT_EQ(doc->ScoreInstrumentByte(1), 0);
}

// Sent from the start of a linked song, a slot's score instrument byte comes
// from the score's instrument entry its voice key names; asked not to take
// them, or from later on, the byte stays.
TEST_F(ScoreLinkTest, ChannelStatesFromTheStartTakeTheScoresInstrumentBytes) {
    AddColouredInstruments();
    fld::SetU8(EmfInstrumentTable(data), layout::instrument::Entry(2), 73);
    doc->MakeCurrent();
    CMidiTrack& track = AddSongTrack(doc->m_Song, 1);
    track.m_awRoutes[0] = 0x03;
    track.m_awVoiceKeys[0] = 0 | 2 << 8;  // voice 0 of instrument 2
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.m_byChannel = 0;
    note.AddToTrack(track, false, kEndNode);
    MidiChannelEntry& entry = *doc->ChannelEntry(0x03);

    struct Case {
        const char* name;
        std::int32_t tick;
        bool take;
        int expected;
    };
    for (const Case& c : {Case{"later on", 96, true, 5}, Case{"not taken", 0, false, 5}, Case{"taken", 0, true, 73}}) {
        SCOPED_TRACE(c.name);
        entry.scoreTranspose = 5;
        doc->SendChannelStates(c.tick, false, c.take);
        EXPECT_EQ(entry.scoreTranspose, c.expected);
    }
    track.m_awVoiceKeys[0] = 0xFFFF;  // a free voice key names no instrument
    entry.scoreTranspose = 5;
    doc->SendChannelStates(0, false, true);
    EXPECT_EQ(entry.scoreTranspose, 5);
}

// A ramp graded over a note of the rendered score writes the note's new
// velocity into its "not~" record, found through the note's anchor.
TEST_F(ScoreLinkTest, GradedVelocitiesGoBackIntoTheScoresNoteRecords) {
    ASSERT_NE(SeekTo(kEditRow, 0, 0, 0, 0), 0);
    CursorRow(data, kEditRow).SetCurrentRecord(18);
    ASSERT_NE(EmfInsertRecord(data, kEditRow, 18, TypeOfTag(tag::kNote)), nullptr);
    auto noteVelocity = [this] {
        EXPECT_NE(SeekTo(kEditRow, 0, 0, 0, 0), 0);
        const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
        return view.Stream()[18 + 13];
    };
    ASSERT_EQ(noteVelocity(), 0);

    doc->m_VoiceCount = {3, 3};
    doc->MakeCurrent();
    CMidiTrack& track = AddSongTrack(doc->m_Song, 1);
    CScoreAnchor anchor;
    anchor.SetKey(0, 0, 0, 0);
    auto* placed = AsScoreAnchor(track.EventAt(anchor.AddToTrack(track, false, kEndNode)));
    ASSERT_NE(placed, nullptr);
    CNoteEvent note(CNoteEvent::kOn, 0);
    note.m_pParent = placed;
    note.m_wScoreOffset = 18;
    note.m_byVelocity = note.m_byReleaseVelocity = 80;
    const MidiNode node = note.InsertNote(track, true, false, kEndNode, 240, false, false);
    ASSERT_NE(node, kNoNode);
    CVelocityRampEvent ramp(50, 105, 480);
    auto* graded = AsVelocityRamp(track.EventAt(ramp.AddToTrack(track, false, node)));
    ASSERT_NE(graded, nullptr);

    graded->ApplySpan(0, false);
    EXPECT_EQ(track.EventAt(node)->GetVelocity(), 45);
    EXPECT_EQ(noteVelocity(), 45);

    // A reset leaves the score alone; so does an unlinked document.
    graded->ApplySpan(0, true);
    EXPECT_EQ(noteVelocity(), 45);
    doc->m_bLinked = false;
    graded->m_byStartLevel = 60;
    graded->ApplySpan(0, false);
    EXPECT_EQ(noteVelocity(), 45);
    // A note whose offset names no "not~" writes nothing.
    doc->m_bLinked = true;
    track.EventAt(node)->m_wScoreOffset = 0;
    graded->ApplySpan(0, false);
    EXPECT_EQ(noteVelocity(), 45);
}

}  // namespace
}  // namespace lyr::test
