// Every MIDI window of a song shows each edit at once, as the user makes it
// (offscreen, the program's windows tiled): after a note drawn and a note
// dragged in the piano roll, what the piano roll, the event list and the
// overview show on the screen is what a full repaint of each draws; resize,
// Delete, Undo and Redo change the song as asked. The overview keeps its
// caption and repaints a renamed track's header, repaints when another
// window deletes a track, selects every note of every track with Edit >
// Select All and offers View > Show Track 0.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/OverView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/StalePixels.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

void Trigger(CMainFrame& frame, UINT command) {
    AfxGetApp()->RunIdle();
    QAction* action = FindMenuAction(frame.menuBar(), command);
    ASSERT_NE(action, nullptr) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
    QCoreApplication::processEvents();
}

void Activate(CView& view) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(view.GetParentFrame())) child->MDIActivate();
    QCoreApplication::processEvents();
}

std::string Caption(CView& view) { return view.GetParentFrame()->GetWidget()->windowTitle().toStdString(); }

using Notes = std::vector<std::array<std::int32_t, 3>>;

int SelectedNotes(const CMidDoc& doc, int number) {
    int selected = 0;
    const CMidiTrack* track = doc.m_Song.GetTrack(number);
    MidiNode pos = track ? track->m_objects.Head() : MidiNode{};
    while (const CMidiEvent* event = track ? track->StepEvent(pos, true) : nullptr)
        selected += event->IsNote() && event->IsNoteOn() && event->IsSelected() ? 1 : 0;
    return selected;
}

TEST(MidiRepaintUserTest, EveryWindowShowsEachEditAtOnce) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    const std::string song = folders.TempFolder() + "/x.mid";
    // Track 1: keys 60 to 63 a quarter each from tick 0; tracks 2 and 3: keys 60 and 61.
    WriteSongFile(song, Join({Header(1, 4, 96), ConductorTrack(), RisingQuarterNotes(4), RisingQuarterNotes(2),
                              RisingQuarterNotes(2)}));
    VirtualTimerModule timer;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        auto* overview = dynamic_cast<COverView*>(doc->GetViews().front());
        ASSERT_NE(overview, nullptr);
        ASSERT_TRUE(doc->OpenView(2, 1));
        ASSERT_TRUE(doc->OpenView(1, 1));
        auto* roll = dynamic_cast<CMidView*>(doc->FindView(1, 1));
        auto* list = doc->FindView(2, 1);
        ASSERT_NE(roll, nullptr);
        ASSERT_NE(list, nullptr);
        frame.GetMdiArea()->tileSubWindows();
        AfxGetApp()->RunIdle();
        QCoreApplication::processEvents();
        const std::vector<std::pair<const char*, QWidget*>> ports = {
            {"piano roll", roll->viewport()}, {"event list", list->viewport()}, {"overview", overview->viewport()}};
        std::vector<std::vector<bool>> settled;
        const auto settle = [&] {
            settled.clear();
            for (const auto& named : ports) settled.push_back(Differences(named.second));
        };
        settle();
        const auto expectAllShown = [&](const char* step) {
            for (std::size_t i = 0; i < ports.size(); ++i) {
                const Stale stale = StalePixels(ports[i].second, settled[i]);
                EXPECT_EQ(stale.pixels, 0) << step << ": " << ports[i].first << ": " << stale;
                // What one step left stale is not counted again at the next.
                if (stale.pixels != 0) ports[i].second->repaint();
            }
        };
        QWidget* port = roll->viewport();
        Notes notes = TrackNotes(*doc, 1);
        ASSERT_EQ(notes.size(), 4u);

        // Draw: the right button from tick 384 to 480 in key 66's row.
        DragWith(port, Qt::RightButton, KeyRowPoint(*roll, 1, 384, 66), KeyRowPoint(*roll, 1, 480, 66));
        notes.push_back({384, 480, 66});
        ASSERT_EQ(TrackNotes(*doc, 1), notes);
        expectAllShown("draw");

        // Drag: the first note two rows down and two quarters on.
        DragWith(port, Qt::LeftButton, KeyRowPoint(*roll, 1, 48, 60), KeyRowPoint(*roll, 1, 240, 58));
        Notes dragged = TrackNotes(*doc, 1);
        ASSERT_NE(dragged, notes);
        expectAllShown("drag");

        // Resize: the second note's right edge out to tick 336.
        {
            const std::unique_ptr<CCoordMap> map = roll->GetTrackDC(1);
            const QPoint edge(map->MapX(192) - 1, KeyRowPoint(*roll, 1, 150, 61).y());
            DragWith(port, Qt::LeftButton, edge, QPoint(map->MapX(336), edge.y()));
        }
        const Notes resized = TrackNotes(*doc, 1);
        ASSERT_NE(resized, dragged);
        expectAllShown("resize");

        // Delete: the third note clicked, then Edit > Delete.
        const QPoint third = KeyRowPoint(*roll, 1, 240, 62);
        QTest::mouseClick(port, Qt::LeftButton, {}, third);
        Trigger(frame, ID_EDIT_CLEAR);
        const Notes deleted = TrackNotes(*doc, 1);
        ASSERT_EQ(deleted.size(), resized.size() - 1);
        expectAllShown("delete");

        Trigger(frame, ID_EDIT_UNDO);
        ASSERT_EQ(TrackNotes(*doc, 1), resized);
        expectAllShown("undo");
        Trigger(frame, ID_EDIT_REDO);
        ASSERT_EQ(TrackNotes(*doc, 1), deleted);
        expectAllShown("redo");

        // A renamed track: the overview keeps its caption and repaints the track's header.
        const std::string caption = Caption(*overview);
        EXPECT_EQ(caption, "x.mid: OVERVIEW");
        doc->m_Song.GetTrack(2)->SetTrackName("Descant", true);
        EXPECT_EQ(Caption(*overview), caption);
        expectAllShown("rename");

        // The overview's Edit > Select All: every note of every track.
        Activate(*overview);
        Trigger(frame, ID_EDIT_SELECT_ALL);
        for (int track = 1; track <= 3; ++track)
            EXPECT_EQ(SelectedNotes(*doc, track), static_cast<int>(TrackNotes(*doc, track).size())) << track;
        expectAllShown("select all");

        // View > Show Track 0 gives the conductor's track a band and takes it away again.
        Trigger(frame, kShowTrackZeroCommand);
        EXPECT_EQ(overview->Bands().front().track, 0);
        Trigger(frame, kShowTrackZeroCommand);
        EXPECT_EQ(overview->Bands().front().track, 1);

        // Edit > Delete Track in the piano roll of track 3: the overview loses its band at once.
        ASSERT_TRUE(doc->OpenView(1, 3));
        auto* third_roll = dynamic_cast<CMidView*>(doc->FindView(1, 3));
        ASSERT_NE(third_roll, nullptr);
        Activate(*third_roll);
        Trigger(frame, kDeleteTrackCommand);
        EXPECT_EQ(doc->m_Song.GetTrack(3), nullptr);
        EXPECT_EQ(Caption(*overview), caption);
        EXPECT_EQ(StalePixels(overview->viewport(), settled.back()).pixels, 0) << "track deleted";
        EXPECT_EQ(overview->Bands().size(), 2u);
        doc->CDocument::SetModifiedFlag(false);
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
