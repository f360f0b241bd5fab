// The piano roll's mouse and keys: zoom clicks by area within the zoom
// limits, the rubber band (its dead zone, Ctrl adding), the edit cursor a
// release places or a Shift-click stretches, the keys that move the
// selected notes, and the keypad while step-time recording runs.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "midi/views/roll/RollCommandIds.h"
#include "midi/views/roll/RollKeys.h"
#include "midi/views/roll/ZoomClicks.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

TEST(ZoomClicksTest, EachAreaZoomsItsAxes) {
    const struct {
        int area;
        bool zoomIn;
        WindowExtents expected;
    } cases[] = {
        {kZoomAreaNotes, true, {501, 150}},   // halves round up
        {kZoomAreaNotes, false, {2002, 600}},
        {kZoomAreaKeyboard, true, {1001, 150}},
        {kZoomAreaKeyboard, false, {1001, 600}},
        {kZoomAreaRuler, true, {501, 300}},
        {kZoomAreaRuler, false, {2002, 300}},
        {kZoomAreaNone, true, {1001, 300}},
    };
    for (const auto& c : cases) {
        const WindowExtents zoomed = ZoomClickExtents(c.area, c.zoomIn, WindowExtents{1001, 300});
        EXPECT_EQ(zoomed.x, c.expected.x) << c.area << (c.zoomIn ? " in" : " out");
        EXPECT_EQ(zoomed.y, c.expected.y) << c.area << (c.zoomIn ? " in" : " out");
    }
}

TEST(RollKeysTest, StepKeysAndSelectionMoves) {
    const struct {
        UINT vk;
        bool ctrl;
        UINT command;
    } steps[] = {
        {VK_LEFT, false, kStepBeatBackCommand},       {VK_LEFT, true, kStepMeasureBackCommand},
        {VK_RIGHT, false, kStepBeatForwardCommand},   {VK_RIGHT, true, kStepMeasureForwardCommand},
        {VK_RETURN, false, kStepBeatForwardCommand},  {VK_ADD, false, kStepMeasureForwardCommand},
        {VK_DELETE, false, kStepUndoCommand},         {VK_DECIMAL, false, kStepUndoCommand},
        {VK_NUMPAD0, false, 316},                     {VK_NUMPAD0 + 6, false, 322},
        {VK_NUMPAD0 + 7, false, 313},                 {VK_NUMPAD0 + 9, false, 315},
        {VK_DIVIDE, false, 310},                      {VK_SUBTRACT, false, 312},
        {VK_UP, false, 0},                            {'A', false, 0},
    };
    for (const auto& c : steps) EXPECT_EQ(StepCommandOfKey(c.vk, c.ctrl), c.command) << c.vk << " ctrl " << c.ctrl;

    const struct {
        UINT vk;
        std::int32_t step;
        bool moves;
        std::int32_t ticks;
        int semitones;
    } moves[] = {
        {VK_LEFT, 24, true, -24, 0}, {VK_RIGHT, 24, true, 24, 0}, {VK_UP, 24, true, 0, 1},
        {VK_DOWN, 0, true, 0, -1},   {VK_HOME, 24, true, 0, 0},
        // Without a grid Left and Right move nothing.
        {VK_LEFT, 0, false, 0, 0},   {VK_RIGHT, 0, false, 0, 0}, {'A', 24, false, 0, 0},
    };
    for (const auto& c : moves) {
        const SelectionMove move = SelectionMoveOfKey(c.vk, c.step);
        EXPECT_EQ(move.moves, c.moves) << c.vk;
        if (!move.moves) continue;
        EXPECT_EQ(move.ticks, c.ticks) << c.vk;
        EXPECT_EQ(move.semitones, c.semitones) << c.vk;
    }
}

