// The graphical controllers in the program: every score object carries the
// real controller manager, the score view's shell calls reach it, and a
// user draws a chord's velocity in the pane under its staff.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreCommandIds.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ScorePlayback.h"
#include "document/view/ViewShellHooks.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/controllers/StaffVelocities.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "midi/views/controllers/panes/ControllerManager.h"
#include "midi/views/controllers/panes/ControllersView.h"
#include "midi/views/roll/MidiChildSplitterWnd.h"
#include "model/score/EditScore.h"
#include "model/score/ScorePos.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/WinApp.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/LinkedSongNotes.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/store/edits/SystemFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class CountingRenders : public ScoreMidiHooks {
public:
    void RenderStaff(ScoreData, int, int, int, int, int) override { ++staves; }
    int staves = 0;
};

class GraphicalControllersWiringTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
    }
    QtTestApp app;
};

TEST_F(GraphicalControllersWiringTest, ScoreObjectsCarryTheManagerAndTheScoreViewsShellCallsReachIt) {
    auto hooks = InstallProgramHooks();
    // The piano rolls' lower pane is the controllers view.
    std::unique_ptr<CView> lower(MidiLowerPaneFactory().make());
    EXPECT_NE(dynamic_cast<CGrCtView*>(lower.get()), nullptr);
    lower.reset();
    CEMFEditScore score(header, data);
    auto* manager = dynamic_cast<GrCtManager*>(&score.ControllerManager());
    ASSERT_NE(manager, nullptr);

    // A velocity pane at the first staff of the score view.
    CWndOn<QWidget> view;
    CDocument document;
    view.resize(600, 400);
    manager->SetWindow(&view, &document);
    manager->SetMode(2, 0x10);
    SeekTo(0, 0, 0, 0, 0);
    QImage target(600, 400, QImage::Format_RGB32);
    {
        QtImageDC dc(&target);
        manager->ShowPane(score.GetRowTaggedPos(0), RECT{10, 10, 410, 70}, &dc, false, 1);
    }
    ASSERT_EQ(manager->PaneCount(), 1);

    // Show Active Staff switches the active pane's own colours.
    EXPECT_TRUE(manager->UsesActiveColours());
    ViewShell().SetControllerActiveStaff(score, false);
    EXPECT_FALSE(manager->UsesActiveColours());
    ViewShell().SetControllerActiveStaff(score, true);
    EXPECT_TRUE(manager->UsesActiveColours());

    // The test entry renders the shown staves' MIDI again.
    CountingRenders renders;
    const ScopedHook<ScoreMidiHooks> counting(ScoreMidiSlot(), &renders);
    ViewShell().ControllerTest(score);
    EXPECT_EQ(renders.staves, 1);
}

