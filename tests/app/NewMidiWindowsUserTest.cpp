// File > New MIDI as the user meets it, in the program (offscreen): the new
// song has its conductor track and one more, and opens in its overview with
// a piano-roll window for each track after the conductor, titled as an
// opened song's rolls are, the first one shown in the top-left corner.
// (An opened file starts in its overview alone: MidiWindowUserTest.)

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/OverView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"

namespace lyr::test {
namespace {

// Triggers the menu command in the running program, then checks the result from the inside out:
// the song's tracks, the document's views sorted into overview and piano rolls, and last the
// frames that hold them. Checks that later steps depend on are followed by an early return from
// the lambda, so a failure ends the run there instead of reaching a null pointer or an empty list.
TEST(NewMidiWindowsUserTest, NewMidiOpensTheOverviewAndAPianoRollForEachTrackAfterTheConductor) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CWinApp& app = *AfxGetApp();
        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, ID_FILE_NEW_MIDI).enabled);
        FindMenuAction(frame.menuBar(), ID_FILE_NEW_MIDI)->trigger();
        // Runs the event loop for a few milliseconds, so that events queued by the command are
        // handled before the windows are examined.
        QTest::qWait(5);
        EXPECT_EQ(app.CountOpenDocuments(kMaskMidi), 1);
        // front() below needs a non-empty list.
        if (app.CountOpenDocuments(kMaskMidi) != 1) return;
        auto* doc = dynamic_cast<CMidDoc*>(app.GetOpenDocuments(kMaskMidi).front());
        EXPECT_NE(doc, nullptr);
        if (!doc) return;

        std::vector<int> tracks;
        // Walks the song's own track order until kNoTrack; a new song must give 0, then 1.
        for (int track = doc->m_Song.GetFirstTrack(); track != CMidiSong::kNoTrack; track = doc->m_Song.GetNextTrack(track))
            tracks.push_back(track);
        EXPECT_EQ(tracks, (std::vector<int>{0, 1}));
        EXPECT_EQ(doc->m_Song.m_header.m_wFormat, 1);

        COverView* overview = nullptr;
        std::vector<CMidView*> rolls;
        for (CView* view : doc->GetViews()) {
            // Counts piano-roll windows, not views: a roll is kept only if it has a parent frame
            // that no earlier roll shares. Two CMidViews in one frame thus give one entry, the
            // first in the document's order.
            if (auto* over = dynamic_cast<COverView*>(view)) {
                overview = over;
            } else if (auto* roll = dynamic_cast<CMidView*>(view); roll && roll->GetParentFrame() &&
                       std::none_of(rolls.begin(), rolls.end(), [&](CMidView* seen) {
                           return seen->GetParentFrame() == roll->GetParentFrame();
                       })) {
                rolls.push_back(roll);
            }
        }
        EXPECT_NE(overview, nullptr);
        if (!overview) return;
        EXPECT_EQ(overview->GetParentFrame()->GetWidget()->windowTitle().toStdString(), doc->GetTitle() + ": OVERVIEW");
        // repaint() paints at once, so the bands are read after a paint.
        overview->viewport()->repaint();
        EXPECT_EQ(overview->Bands().size(), 1u) << "a band for track 1";

        EXPECT_EQ(rolls.size(), 1u) << "one piano roll: track 0 is the conductor's";
        if (rolls.size() != 1) return;
        CMidView& roll = *rolls.front();
        EXPECT_EQ(roll.m_track, 1);
        // Compares addresses: the document's lookup must find the very view kept above.
        EXPECT_EQ(doc->FindView(CMidDoc::kPianoRollView, 1), &roll);
        QWidget* rollFrame = roll.GetParentFrame()->GetWidget();
        EXPECT_EQ(rollFrame->windowTitle().toStdString(), doc->GetTitle() + ": " + doc->TrackLabel(1));
        auto* child = dynamic_cast<CMDIChildWnd*>(roll.GetParentFrame());
        // Stays null if the frame is not a CMDIChildWnd; the next check then fails and the
        // placement checks are skipped.
        QMdiSubWindow* sub = child ? child->GetSubWindow() : nullptr;
        EXPECT_NE(sub, nullptr);
        if (sub) {
            EXPECT_TRUE(sub->isVisible());
            EXPECT_FALSE(sub->isMinimized());
            // A child widget's position is relative to its parent, so this is the corner of the
            // MDI area, not of the screen.
            EXPECT_EQ(sub->pos(), QPoint(0, 0));
        }
        // The overview and one roll, with no further window.
        EXPECT_EQ(frame.GetMdiArea()->subWindowList().size(), 2);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
