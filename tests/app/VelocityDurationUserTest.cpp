// Velocity and Duration as the user reaches it, in the program (offscreen)
// with a generated song in its piano roll: Ctrl+A selects the track's notes,
// Edit > Velocity/Duration with 50 typed for the velocity halves every
// note's velocity, and Edit > Undo brings them back at once.

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/VelocityDurationDlg.h"
#include "platform/ui/CommandIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using VelocityDurationUserTest = SongProgramTest;

// Lists the note-on velocities of one track in event order. The mask drops the channel, so 0x90 to
// 0x9F all count. A track that does not exist gives an empty list, which fails the comparison
// instead of crashing.
std::vector<int> Velocities(const CMidDoc& doc, int number) {
    std::vector<int> velocities;
    const CMidiTrack* track = doc.m_Song.GetTrack(number);
    if (!track) return velocities;
    MidiNode pos = track->m_objects.Head();
    // StepEvent moves the position on itself and ends the loop with null.
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        if ((event->GetMessage(0) & 0xF0) == 0x90) velocities.push_back(static_cast<int>(event->GetVelocity()));
    }
    return velocities;
}

TEST_F(VelocityDurationUserTest, HalvedVelocitiesOfTheSelectedNotesAndUndo) {
    const std::string song = ScaleSong("scale.mid");
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        EXPECT_EQ(Velocities(*doc, 1), (std::vector<int>{80, 80, 80, 80}));
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        EXPECT_FALSE(MenuState(frame, kVelocityDurationCommand).enabled) << "nothing selected";
        AfxGetApp()->RunIdle();
        QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(MenuState(frame, kVelocityDurationCommand).enabled);

        QString shownVelocity;
        // Set up before the command is triggered, since the modal dialog holds up the trigger
        // until it is closed.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CVelocityDurationDlg*>(&modal);
            if (!dialog) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            // Kept for later: the text has to be read before the typing below replaces it.
            shownVelocity = dialog->VelocityEdit()->text();
            // Selects the text in the field, so that 50 replaces the 100 shown there and is not
            // added to it.
            QTest::keyClick(dialog->VelocityEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->VelocityEdit(), QStringLiteral("50"));
            QTest::keyClick(dialog->VelocityEdit(), Qt::Key_Return);
        });
        FindMenuAction(frame.menuBar(), kVelocityDurationCommand)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownVelocity, QStringLiteral("100"));
        // The typed value is a percentage: 80 x 50 / 100 = 40.
        EXPECT_EQ(Velocities(*doc, 1), (std::vector<int>{40, 40, 40, 40}));

        EXPECT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        // A single undo has to restore all four notes; a step kept for each note would leave three
        // of them at 40.
        EXPECT_EQ(Velocities(*doc, 1), (std::vector<int>{80, 80, 80, 80})) << "one undo step";
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
