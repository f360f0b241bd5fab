// Shuttling as the user meets it, in the program (offscreen) with a timer
// module on a virtual clock: Realtime > Shuttle on, then a drag in the piano
// roll moves the play position under the mouse, the shuttle cursor shown
// while the button is down; the release ends it.

#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "app/MainFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/roll/MidView.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using PianoRollShuttleUserTest = SongProgramTest;

QImage ShuttleCursorImage() {
    CursorChoice choice;
    choice.id = 248;
    return ToolCursor(choice).pixmap().toImage();
}

TEST_F(PianoRollShuttleUserTest, AShuttleDragMovesThePlayPositionUnderTheMouse) {
    const std::string song = SongFile("scale.mid", Join({Header(1, 2, 96), ConductorTrack(), RisingQuarterNotes(8)}));
    RunInPianoRoll(song, [&](CMainFrame&) {
        MidiTransport& transport = doc->Transport();
        transport.OnShuttle();
        ASSERT_TRUE(transport.IsShuttleOn());
        QWidget* port = view->viewport();
        const QPoint from = PianoRollPoint(*view, 192, 60);
        const QPoint to = PianoRollPoint(*view, 576, 60);
        ASSERT_LT(to.x(), port->width());
        const std::int32_t tickPerPixel = 2 + 384 / std::max(1, PianoRollPoint(*view, 384, 60).x() - PianoRollPoint(*view, 0, 60).x());

        QTest::mousePress(port, Qt::LeftButton, {}, from);
        EXPECT_TRUE(transport.Player().IsPlaying());
        EXPECT_NEAR(doc->CurTime(), 192, tickPerPixel);
        EXPECT_EQ(port->cursor().pixmap().toImage(), ShuttleCursorImage());
        EXPECT_FALSE(view->Band().Active()) << "a shuttle press starts no rubber band";
        QTest::mouseMove(port, (from + to) / 2);
        QTest::mouseMove(port, to);
        EXPECT_NEAR(doc->CurTime(), 576, tickPerPixel);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
        EXPECT_NE(port->cursor().pixmap().toImage(), ShuttleCursorImage());
        EXPECT_NEAR(doc->CurTime(), 576, tickPerPixel) << "the position stays where the drag ended";
        transport.OnShuttle();
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
