// Paste Special as the user reaches it, in the program (offscreen) with the
// four-note song in its piano roll: a click selects the first note, Ctrl+C
// copies it, Edit > Paste Special... opens the dialog, and with "Add to
// existing events", two repetitions from measure 2 the note is there twice
// more; Edit > Undo takes both back at once.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/PasteOptionsDlg.h"
#include "platform/ui/CommandIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/views/dialogs/DialogKeys.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using PasteOptionsUserTest = SongProgramTest;

using Note = std::array<std::int32_t, 3>;  // start, end, key

TEST_F(PasteOptionsUserTest, ANoteCopiedIsPastedTwiceFromMeasureTwoAndUndoTakesItBack) {
    const std::string song = ScaleSong("scale.mid");
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* view = OpenSongInPianoRoll(frame, song, doc);
        EXPECT_NE(view, nullptr);
        if (!view) return;
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        QCoreApplication::processEvents();
        view->viewport()->grab();  // laid out and painted: the notes have their items
        const std::vector<Note> before = TrackNotes(*doc, 1);
        EXPECT_EQ(before, (std::vector<Note>{{0, 96, 60}, {96, 192, 61}, {192, 288, 62}, {288, 384, 63}}));

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, KeyRowPoint(*view, 1, 48, 60));
        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, ID_EDIT_COPY).enabled) << "the click selected the note";
        QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, kMidiPasteSpecialCommand).enabled);

        bool shown = false;
        int listedTrack = -1;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CPasteSpecialDlg*>(&modal);
            if (!dialog) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            shown = true;
            modal.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
            listedTrack = dialog->TrackCombo()->currentData().toInt();
            dialog->PasteModeButton(PasteSpecialFields::kAdd)->click();
            dialog->TrackModeButton(1)->click();
            Retype(dialog->RepetitionsEdit(), "2");
            Retype(dialog->TimeEdit(), "2");  // measure 2
            QTest::keyClick(dialog->TimeEdit(), Qt::Key_Return);
        });
        FindMenuAction(frame.menuBar(), kMidiPasteSpecialCommand)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown);
        EXPECT_EQ(listedTrack, 1) << "the piano roll's track";
        std::vector<Note> pasted = before;
        pasted.push_back({384, 480, 60});
        pasted.push_back({480, 576, 60});
        EXPECT_EQ(TrackNotes(*doc, 1), pasted);

        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(TrackNotes(*doc, 1), before) << "one undo step";
        EXPECT_TRUE(messages.shown.empty());
        doc->SetModifiedFlag(false);
    });
}

}  // namespace
}  // namespace lyr::test
