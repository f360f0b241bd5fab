// Every score of the program gets its MIDI document through score
// playback's link: made with the score, named after it, written by Save As
// with a MIDI type, shown by Window > Piano Roll and New MIDI View, played
// into by the Virtual Drum Kit, rendered again by Refresh MIDI, and closed
// with the score together with its windows; New MIDI makes one of no score.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/program/DocumentCommands.h"
#include "app/program/OpenByExtension.h"
#include "document/ControllerCommands.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreCommandIds.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/ScoreFollowing.h"
#include "midi/playback/link/DrumSetKey.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiTrack.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "model/score/EditScore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/View.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"

namespace lyr {
namespace {

CEMFDoc* NewScoreFromMenu(CMainFrame& frame) {
    FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
    QTest::qWait(5);
    const auto scores = AfxGetApp()->GetOpenDocuments(kMaskScore);
    return scores.empty() ? nullptr : dynamic_cast<CEMFDoc*>(scores.back());
}

CMidDoc* LinkedMidi(CEMFDoc& score) {
    return dynamic_cast<CMidDoc*>(MidiLink().GetDoc(score.GetHeader(), score.GetScore()->GetData()));
}

// The score document runs a command as its window's menu sends it.
void ScoreCommand(CEMFDoc& score, UINT id) { score.OnCmdMsg(id, CmdCode::Command, nullptr); }

// The windows showing the document (a piano roll's window holds two views).
std::size_t FrameCount(const CDocument& doc) {
    std::set<CFrameWnd*> frames;
    for (CView* view : doc.GetViews()) frames.insert(view->GetParentFrame());
    return frames.size();
}

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MidiLinkWiringTest : public ::testing::Test {
protected:
    test::ScopedXdgFolders folders;
};

TEST_F(MidiLinkWiringTest, ANewScoresMidiDocumentIsNamedSavedShownAndClosedWithIt) {
    test::RunProgram([&](CWinApp& app, CMainFrame& frame) {
        CEMFDoc* score = NewScoreFromMenu(frame);
        ASSERT_NE(score, nullptr);
        CMidDoc* midi = LinkedMidi(*score);
        ASSERT_NE(midi, nullptr);
        EXPECT_TRUE(midi->m_bLinked);
        EXPECT_EQ(MidiLink_Count(), 1);
        EXPECT_EQ(app.CountOpenDocuments(kMaskMidi), 0);  // the link keeps it, no template
        EXPECT_EQ(midi->GetTitle(), score->GetTitle() + ".mid");

        // File > Save As, "MIDI Format 1": the song as a format 1 file (not
        // asked about articulations; the export's message kept).
        SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kAskArticulations);
        test::ShownMessages shown;
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        const std::string path = folders.TempFolder() + "/Saved.mid";
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 3}; });
            FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
        }
        const std::vector<unsigned char> bytes = FileBytes(path);
        ASSERT_GE(bytes.size(), 22u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
        EXPECT_EQ(bytes[9], 1);  // format 1
        // The first track opens with 120 a minute and 4/4 at tick 0.
        const std::string firstTrack(bytes.begin() + 14, bytes.end());
        ASSERT_EQ(firstTrack.substr(0, 4), "MTrk");
        const std::string tempo("\x00\xFF\x51\x03\x07\xA1\x20", 7);
        const std::string meter("\x00\xFF\x58\x04\x04\x02", 6);
        EXPECT_NE(firstTrack.find(tempo), std::string::npos);
        EXPECT_NE(firstTrack.find(meter), std::string::npos);
        EXPECT_FALSE(midi->IsModified());

        // Window > Piano Roll, Event List, Overview and Karaoke View open,
        // so do Refresh MIDI and Drum Kit Definition.
        for (const auto& [id, enabled] : {std::pair{scorecmd::kMidiViewFirst, true}, std::pair{scorecmd::kMidiViewFirst + 1, true},
                                          std::pair{scorecmd::kMidiViewFirst + 2, true}, std::pair{scorecmd::kMidiViewLast, true},
                                          std::pair{UINT{cmd::kRefreshMidi}, true}, std::pair{UINT{scorecmd::kDrumKitDefinition}, true}}) {
            CCmdUI ui(id);
            ASSERT_TRUE(score->DispatchOwn(id, CmdCode::UpdateUI, &ui)) << id;
            EXPECT_EQ(ui.Enabled(), enabled) << id;
        }

        // Window > Piano Roll and New MIDI View: windows of the linked document.
        ScoreCommand(*score, scorecmd::kMidiViewFirst);
        ASSERT_EQ(FrameCount(*midi), 1u);
        // Its window brings the MIDI windows' menus, though the link and
        // not a document kind keeps the document.
        QTest::qWait(5);
        QStringList menus;
        for (QAction* top : frame.menuBar()->actions()) menus << top->text();
        EXPECT_TRUE(menus.contains("&Edit") && menus.contains("&Options")) << menus.join(' ').toStdString();
        ScoreCommand(*score, scorecmd::kNewMidiView);
        EXPECT_EQ(FrameCount(*midi), 2u);

        // Closing the score closes its MIDI document and the MIDI windows.
        score->OnCloseDocument();
        QTest::qWait(5);
        EXPECT_EQ(MidiLink_Count(), 0);
        EXPECT_EQ(MidiLink_Current(), nullptr);
        EXPECT_TRUE(frame.GetMdiArea()->subWindowList().isEmpty());
    });
}