// The score's velocity panes in the program's window.
std::vector<CGrCtVelocityPane*> VelocityPanes(CEMFView& view) {
    std::vector<CGrCtVelocityPane*> panes;
    for (CGrCtVelocityPane* pane : view.viewport()->findChildren<CGrCtVelocityPane*>()) {
        if (pane->isVisible()) panes.push_back(pane);
    }
    return panes;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The velocity bytes of the notes of the first staff, in stream order.
std::vector<std::pair<int, int>> FirstStaffVelocities(CEMFEditScore& score) {
    score.SelectContext();
    const CScorePos keep(&score, kScratchRow, 0);
    score.SeekToPackedPos(kScratchRow, CEMFScore::PackStaffPosition(0, 0, 0, 0));
    std::vector<std::pair<int, int>> bytes;
    const StaffStreamView view = EmfStaffStreamView(score.GetData(), kScratchRow);
    for (const VelocityGroup& group : ReadVelocityGroups(score.GetData(), kScratchRow)) {
        for (const int note : group.notes) {
            const auto record = view.Stream().subspan(static_cast<std::size_t>(note));
            bytes.emplace_back(GetField(record, rec::note::kVelocity), GetField(record, rec::note::kVelocity2));
        }
    }
    return bytes;
}

// Four quarter notes on a new score; the controller bar's Filled and
// Velocity; a drag down across the second note's bar; the note's records
// take the lower velocity and Play sounds it so; Undo brings it back.
TEST(ScoreVelocityPaneUserTest, DrawingAChordsVelocityChangesItsNoteRecordsAndHowItPlays) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    auto output = std::make_shared<RecordingOutput>();
    timer.module.SetOutputs({output});
    const std::uint32_t toolState = PaletteManager().State();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(20);
        ASSERT_TRUE(user.TakeActiveView());
        frame.OnCommand(scorecmd::kInsertMode);
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        for (int beat = 0; beat < 4; ++beat) user.ClickAt(staff.left + 300 + 120 * beat, (staff.top + staff.bottom) / 2);
        const std::vector<std::pair<int, int>> before = FirstStaffVelocities(user.Score());
        ASSERT_EQ(before.size(), 4u);

        // The controller tool bar: Filled View, then Velocity.
        frame.OnCommand(32982);
        frame.OnCommand(32988);
        user.view->viewport()->repaint();
        QTest::qWait(20);
        CGrCtVelocityPane* found = nullptr;
        for (CGrCtVelocityPane* shown : VelocityPanes(*user.view)) {
            if ((shown->Key() & kPanePositionBits) == CEMFScore::PackStaffPosition(0, 0, 0, 0)) found = shown;
        }
        ASSERT_NE(found, nullptr) << "a pane at the notes' staff";
        CGrCtVelocityPane& pane = *found;
        ASSERT_GE(pane.Curve().Count(), 4);
        const double chordX = pane.Curve().XAt(1);
        const int loud = pane.Curve().PointAt(1)->m_nValue;

        // A drag down to a quarter of the height across the second chord.
        int px = 0, py = 0;
        pane.PointToPixel(chordX, 30, px, py);
        SendMouse(pane, QEvent::MouseButtonPress, QPoint(px - 3, py), Qt::LeftButton);
        SendMouse(pane, QEvent::MouseMove, QPoint(px + 3, py), Qt::LeftButton);
        SendMouse(pane, QEvent::MouseButtonRelease, QPoint(px + 3, py), Qt::NoButton);
        const std::vector<std::pair<int, int>> drawn = FirstStaffVelocities(user.Score());
        ASSERT_EQ(drawn.size(), 4u);
        const int shift = drawn[1].first - before[1].first;
        EXPECT_LT(shift, 0) << "the second note is softer";
        EXPECT_NEAR(drawn[1].first, 30, 2);
        EXPECT_EQ(drawn[1].second, before[1].second + shift) << "the byte playback reads moved as far";
        EXPECT_EQ(drawn[0], before[0]);
        EXPECT_EQ(drawn[2], before[2]);
        EXPECT_TRUE(user.Doc().IsModified());

        // Play: the second note sounds at its new velocity.
        const std::int64_t start = timer.clock.Now();
        ASSERT_TRUE(user.Choose(playcmd::kPlay));
        RunVirtualClock(timer, start + 3'000'000);
        std::vector<int> velocities;
        for (const RecordingOutput::Sent& sent : output->Messages()) {
            if (IsNoteOnWord(sent.word)) velocities.push_back(static_cast<int>(sent.word >> 16 & 0x7F));
        }
        ASSERT_EQ(velocities.size(), 4u);
        EXPECT_LT(velocities[1], velocities[0]);
        EXPECT_NE(loud, drawn[1].first);

        // Undo: the records as they were.
        frame.OnCommand(ID_EDIT_UNDO);
        QTest::qWait(20);
        EXPECT_EQ(FirstStaffVelocities(user.Score()), before);

        frame.OnCommand(32980);  // the controllers invisible again
        CloseScoresUnsaved();
    });
    RestoreToolsAndReport(toolState, messages.shown);
}

