// Editing notes with the mouse as the user does, in the program (offscreen)
// with a generated three-track song in its piano roll: a note dragged one
// row up sounds a semitone higher in the song and Edit > Undo puts it back;
// a note drawn with the right button on an empty stretch of a row becomes a
// new note of that key in the track; Options > Keep Linked Notes switches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/views/roll/MidView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

// The piano roll of the document that shows the track, null when none.
CMidView* PianoRollOf(CMidDoc& doc, int track) {
    for (CView* view : doc.GetViews()) {
        auto* roll = dynamic_cast<CMidView*>(view);
        if (roll && !roll->m_allTracks && !roll->m_overview && roll->m_track == track) return roll;
    }
    return nullptr;
}

TEST(NoteMouseUserTest, DragANoteOneRowUpUndoItAndDrawANoteWithTheRightButton) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    const std::string song = folders.TempFolder() + "/three.mid";
    // Track 1: keys 60 to 63 a quarter each from tick 0; track 2: keys 60 and 61.
    WriteSongFile(song, Join({Header(1, 3, 96), ConductorTrack(), RisingQuarterNotes(4), RisingQuarterNotes(2)}));
    VirtualTimerModule timer;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        EXPECT_NE(doc, nullptr);
        if (!doc) return;
        if (!PianoRollOf(*doc, 1)) doc->OpenView(1, 1, nullptr);
        CMidView* view = PianoRollOf(*doc, 1);
        EXPECT_NE(view, nullptr);
        if (!view) return;
        // Laid out and painted: the notes have their items.
        AfxGetApp()->RunIdle();
        QCoreApplication::processEvents();
        view->viewport()->grab();
        const std::vector<std::array<std::int32_t, 3>> before = TrackNotes(*doc, 1);
        EXPECT_EQ(before.size(), 4u);
        EXPECT_EQ(before.front(), (std::array<std::int32_t, 3>{0, 96, 60}));

        // Drag the first note one row up.
        const QPoint from = KeyRowPoint(*view, 1, 48, 60);
        const QPoint to = KeyRowPoint(*view, 1, 48, 61);
        EXPECT_TRUE(view->viewport()->rect().contains(from));
        DragWith(view->viewport(), Qt::LeftButton, from, to);
        std::vector<std::array<std::int32_t, 3>> moved = before;
        moved.front()[2] = 61;
        EXPECT_EQ(TrackNotes(*doc, 1), moved);
        EXPECT_EQ(TrackNotes(*doc, 2).size(), 2u) << "another track is not touched";

        // Edit > Undo restores it.
        AfxGetApp()->RunIdle();
        QAction* undo = FindMenuAction(frame.menuBar(), ID_EDIT_UNDO);
        EXPECT_NE(undo, nullptr);
        if (undo) undo->trigger();
        EXPECT_EQ(TrackNotes(*doc, 1), before);

        // The right button draws a note of key 66 from tick 384 to 480.
        QCoreApplication::processEvents();
        const QPoint start = KeyRowPoint(*view, 1, 384, 66);
        const QPoint end = KeyRowPoint(*view, 1, 480, 66);
        EXPECT_TRUE(view->viewport()->rect().contains(end));
        DragWith(view->viewport(), Qt::RightButton, start, end);
        std::vector<std::array<std::int32_t, 3>> drawn = before;
        drawn.push_back({384, 480, 66});
        EXPECT_EQ(TrackNotes(*doc, 1), drawn);
        EXPECT_TRUE(doc->IsModified());

        // Options > Keep Linked Notes switches the document's option on and off again.
        QAction* keep = FindMenuAction(frame.menuBar(), kKeepLinkedNotesCommand);
        EXPECT_NE(keep, nullptr);
        if (keep) {
            const bool kept = doc->m_timeBase.keepLinkedNotes;
            keep->trigger();
            EXPECT_EQ(doc->m_timeBase.keepLinkedNotes, !kept);
            keep->trigger();
            EXPECT_EQ(doc->m_timeBase.keepLinkedNotes, kept);
        }
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