TEST_F(MidiLinkWiringTest, NewMidiMakesADocumentOfNoScore) {
    test::RunProgram([&](CWinApp& app, CMainFrame& frame) {
        // New MIDI works; Convert MIDI to VOV waits for the conversion.
        for (const auto& [id, enabled] : {std::pair{UINT{ID_FILE_NEW_MIDI}, true}, std::pair{UINT{ID_CONVERT_MIDI_TO_VOV}, false}}) {
            CCmdUI ui(id);
            ASSERT_TRUE(app.DispatchOwn(id, CmdCode::UpdateUI, &ui)) << id;
            EXPECT_EQ(ui.Enabled(), enabled) << id;
        }
        FindMenuAction(frame.menuBar(), ID_FILE_NEW_MIDI)->trigger();
        QTest::qWait(5);
        ASSERT_EQ(app.CountOpenDocuments(kMaskMidi), 1);
        auto* midi = dynamic_cast<CMidDoc*>(app.GetOpenDocuments(kMaskMidi).front());
        ASSERT_NE(midi, nullptr);
        EXPECT_FALSE(midi->m_bLinked);
        EXPECT_TRUE(midi->m_bAutoDelete);
        EXPECT_EQ(MidiLink_Count(), 0);
        EXPECT_FALSE(midi->GetViews().empty());
    });
}

// The score side answers the drum kit's and Refresh MIDI's questions.
class AnsweringScoreSide : public MidiDocumentSeams {
public:
    explicit AnsweringScoreSide(MidiDocumentSeams& program) : m_program(program) {}
    CView* CreateView(int kind) override { return m_program.CreateView(kind); }
    bool HasViews() override { return true; }
    bool HasView(int kind) override { return m_program.HasView(kind); }
    CFrameWnd* CreateFrame(int kind) override { return m_program.CreateFrame(kind); }
    ScoreHeader ScoreHeaderOf(const CDocument& document) override { return m_program.ScoreHeaderOf(document); }
    bool RenderScore(CMidDoc&, CDocument&) override { return ++renders, true; }
    bool CanRenderScore() override { return true; }
    bool HasVirtualDrumKitDialog() override { return true; }
    int AskRefreshMidi(bool) override { return 7; }
    bool RunVirtualDrumKitDialog(CMidDoc&) override { return ++drumKitDialogs, true; }
    std::unique_ptr<DocumentDrumKit> CreateDrumKit() override { return m_program.CreateDrumKit(); }
    int renders = 0;
    int drumKitDialogs = 0;

private:
    MidiDocumentSeams& m_program;
};