// The controller tool bar's lane heights: a taller lane gives the staff a
// taller velocity pane, a lower one brings it back.
TEST(ScoreVelocityPaneUserTest, TheLaneHeightCommandsResizeTheStaffsPane) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::uint32_t toolState = PaletteManager().State();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(20);
        ASSERT_TRUE(user.TakeActiveView());
        const auto paneHeight = [&]() {
            user.view->viewport()->repaint();
            QTest::qWait(20);
            for (CGrCtVelocityPane* shown : VelocityPanes(*user.view)) {
                if ((shown->Key() & kPanePositionBits) == CEMFScore::PackStaffPosition(0, 0, 0, 0) && shown->m_shown)
                    return shown->height();
            }
            return -1;
        };
        frame.OnCommand(32982);  // Filled View
        frame.OnCommand(32988);  // Velocity
        const int first = paneHeight();
        ASSERT_GT(first, 0);
        frame.OnCommand(32968);
        const int taller = paneHeight();
        EXPECT_GT(taller, first);
        frame.OnCommand(32969);
        EXPECT_EQ(paneHeight(), first);
        frame.OnCommand(32980);
        CloseScoresUnsaved();
    });
    RestoreToolsAndReport(toolState, messages.shown);
}

// The controllers view below a piano roll of the window.
CGrCtView* LowerPaneOf(CMidDoc& doc) {
    for (CView* view : doc.GetViews()) {
        if (auto* controllers = dynamic_cast<CGrCtView*>(view)) return controllers;
    }
    return nullptr;
}

// The user's choice of a controller in the lane's selector.
void ChooseInLane(CGrCtView& lane, int controller) {
    CGrCtCombo& selector = *lane.Selector();
    const int index = selector.findData(controller);
    selector.setCurrentIndex(index);
    Q_EMIT selector.activated(index);
}

// A song opened from the File menu; in the lane below its piano roll the
// user chooses controller 7 and draws across the track: Control Change 7
// events land in the track; Undo takes them away.
TEST(MidiControllerLaneUserTest, DrawingControllerSevenBelowThePianoRollPutsItsEventsInTheTrack) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::string song = folders.TempFolder() + "/scale.mid";
    WriteScaleSong(song);
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* roll = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(roll, nullptr);
        CGrCtView* lane = LowerPaneOf(*doc);
        ASSERT_NE(lane, nullptr) << "the piano roll's lower pane is the controllers view";
        EXPECT_EQ(lane->m_track, roll->m_track);
        ChooseInLane(*lane, 7);
        EXPECT_EQ(lane->GetSelectedController(), 7);
        lane->viewport()->repaint();
        QTest::qWait(20);

        CGrCtMidiPane& pane = *lane->Pane();
        ASSERT_TRUE(pane.isVisible());
        const RECT plot = pane.PlotRect();
        const int y = plot.top + (plot.bottom - plot.top) / 4;
        SendMouse(pane, QEvent::MouseButtonPress, QPoint(plot.left + 10, plot.bottom - 2), Qt::LeftButton);
        SendMouse(pane, QEvent::MouseMove, QPoint(plot.left + 60, y), Qt::LeftButton);
        SendMouse(pane, QEvent::MouseButtonRelease, QPoint(plot.left + 60, y), Qt::NoButton);
        CMidiTrack& track = *doc->m_Song.GetTrack(roll->m_track);
        const std::uint8_t channel = static_cast<std::uint8_t>(lane->GetChannelSlot());
        EXPECT_GT(track.CountCurveEvents(channel, 7), 1) << "Control Change 7 events in the track";
        EXPECT_TRUE(doc->IsModified());

        frame.OnCommand(ID_EDIT_UNDO);
        QTest::qWait(20);
        EXPECT_EQ(track.CountCurveEvents(channel, 7), 0) << "Undo takes them away";
        doc->SetModifiedFlag(false);
        AfxGetApp()->CloseAllDocuments(false);
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

// The screen columns where the velocity lane shows a bar (the left column
// of each run of the lane's bar colour just above the plot's bottom).
std::vector<int> VelocityBarColumns(CGrCtMidiPane& pane) {
    const QImage shown = ShownPixels(&pane);
    const RECT plot = pane.PlotRect();
    const int y = plot.bottom - 2;
    std::vector<int> columns;
    bool inBar = false;
    for (int x = std::max(0, static_cast<int>(plot.left) - 4); x < std::min(shown.width(), static_cast<int>(plot.right) + 4);
         ++x) {
        const bool bar = shown.pixel(x, y) == qRgb(0, 0, 180);
        if (bar && !inBar) columns.push_back(pane.mapToGlobal(QPoint(x, 0)).x());
        inBar = bar;
    }
    return columns;
}

