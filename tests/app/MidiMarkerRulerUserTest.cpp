// The piano roll's top band as the user meets it, in the program
// (offscreen) with a generated song holding a Program Change and lyrics:
// the marker shows over the notes; dragging it one grid step right moves
// the event, Edit > Undo puts it back; widening a measure's box zooms the
// view; a double click on the box opens Measure Settings (scripted) and its
// tempo change is undone in one step; Play on the virtual clock moves the
// karaoke cursors along with the position.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/DoubleClick.h"
#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiPlayer.h"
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

using MidiMarkerRulerUserTest = SongProgramTest;

class SlowerMeasure : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind kind) override { return kind == MidiDialogKind::MeasureSettings; }
    bool RunMeasureSettings(CMidDoc& /*document*/, MeasureSettingsFields& fields) override {
        ++shown;
        fields.tempo = 60;
        return true;
    }
    int shown = 0;
};

// 4/4 at 96 ticks a quarter: a Program Change (program 5) at tick 96 and
// from there eight quarter notes up from middle C, each with its syllable.
Bytes MarkedSong() {
    Bytes track{0x60, 0xC0, 0x05};
    for (int i = 0; i < 8; ++i) {
        const auto key = static_cast<std::uint8_t>(60 + i);
        const auto syllable = static_cast<std::uint8_t>('a' + i);
        track.insert(track.end(), {0x00, 0xFF, 0x05, 0x01, syllable, 0x00, 0x90, key, 0x50, 0x60, 0x80, key, 0x40});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    return Join({Header(1, 2, 96), ConductorTrack(), Track(track)});
}

CProgramChangeEvent* ProgramChange(CMidDoc& doc) {
    CMidiTrack& track = *doc.m_Song.GetTrack(1);
    MidiNode pos = track.m_objects.Head();
    while (CMidiEvent* event = track.StepEvent(pos, true))
        if (auto* change = dynamic_cast<CProgramChangeEvent*>(event)) return change;
    return nullptr;
}

void Drag(QWidget* window, QPoint from, QPoint to) {
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

std::uint32_t TempoAt(const CMidDoc& doc, std::int32_t tick) {
    std::uint32_t tempo = 0;
    doc.m_Song.GetTempoAt(tempo, tick);
    return tempo;
}

TEST_F(MidiMarkerRulerUserTest, MarkerDragRulerZoomMeasureSettingsAndKaraokeCursors) {
    const std::string song = SongFile("marked.mid", MarkedSong());
    SlowerMeasure dialog;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        // In place of the program's dialogs, which start-up installed.
        const ScopedMidiDialogs installDialog(&dialog);
        CMidDoc* doc = nullptr;
        CMidView* view = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(view, nullptr);
        FindMenuAction(frame.menuBar(), kSnapSixteenthCommand)->trigger();  // a grid of 24 ticks
        CProgramChangeEvent* change = ProgramChange(*doc);
        ASSERT_NE(change, nullptr);
        ASSERT_EQ(change->GetAbsTime(), 96);

        // The marker: in the band above the notes, on its tick.
        const QImage shot = PianoRollShot(*view);
        const CMidItem* marker = FindViewItem(*change, view);
        ASSERT_NE(marker, nullptr);
        const RECT band = view->RulerCell();
        EXPECT_GE(marker->m_rect.top, band.top);
        EXPECT_LE(marker->m_rect.bottom, band.bottom);
        const int x = PianoRollPoint(*view, 96, 60).x();
        EXPECT_LE(marker->m_rect.left, x);
        EXPECT_GE(marker->m_rect.right, x);
        const QPoint inside((marker->m_rect.left + marker->m_rect.right) / 2, marker->m_rect.bottom - 2);
        EXPECT_NE(shot.pixel(inside), shot.pixel(QPoint(PianoRollPoint(*view, 300, 60).x(), inside.y())))
            << "the marker is painted";

        // One grid step right, then Edit > Undo.
        const int step = PianoRollPoint(*view, 120, 60).x() - x;
        Drag(view->viewport(), inside, inside + QPoint(step, 0));
        EXPECT_EQ(change->GetAbsTime(), 120);
        ASSERT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(ProgramChange(*doc)->GetAbsTime(), 96);

        // The second measure's box widened by 20 pixels: the view zooms in.
        PianoRollShot(*view);
        const int left = PianoRollPoint(*view, 384, 60).x();
        const int right = PianoRollPoint(*view, 768, 60).x();
        Drag(view->viewport(), QPoint(right - 1, band.top + 3), QPoint(right + 19, band.top + 3));
        EXPECT_EQ(PianoRollPoint(*view, 384, 60).x(), left);
        EXPECT_NEAR(PianoRollPoint(*view, 768, 60).x(), right + 20, 1);

        // A double click on it: Measure Settings, 60 a minute from its
        // start; Edit > Undo takes it back in one step.
        PianoRollShot(*view);
        DoubleClick(view->viewport(), QPoint(left + 10, band.top + 3));
        EXPECT_EQ(dialog.shown, 1);
        EXPECT_EQ(TempoAt(*doc, 384), 1000000u);
        EXPECT_EQ(TempoAt(*doc, 0), 500000u);
        ASSERT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(TempoAt(*doc, 384), 500000u);

        // Play on the virtual clock: the karaoke lines are built and their
        // cursor follows the syllables, one a quarter note.
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        AfxGetApp()->RunIdle();
        QTest::keyClick(view->viewport(), Qt::Key_Space);
        ASSERT_TRUE(doc->Transport().Player().IsPlaying());
        EXPECT_TRUE(doc->m_bKaraokeBuilt);
        ASSERT_EQ(doc->m_KaraokeCursor.size(), 1u);
        std::vector<std::int32_t> cursors;
        for (std::int64_t t = 0; t <= 2000000; t += 20000) {
            timer.module.RunUntil(timer.clock, t);
            timer.poster.Deliver();
            if (t % 500000 == 0) cursors.push_back(doc->m_KaraokeCursor[0]);
        }
        ASSERT_EQ(cursors.size(), 5u);
        for (std::size_t i = 1; i < cursors.size(); ++i) EXPECT_LE(cursors[i - 1], cursors[i]);
        EXPECT_GT(cursors.back(), cursors.front()) << "the cursor moved with the position";
        doc->Transport().OnRealtimeStop();
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
