// Editing notes with the mouse and keys as the user does, in the program
// (offscreen) with a generated song in its piano roll: a rubber band drawn
// with the mouse around two notes selects them, Up raises both by a
// semitone in the song, and Edit > Undo puts them back.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/views/roll/MidView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using PianoRollInputUserTest = SongProgramTest;

// The keys of the song's notes (note-ons of track 1, in order), and which
// of them are selected.
std::vector<int> NoteKeys(const CMidDoc& doc, bool selectedOnly) {
    std::vector<int> keys;
    const CMidiTrack* track = doc.m_Song.GetTrack(1);
    if (!track) return keys;
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        if (event->IsNote() && event->IsNoteOn() && (!selectedOnly || event->IsSelected()))
            keys.push_back(event->GetPitch());
    }
    return keys;
}

TEST_F(PianoRollInputUserTest, RubberBandSelectsUpRaisesUndoRestores) {
    // Keys 60 to 63, a quarter (96 ticks) each from tick 0.
    const std::string song = ScaleSong("rising.mid");

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidView* view = OpenSongInPianoRoll(frame, song, doc);
        EXPECT_NE(view, nullptr);
        if (!view) return;
        EXPECT_EQ(NoteKeys(*doc, false), (std::vector<int>{60, 61, 62, 63}));

        // A band from above key 65 just before the second note to below key
        // 58 just after the third: it holds those two whole.
        PianoRollShot(*view);
        const QPoint from = PianoRollPoint(*view, 96, 65) - QPoint(3, 0);
        const QPoint to = PianoRollPoint(*view, 288, 58) + QPoint(3, 0);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        EXPECT_EQ(NoteKeys(*doc, true), (std::vector<int>{61, 62}));

        // Up: both a semitone higher in the song.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_EQ(NoteKeys(*doc, false), (std::vector<int>{60, 62, 63, 63}));

        // Edit > Undo: as they were, in one step.
        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(NoteKeys(*doc, false), (std::vector<int>{60, 61, 62, 63}));
        EXPECT_TRUE(messages.shown.empty());
        doc->CDocument::SetModifiedFlag(false);
    });
}

}  // namespace
}  // namespace lyr::test