// A roll on track 1 with three notes: key 60 at 192, 62 at 384, 64 at 768.
class RollInputTest : public RollFixture {
protected:
    void TearDown() override {
        if (MidiZoomMode()) ToggleMidiZoomMode();
        RollFixture::TearDown();
    }
    bool OpenThreeNotes() {
        if (!OpenRoll()) return false;
        AddNote(1, 192, 288, 60);
        AddNote(1, 384, 480, 62);
        AddNote(1, 768, 864, 64);
        view->ShowTrack(1);
        doc->m_bSnap = true;
        doc->m_nSnap = 24;
        (void)Shown();  // the notes' items are made as they are drawn
        return X(864) < view->viewport()->width();
    }
    QWidget* Port() const { return view->viewport(); }
    // The keys of the selected notes of track 1, and all its notes' keys.
    std::vector<int> Keys(bool selectedOnly) const {
        std::vector<int> keys;
        const CMidiTrack& track = *doc->m_Song.GetTrack(1);
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            if (event->IsNote() && event->IsNoteOn() && (!selectedOnly || event->IsSelected()))
                keys.push_back(event->GetPitch());
        }
        return keys;
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(Port(), Qt::LeftButton, keys, from);
        QTest::mouseMove(Port(), QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(Port(), to);
        QTest::mouseRelease(Port(), Qt::LeftButton, keys, to);
        Settle();
    }
    std::pair<std::int32_t, std::int32_t> TimeRange() const {
        std::int32_t start = 0;
        std::int32_t end = 0;
        doc->GetTimeRange(start, end);
        return {start, end};
    }
    // The note-on times of track 1.
    std::vector<std::int32_t> Starts() const {
        std::vector<std::int32_t> starts;
        const CMidiTrack& track = *doc->m_Song.GetTrack(1);
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            if (event->IsNote() && event->IsNoteOn()) starts.push_back(event->GetAbsTime());
        }
        return starts;
    }
    // Band corners around the third note (key 64), and around the first two.
    std::pair<QPoint, QPoint> AroundThird() const {
        return {QPoint(X(700), RowMiddleY(66)), QPoint(X(900), RowMiddleY(57))};
    }
    QPoint AboveFirst() const { return QPoint(X(150), RowMiddleY(66)); }
    QPoint BelowSecond() const { return QPoint(X(600), RowMiddleY(57)); }
};

TEST_F(RollInputTest, ZoomAreasAndLimits) {
    ASSERT_TRUE(OpenThreeNotes());
    const RECT client = view->GetClientRect();
    const int notesY = RowMiddleY(60);
    const struct {
        int x, y, area;
    } areas[] = {
        {view->KeybWidth / 2, view->AxesWidth / 2, kZoomAreaNone},  // the corner cell
        {view->KeybWidth + 20, view->AxesWidth / 2, kZoomAreaRuler},
        {view->KeybWidth / 2, notesY, kZoomAreaKeyboard},
        {view->KeybWidth + 20, notesY, kZoomAreaNotes},
        {client.right + 5, notesY, kZoomAreaNone},
    };
    for (const auto& a : areas) EXPECT_EQ(view->HitTestArea(a.x, a.y), a.area) << a.x << "," << a.y;

    ToggleMidiZoomMode();
    const QPoint notes(view->KeybWidth + 20, notesY);
    const std::int32_t y = view->WindYExt;
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(view->KeybWidth + 20, view->AxesWidth / 2));
    EXPECT_EQ(view->WindYExt, y) << "a ruler click zooms time only";
    // Zooming in stops at 128; a click that changes nothing repaints nothing.
    for (int n = 0; n < 12; ++n) QTest::mouseClick(Port(), Qt::LeftButton, {}, notes);
    EXPECT_EQ(view->WindXExt, CMidView::kMinExt);
    EXPECT_EQ(view->WindYExt, CMidView::kMinExt);
    Settle();
    view->invalidated.clear();
    QTest::mouseClick(Port(), Qt::LeftButton, {}, notes);
    EXPECT_TRUE(view->invalidated.empty());
    for (int n = 0; n < 12; ++n) QTest::mouseClick(Port(), Qt::RightButton, {}, notes);
    EXPECT_EQ(view->WindXExt, CMidView::kMaxXExt);
    EXPECT_EQ(view->WindYExt, CMidView::kMaxYExt);
    EXPECT_EQ(Keys(true), std::vector<int>{}) << "zoom clicks edit nothing";
}

// A drag past the dead zone shows its frame and selects the notes it holds
// whole; a press moved by a pixel selects nothing.
TEST_F(RollInputTest, RubberBandSelectsTheNotesItHolds) {
    ASSERT_TRUE(OpenThreeNotes());
    QTest::mousePress(Port(), Qt::LeftButton, {}, AboveFirst());
    EXPECT_EQ(view->Band().State(), RubberBand::kPressed);
    QTest::mouseMove(Port(), AboveFirst() + QPoint(1, 1));
    EXPECT_EQ(view->Band().State(), RubberBand::kPressed) << "within the dead zone";
    QTest::mouseMove(Port(), BelowSecond());
    EXPECT_EQ(view->Band().State(), RubberBand::kDragging);
    EXPECT_NE(FeedbackOverlay::Find(Port()), nullptr);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, BelowSecond());
    EXPECT_EQ(view->Band().State(), RubberBand::kIdle);
    EXPECT_EQ(Keys(true), (std::vector<int>{60, 62}));

    Drag(AboveFirst(), AboveFirst() + QPoint(1, -1));
    EXPECT_EQ(Keys(true), std::vector<int>{}) << "a shaken click deselects and selects nothing";
}