// The screen columns where the piano roll's notes area shows the notes'
// starts, up to the screen column `end` (the lane's value bar stands right
// of its plot).
std::vector<int> NoteStartColumns(CMidView& roll, const std::vector<std::int32_t>& starts, int end) {
    const RECT notes = roll.NotesCell();
    const std::unique_ptr<CCoordMap> map = roll.GetViewDC();
    std::vector<int> columns;
    for (const std::int32_t tick : starts) {
        const int x = map->MapX(tick);
        const int column = roll.viewport()->mapToGlobal(QPoint(x, 0)).x();
        if (x >= notes.left && x < notes.right && column < end) columns.push_back(column);
    }
    return columns;
}

// A note at the start of each of 40 measures below a piano roll: in its
// velocity lane every note has its bar under the note's first column and
// no bar stands elsewhere, in the window as it opens, maximised, and again
// at its normal size.
TEST(MidiControllerLaneUserTest, TheVelocityBarsStandUnderTheirNotesAtEveryWindowSize) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::string song = folders.TempFolder() + "/measures.mid";
    std::vector<TimedRecord> records;
    std::vector<std::int32_t> starts;
    for (int measure = 0; measure < 40; ++measure) {
        const std::int32_t tick = measure * 384;
        const auto key = static_cast<std::uint8_t>(60 + measure % 12);
        starts.push_back(tick);
        records.push_back({tick, {0x90, key, 100}});
        records.push_back({tick + 96, {0x80, key, 64}});
    }
    WriteSongFile(song, Join({Header(1, 2, 96), ConductorTrack(), TrackOf(records)}));
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* roll = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(roll, nullptr);
        CGrCtView* lane = LowerPaneOf(*doc);
        ASSERT_NE(lane, nullptr);
        ChooseInLane(*lane, CGrCtCombo::kVelocity);
        ASSERT_EQ(lane->GetSelectedController(), CGrCtCombo::kVelocity);
        auto* child = dynamic_cast<CMDIChildWnd*>(roll->GetParentFrame());
        ASSERT_NE(child, nullptr);
        QMdiSubWindow* window = child->GetSubWindow();
        ASSERT_NE(window, nullptr);

        const auto expectBarsUnderNotes = [&](const char* size) {
            QTest::qWait(20);
            QCoreApplication::processEvents();
            CGrCtMidiPane& pane = *lane->Pane();
            const int plotEnd = pane.mapToGlobal(QPoint(pane.PlotRect().right, 0)).x();
            const std::vector<int> notes = NoteStartColumns(*roll, starts, plotEnd);
            const std::vector<int> bars = VelocityBarColumns(*lane->Pane());
            ASSERT_GT(notes.size(), 1u) << size;
            ASSERT_EQ(bars.size(), notes.size()) << size << ": first note at " << notes.front()
                                                 << ", first bar at " << (bars.empty() ? -1 : bars.front());
            for (std::size_t i = 0; i < notes.size(); ++i)
                EXPECT_LE(std::abs(bars[i] - notes[i]), 2) << size << ": note " << i << " at " << notes[i];
        };
        expectBarsUnderNotes("as opened");
        window->showMaximized();
        expectBarsUnderNotes("maximised");
        window->showNormal();
        expectBarsUnderNotes("normal again");
        doc->SetModifiedFlag(false);
        AfxGetApp()->CloseAllDocuments(false);
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

// The tempo events of a song's first track, each in beats per minute.
std::vector<int> TempoEventBpms(CMidiSong& song) {
    std::vector<int> bpms;
    const CMidiTrack* first = song.GetTrack(0);
    MidiNode pos = first ? first->m_objects.Head() : kNoNode;
    while (const CMidiEvent* event = first ? first->StepEvent(pos, true) : nullptr) {
        if (const auto* tempo = dynamic_cast<const CMetaEvent*>(event); tempo && event->IsMetaType(CMetaEvent::kTempo))
            bpms.push_back(TempoBpm(tempo->ResolvedTempo()));
    }
    return bpms;
}

