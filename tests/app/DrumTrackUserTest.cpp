// The automatic drum track as a user makes it in the running program:
// Score > Automatic Drum Track, the demo style "Rock" from measure 2, OK:
// the score's MIDI document gets a "Drums" track on channel 10 from the
// second measure on, which Play sounds; saved and opened again, the score
// keeps its plan and makes the same track. A MIDI document's Create
// Automatic Drum Track Pattern opens the drum style dialog.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/WholeScoreCommands.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/dialogs/DrumStyleFromTrackDlg.h"
#include "midi/views/dialogs/DrumTrackDlg.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/midi/playback/drums/DrumNotes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

CMidDoc* LinkedMidi(CEMFDoc& score) {
    return dynamic_cast<CMidDoc*>(MidiLink().GetDoc(score.GetHeader(), score.GetScore()->GetData()));
}

// The notes of the song's "Drums" track.
std::vector<DrumNote> DrumNotes(CMidDoc& midi) {
    for (int number = 0; number < CMidiSong::kNoTrack; ++number) {
        const CMidiTrack* track = midi.m_Song.GetTrack(number);
        std::string name;
        if (track && (track->FormatTrackName(name, 64, CMidiTrack::kLabelName), name == "Drums")) return DrumNotesOf(*track);
    }
    return {};
}

TEST(DrumTrackUserTest, RockFromTheSecondMeasurePlaysAndComesBackFromTheFile) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::string path = folders.TempFolder() + "/Drums.vov";
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreUser user{{frame}};
        MakeTwoPageScore(user, path);  // two measures of notes
        if (::testing::Test::HasFatalFailure()) return;
        CEMFDoc* score = &user.Doc();
        bool listed = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CDrumTrackDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            listed = dialog->SelectStyle("Rock");
            dialog->FromEdit()->setText("2");
            dialog->InsertButton()->click();
            dialog->accept();
        });
        score->OnCmdMsg(cmd::kAutomaticDrumTrack, CmdCode::Command, nullptr);
        EXPECT_TRUE(listed) << "the demo style is listed";
        const std::vector<DrumSegment> plan = {{"", 0, 0}, {"Rock", 1, DrumSegmentList::kOpenEnd}};
        EXPECT_EQ(score->DrumSegments().Entries(), plan);
        EXPECT_TRUE(score->IsModified());

        CMidDoc* midi = LinkedMidi(*score);
        if (!midi) return ADD_FAILURE() << "no MIDI document", void();
        const std::vector<DrumNote> notes = DrumNotes(*midi);
        const std::int32_t second = midi->m_MeasureTable.GetMeasureStart(1);
        EXPECT_FALSE(notes.empty());
        EXPECT_TRUE(!notes.empty() && notes.front().time == second) << "nothing in the first measure";

        // Play: the drum notes go out on channel 10.
        midi->OnCmdMsg(kPlayPauseCommand, CmdCode::Command, nullptr);
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        for (std::int64_t t = 0; t < 4'000'000; t += 10'000) {
            timer.module.RunUntil(timer.clock, t);
            timer.poster.Deliver();
        }
        int drumNotes = 0;
        for (std::uint32_t word : SentWords(*timer.output)) drumNotes += (word & 0xFF) == 0x99 && (word >> 16 & 0xFF) > 0;
        EXPECT_GT(drumNotes, 0);
        if (midi->Transport().Player().IsPlaying()) midi->OnCmdMsg(kPlayPauseCommand, CmdCode::Command, nullptr);

        // Saved, closed and opened again: the same plan and track.
        EXPECT_TRUE(score->DoSave(path));
        AfxGetApp()->CloseAllDocuments(false);
        QTest::qWait(5);
        auto* reopened = dynamic_cast<CEMFDoc*>(AfxGetApp()->OpenDocumentFile(path));
        if (!reopened) return ADD_FAILURE() << "not opened again", void();
        EXPECT_EQ(reopened->DrumSegments().Entries(), plan);
        CMidDoc* again = LinkedMidi(*reopened);
        EXPECT_TRUE(again && DrumNotes(*again) == notes);
        AfxGetApp()->CloseAllDocuments(false);
    });
    EXPECT_TRUE(messages.shown.empty());
}