TEST_F(MidiLinkWiringTest, TheDrumKitRefreshTempoAndPlayStatesReachTheLinkedDocument) {
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        CEMFDoc* score = NewScoreFromMenu(frame);
        ASSERT_NE(score, nullptr);
        CMidDoc* midi = LinkedMidi(*score);
        ASSERT_NE(midi, nullptr);
        test::ShownMessages shown;
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        AnsweringScoreSide side(*MidiDocumentSeamSlot().Get());
        ScopedMidiDocumentSeams install(&side);
        const ScoreHeader header = score->GetHeader();
        const ScoreData data = score->GetScore()->GetData();

        ScoreCommand(*score, scorecmd::kDrumKitDefinition);
        EXPECT_EQ(side.drumKitDialogs, 1);
        bool enabled = true;
        bool checked = true;
        MidiLink().GetDrumKitState(header, data, &enabled, &checked);
        EXPECT_EQ(enabled, midi->Transport().CanRecord());
        EXPECT_FALSE(checked);
        const bool armed = midi->Transport().IsRecordArmed();
        ScoreCommand(*score, scorecmd::kVirtualDrumKit);
        EXPECT_EQ(midi->Transport().IsRecordArmed(), midi->Transport().CanRecord() ? !armed : armed);

        midi->SetModifiedFlag(true);
        ScoreCommand(*score, cmd::kRefreshMidi);
        EXPECT_EQ(side.renders, 1);
        EXPECT_FALSE(midi->IsModified());

        EXPECT_TRUE(MidiLink().CanPlay(header, data));
        EXPECT_FALSE(MidiLink().IsRunning(header, data));

        // Tempo in beats per minute: 0 sets nothing, the sign does not count.
        struct Tempo {
            int bpm, answer;
            std::uint32_t micros;
        };
        ASSERT_EQ(MidiLink().SetTempo(header, data, 100), 1);
        for (const Tempo& t : {Tempo{0, 0, 600000}, Tempo{-120, 1, 500000}, Tempo{7, 1, 8571429}}) {
            EXPECT_EQ(MidiLink().SetTempo(header, data, t.bpm), t.answer) << t.bpm;
            std::uint32_t tempo = 0;
            midi->m_Song.GetTempoAt(tempo, 0);
            EXPECT_EQ(tempo, t.micros) << t.bpm;
        }
        // Closing a score whose MIDI document changed on its own asks first.
        midi->SetModifiedFlag(false);
        EXPECT_EQ(MapDrumSetKey(120), DrumSetSettings().bytes[0]);
    });
}

// A track of a score's MIDI document renamed there (the console, Track
// Properties) names its part in the score.
TEST_F(MidiLinkWiringTest, ARenamedTrackNamesItsPart) {
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        CEMFDoc* score = NewScoreFromMenu(frame);
        ASSERT_NE(score, nullptr);
        const ScoreHeader header = score->GetHeader();
        const ScoreData data = score->GetScore()->GetData();
        ASSERT_NE(LinkedMidi(*score), nullptr);
        ASSERT_EQ(ScoreMidi_EnsureTrack(header, data, 0, 0), 1);
        LinkedMidiDoc* linked = MidiLink_Find(header, data);
        ASSERT_NE(linked, nullptr);

        PartTrackOf(*linked, 0, 0)->SetTrackName("Clarinet in A", true);

        ASSERT_NE(EmfSeekPart(data, kScratchRow, 0), 0);
        std::span<std::uint8_t> name;
        ASSERT_EQ(EmfGetPartName(data, kScratchRow, 0, &name, nullptr), 1);
        EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), "Clarinet in A");
        LinkedMidi(*score)->SetModifiedFlag(false);  // closing asks no Refresh MIDI question
        score->OnCloseDocument();
    });
}

// The score view's answers to the follow messages reach the linked
// document's flow control: held back at 40 messages in flight, following
// goes on once 20 or fewer wait.
TEST_F(MidiLinkWiringTest, TheViewsAnswersToFollowMessagesLetTheLinkedDocumentFollowAgain) {
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        CEMFDoc* score = NewScoreFromMenu(frame);
        ASSERT_NE(score, nullptr);
        CMidDoc* midi = LinkedMidi(*score);
        ASSERT_NE(midi, nullptr);
        const ScoreHeader header = score->GetHeader();
        const ScoreData data = score->GetScore()->GetData();
        for (int posted = 0; posted < 40; ++posted) midi->Transport().FollowPosted();
        EXPECT_FALSE(midi->Transport().FollowEnabled());
        for (int answered = 1; answered < 20; ++answered) {
            EXPECT_EQ(MidiLink().AckPlayerMessage(header, data, kFollowShow), 0) << answered;
        }
        EXPECT_EQ(MidiLink().AckPlayerMessage(header, data, kFollowRelease), 1);
        EXPECT_TRUE(midi->Transport().FollowEnabled());
        score->OnCloseDocument();
    });
}

}  // namespace
}  // namespace lyr