// A new score with four notes; in the lane below its piano roll the user
// chooses TEMPO and draws a fast step: the song's tempo events become the
// points of the score's tempo curve, and the score counts as changed; Undo
// and Redo of the step reach the curve too.
TEST(MidiControllerLaneUserTest, DrawingTheTempoBelowAScoresPianoRollSetsTheScoresTempoCurve) {
    ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        ASSERT_TRUE(user.NewScore());
        frame.OnCommand(scorecmd::kInsertMode);
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        for (const int x : {400, 600, 800, 1000}) user.ClickAt(staff.left + x, (staff.top + staff.bottom) / 2);
        auto* curve = dynamic_cast<TempoBuffer*>(user.Score().TempoBuffer());
        ASSERT_NE(curve, nullptr);
        ASSERT_TRUE(curve->Points().empty()) << "a new score has no tempo points";
        CMidDoc* midi = LinkedMidiOf(user.Doc());
        ASSERT_NE(midi, nullptr);
        user.Doc().SetModifiedFlag(false);

        user.Doc().OnCmdMsg(scorecmd::kMidiViewFirst, CmdCode::Command, nullptr);
        QTest::qWait(20);
        CGrCtView* lane = LowerPaneOf(*midi);
        ASSERT_NE(lane, nullptr) << "Window > Piano Roll brings the controllers lane";
        ChooseInLane(*lane, CGrCtCombo::kTempo);
        ASSERT_EQ(lane->GetSelectedController(), CGrCtCombo::kTempo);
        lane->viewport()->repaint();
        QTest::qWait(20);

        CGrCtMidiPane& pane = *lane->Pane();
        const RECT plot = pane.PlotRect();
        const int fast = plot.top + (plot.bottom - plot.top) / 8;
        SendMouse(pane, QEvent::MouseButtonPress, QPoint(plot.left + 20, fast), Qt::LeftButton);
        SendMouse(pane, QEvent::MouseMove, QPoint(plot.left + 80, fast), Qt::LeftButton);
        SendMouse(pane, QEvent::MouseButtonRelease, QPoint(plot.left + 80, fast), Qt::NoButton);
        QTest::qWait(20);

        const std::vector<int> drawn = TempoEventBpms(midi->m_Song);
        ASSERT_FALSE(drawn.empty());
        EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()), 150) << "the step drawn near the top is fast";
        std::vector<int> points;
        for (const GrCtTempoPoint& point : curve->Points()) points.push_back(point.nValue);
        EXPECT_EQ(points, drawn) << "the score's tempo curve holds the song's tempo events";
        EXPECT_TRUE(user.Doc().IsModified());

        // Edit > Undo takes the step back from the song and from the score's
        // curve; Edit > Redo brings it to both again.
        const auto curvePoints = [&] {
            std::vector<int> values;
            for (const GrCtTempoPoint& point : curve->Points()) values.push_back(point.nValue);
            return values;
        };
        frame.OnCommand(ID_EDIT_UNDO);
        QTest::qWait(20);
        const std::vector<int> undone = TempoEventBpms(midi->m_Song);
        EXPECT_NE(undone, drawn) << "Undo takes the drawn tempo events away";
        EXPECT_EQ(curvePoints(), undone) << "the score's curve follows the Undo";
        frame.OnCommand(ID_EDIT_REDO);
        QTest::qWait(20);
        EXPECT_EQ(TempoEventBpms(midi->m_Song), drawn) << "Redo brings them again";
        EXPECT_EQ(curvePoints(), drawn) << "the score's curve follows the Redo";
        midi->SetModifiedFlag(false);
        CloseScoresUnsaved();
    });
    RestoreToolsAndReport(toolState, messages.shown);
}

}  // namespace
}  // namespace lyr::test
