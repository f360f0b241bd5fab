// New windows of a song as the user opens them, in the program (offscreen):
// View > New MIDI View (Ctrl+I) in a piano roll asks in the New View dialog
// and opens the piano roll of the track chosen; Cancel opens nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>

#include <string>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/views/roll/MidView.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using MidiNewViewUserTest = SongProgramTest;

// Track 1: a rising scale; track 2: one long note.
Bytes NewViewSong() {
    return Join({Header(1, 3, 96), ConductorTrack(), RisingQuarterNotes(8),
                 Track({0x00, 0x91, 0x48, 0x40, 0x86, 0x00, 0x81, 0x48, 0x40, 0x00, 0xFF, 0x2F, 0x00})});
}

TEST_F(MidiNewViewUserTest, NewMidiViewOpensThePianoRollOfTheTrackChosen) {
    const std::string song = SongFile("three.mid", NewViewSong());
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* roll = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->m_track, 1);
        QAction* newView = FindMenuAction(frame.menuBar(), kNewMidiViewCommand);
        ASSERT_NE(newView, nullptr);
        EXPECT_EQ(newView->shortcut().toString(QKeySequence::PortableText), "Ctrl+I");
        ASSERT_TRUE(MenuState(frame, kNewMidiViewCommand).enabled);

        std::string offered;
        QtTestApp::WhenModalShown([&offered](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            offered = dialog->m_typeList->currentText().toStdString() + "/" +
                      dialog->m_trackList->currentItem()->text().toStdString();
            dialog->m_trackList->setCurrentRow(1);  // track 2: track 0 is not offered
            dialog->accept();
        });
        newView->trigger();
        EXPECT_EQ(offered, "Piano roll/" + doc->TrackLabel(1)) << "the active view's track";
        EXPECT_NE(doc->FindView(1, 2), nullptr);
        EXPECT_TRUE(messages.shown.empty());

        const std::size_t windows = doc->GetViews().size();
        QtTestApp::WhenModalShown([](QWidget& modal) { modal.close(); });
        newView->trigger();
        EXPECT_EQ(doc->GetViews().size(), windows);
    });
}

// Window > Event List in a piano roll opens the list of the roll's track; the
// two windows' captions tell one from the other.
TEST_F(MidiNewViewUserTest, AnEventListAndThePianoRollOfOneTrackHaveDifferentCaptions) {
    const std::string song = SongFile("three.mid", NewViewSong());
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* roll = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(roll, nullptr);
        QtTestApp::WhenModalShown([](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            dialog->accept();
        });
        ASSERT_TRUE(MenuState(frame, kWindowPianoRollCommand + 1).enabled);
        FindMenuAction(frame.menuBar(), kWindowPianoRollCommand + 1)->trigger();
        CView* list = doc->FindView(2, 1);
        ASSERT_NE(list, nullptr);
        const QString listCaption = list->GetParentFrame()->GetWidget()->windowTitle();
        const QString rollCaption = roll->GetParentFrame()->GetWidget()->windowTitle();
        EXPECT_NE(listCaption, rollCaption);
        EXPECT_TRUE(listCaption.contains(QString::fromStdString(doc->TrackLabel(1)))) << listCaption.toStdString();
        EXPECT_TRUE(listCaption.contains("EVENT LIST")) << listCaption.toStdString();
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