// Score > Automatic Drum Track with Rock from measure 2, Pop from measure 5
// and silence from measure 7: the spins of Rock's Begin and End keep it
// between the start of the song and one measure before Pop's end, however
// often their arrows are pressed (the up arrow counts toward the earlier
// measure).
TEST(DrumTrackUserTest, TheBeginAndEndSpinsStayBetweenTheNeighbouringStyles) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreUser user{{frame}};
        MakeTwoPageScore(user, folders.TempFolder() + "/Spins.vov");
        if (::testing::Test::HasFatalFailure()) return;
        std::vector<DrumSegment> plan;
        std::vector<int> begins;
        std::vector<int> ends;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CDrumTrackDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            for (const auto& [style, from] : {std::pair{"Rock", "2"}, std::pair{"Pop", "5"}}) {
                dialog->SelectStyle(QString::fromLatin1(style));
                dialog->FromEdit()->setText(QString::fromLatin1(from));
                dialog->InsertButton()->click();
            }
            dialog->FromEdit()->setText("7");
            dialog->InsertSilentsButton()->click();
            plan = dialog->m_plan.Entries();
            dialog->PlanList()->setCurrentRow(1);  // Rock
            const auto press = [](CSpinBar* spin, QAbstractSlider::SliderAction arrow, QLineEdit* edit,
                                  std::vector<int>& shown) {
                for (int i = 0; i < 8; ++i) {
                    spin->triggerAction(arrow);
                    shown.push_back(edit->text().toInt());
                }
            };
            // Down (the bar's add) toward the later bound, then up.
            press(dialog->EndSpin(), QAbstractSlider::SliderSingleStepAdd, dialog->EndEdit(), ends);
            press(dialog->EndSpin(), QAbstractSlider::SliderSingleStepSub, dialog->EndEdit(), ends);
            press(dialog->BeginSpin(), QAbstractSlider::SliderSingleStepSub, dialog->BeginEdit(), begins);
            press(dialog->BeginSpin(), QAbstractSlider::SliderSingleStepAdd, dialog->BeginEdit(), begins);
            dialog->reject();
        });
        user.Doc().OnCmdMsg(cmd::kAutomaticDrumTrack, CmdCode::Command, nullptr);
        const std::vector<DrumSegment> made = {
            {"", 0, 0}, {"Rock", 1, 3}, {"Pop", 4, 5}, {"", 6, DrumSegmentList::kOpenEnd}};
        EXPECT_EQ(plan, made);
        // Pop ends in measure 6: Rock may end in measure 5 at the latest, and
        // begin no later.
        EXPECT_EQ(ends, (std::vector<int>{5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 2, 2, 2, 2, 2}));
        EXPECT_EQ(begins, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 5, 5, 5, 5}));
        AfxGetApp()->CloseAllDocuments(false);
    });
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DrumTrackUserTest, TheMidiDocumentsPatternCommandOpensTheDrumStyleDialog) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW_MIDI)->trigger();
        QTest::qWait(5);
        const auto midis = AfxGetApp()->GetOpenDocuments(kMaskMidi);
        ASSERT_FALSE(midis.empty());
        auto* midi = dynamic_cast<CMidDoc*>(midis.back());
        ASSERT_NE(midi, nullptr);
        CCmdUI ui(kDrumTrackPatternCommand);
        ASSERT_TRUE(midi->DispatchOwn(kDrumTrackPatternCommand, CmdCode::UpdateUI, &ui));
        EXPECT_TRUE(ui.Enabled());
        bool opened = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            opened = dynamic_cast<CDrumStyleFromTrackDlg*>(&modal) != nullptr;
            modal.close();
        });
        midi->OnCmdMsg(kDrumTrackPatternCommand, CmdCode::Command, nullptr);
        EXPECT_TRUE(opened);
        AfxGetApp()->CloseAllDocuments(false);
    });
}

}  // namespace
}  // namespace lyr::test
