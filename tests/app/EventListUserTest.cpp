// The event list as the user reaches it, in the program (offscreen) with a
// generated song: Window > Event List opens it on the piano roll's track
// with its rows; a velocity typed in place and Enter changes the song and
// the piano roll's drawing of the note; Edit > Undo restores it; a double
// click on a row opens the Event dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/MidListBox.h"
#include "midi/views/roll/MidView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/support/QtTestApp.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/support/DoubleClick.h"

namespace lyr::test {
namespace {

using EventListUserTest = SongProgramTest;

QImage Shown(CMidView& roll) {
    roll.viewport()->repaint();
    return roll.viewport()->grab().toImage();
}

TEST_F(EventListUserTest, OpenEditInPlaceUndoAndTheEventDialog) {
    const std::string song = ScaleSong("scale.mid");
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* roll = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(roll, nullptr);
        const int track = roll->m_track;

        // Window > Event List: the roll's track, its notes as rows.
        EXPECT_TRUE(MenuState(frame, kWindowPianoRollCommand + 1).enabled);
        QAction* open = FindMenuAction(frame.menuBar(), kWindowPianoRollCommand + 1);
        ASSERT_NE(open, nullptr);
        // It asks in the New View dialog, which offers the event list of the
        // active view's track.
        bool asked = false;
        QtTestApp::WhenModalShown([&asked](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            asked = true;
            dialog->accept();
        });
        open->trigger();
        EXPECT_TRUE(asked);
        AfxGetApp()->RunIdle();
        auto* list = dynamic_cast<CElstView*>(doc->FindView(2, track));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(CMidDoc::GetActiveMidiView(), list);
        CMidListBox& rows = list->List();
        EXPECT_EQ(rows.Track(), track);
        ASSERT_GE(rows.RowCount(), 4);
        int noteRow = -1;
        for (int row = 0; row < rows.RowCount() && noteRow < 0; ++row)
            if (rows.EventAt(row)->IsNoteOn()) noteRow = row;
        ASSERT_GE(noteRow, 0);
        CMidiEvent* note = rows.EventAt(noteRow);
        const std::int32_t velocity = note->GetColumnValue(5);

        // The row's velocity typed in place, then Enter.
        const QRect cell = rows.visualRect(rows.model()->index(noteRow, 0));
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows.Editor(5) != nullptr; }));
        auto* edit = dynamic_cast<QLineEdit*>(rows.Editor(5));
        ASSERT_NE(edit, nullptr);
        // The roll as it shows the note selected by the click.
        const QImage before = Shown(*roll);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "30");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(note->GetColumnValue(5), 30);
        const QImage edited = Shown(*roll);
        EXPECT_NE(edited, before);

        // Edit > Undo.
        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(note->GetColumnValue(5), velocity);
        EXPECT_NE(Shown(*roll), edited);

        // A double click on a row opens the Event dialog of its event.
        std::string caption;
        QtTestApp::WhenModalShown([&caption](QWidget& dialog) {
            caption = dialog.windowTitle().toStdString();
            dialog.close();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows.Editor(5) != nullptr; }));
        const int otherRow = noteRow + 1 < rows.RowCount() ? noteRow + 1 : noteRow;
        const QRect other = rows.visualRect(rows.model()->index(otherRow, 0));
        // As a real double click comes: a click, then the second press.
        const QPoint at(other.left() + 4, other.center().y());
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at);
        DoubleClick(rows.viewport(), at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !caption.empty(); }));
        std::string status;
        rows.EventAt(otherRow)->GetColumnText(status, 0);
        EXPECT_EQ(caption, status);
        EXPECT_EQ(note->GetColumnValue(5), velocity);
    });
}

}  // namespace
}  // namespace lyr::test