// Without Ctrl a band replaces the selection; with Ctrl it adds to it.
TEST_F(RollInputTest, CtrlAddsTheBandToTheSelection) {
    ASSERT_TRUE(OpenThreeNotes());
    Drag(AroundThird().first, AroundThird().second);
    ASSERT_EQ(Keys(true), std::vector<int>{64});
    Drag(AboveFirst(), BelowSecond());
    EXPECT_EQ(Keys(true), (std::vector<int>{60, 62}));
    Drag(AroundThird().first, AroundThird().second, Qt::ControlModifier);
    EXPECT_EQ(Keys(true), (std::vector<int>{60, 62, 64}));
}

// A release in the notes area puts the edit cursor on the grid; Shift
// stretches the time selection forward or backward to the click; the
// keyboard column leaves the cursor alone.
TEST_F(RollInputTest, ReleasePlacesOrStretchesTheEditCursor) {
    ASSERT_TRUE(OpenThreeNotes());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(X(500), RowMiddleY(70)));
    EXPECT_EQ(TimeRange(), std::make_pair(504, 504));
    // Scrolled on, the keyboard column lies over song time.
    view->SetChainWindXOrg(1536);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(view->KeybWidth / 2, RowMiddleY(70)));
    EXPECT_EQ(TimeRange(), std::make_pair(504, 504)) << "keyboard column";
    view->SetChainWindXOrg(0);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, QPoint(X(1000), RowMiddleY(70)));
    EXPECT_EQ(TimeRange(), std::make_pair(504, 1008));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, QPoint(X(100), RowMiddleY(70)));
    EXPECT_EQ(TimeRange(), std::make_pair(96, 1008));
}

// Up and Down transpose the selected notes by a semitone, one undo step.
TEST_F(RollInputTest, UpAndDownTransposeAsOneUndoStep) {
    ASSERT_TRUE(OpenThreeNotes());
    Drag(AboveFirst(), BelowSecond());
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(Keys(false), (std::vector<int>{61, 63, 64}));
    doc->OnEditUndo();
    EXPECT_EQ(Keys(false), (std::vector<int>{60, 62, 64}));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(Keys(false), (std::vector<int>{59, 61, 64}));
}

// Left and Right move by the grid step; without snapping they move and
// scroll nothing.
TEST_F(RollInputTest, LeftAndRightMoveByTheGridStep) {
    ASSERT_TRUE(OpenThreeNotes());
    Drag(AroundThird().first, AroundThird().second);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(Starts(), (std::vector<std::int32_t>{192, 384, 792}));
    doc->m_bSnap = false;
    const std::int32_t origin = view->WindXOrg;
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(Starts(), (std::vector<std::int32_t>{192, 384, 792}));
    EXPECT_EQ(view->WindXOrg, origin) << "the arrow does not scroll either";
}

// A step recorder, running in step mode.
struct RunningStepRecorder : MidiRecording {
    static inline std::int32_t position = 0;
    bool IsRecording() const override { return true; }
    bool IsStepMode() const override { return true; }
    std::int32_t StepPosition() const override { return position; }
    void MoveStepPosition(std::int32_t tick) override { position = tick; }
    static std::unique_ptr<MidiRecording> Make(MidiPlayerHost&, CMidiPlayer&) {
        return std::make_unique<RunningStepRecorder>();
    }
};

// During step-time recording the arrows and the keypad step; no key moves
// the selected notes, and a press in the notes area moves the step position.
TEST_F(RollInputTest, StepRecordingKeysMoveNoNotes) {
    ScopedHook<MidiRecorderFactory> recorders(MidiRecorderSlot(), &RunningStepRecorder::Make);
    ASSERT_TRUE(OpenThreeNotes());
    // A press in the notes area steps: the notes are selected as a command would.
    doc->m_Song.SelectRange(0, 500, view, CTrackCursor::kAllObjects);
    ASSERT_EQ(Keys(true), (std::vector<int>{60, 62}));
    RunningStepRecorder::position = 400;
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(RunningStepRecorder::position, 480) << "Right is a beat forward";
    // Without Num Lock the keypad's 8 is Up, its 1 End.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_8, Qt::Key_2, Qt::Key_End})
        QTest::keyClick(view, key, Qt::KeypadModifier);
    EXPECT_EQ(Keys(false), (std::vector<int>{60, 62, 64}));
    EXPECT_EQ(Starts(), (std::vector<std::int32_t>{192, 384, 768}));
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(X(1000), RowMiddleY(70)));
    EXPECT_NEAR(RunningStepRecorder::position, 1000, 8);
}

}  // namespace
}  // namespace lyr::test
