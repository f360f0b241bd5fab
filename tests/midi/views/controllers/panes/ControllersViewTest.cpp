// The controllers view over a MIDI document in the framework (offscreen):
// what its pane shows for the selector's choice, edits stored into the
// track and seen by another view, and the pane's time axis under the roll's.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QApplication>
#include <QMouseEvent>

#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/ui/StatusBar.h"
#include "midi/views/controllers/panes/ControllersView.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

// Opens controllers views on the document of the roll fixture and drives them as a user would,
// through the selector, the mouse and the scroll bar. A test first opens the roll, which supplies
// the document, then calls OpenControllers for a view on a track and Choose for what its pane
// shows. Views opened in one test share that document, which is how an edit in one reaches
// another. Results are read back from the pane, the song, the status bar or the painted pixels.
class ControllersViewTest : public RollFixture {
protected:
    // The base SetUp comes first, because the template is registered with the application object
    // it provides.
    void SetUp() override {
        RollFixture::SetUp();
        m_pControllers = m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
            20484, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
            [] { return new CGrCtView; }));
    }
    // The selector's last choice is kept outside any view, so it is reset here to keep it from
    // carrying over into the next test.
    void TearDown() override {
        CGrCtCombo::Remember(0);
        RollFixture::TearDown();
    }
    // A controllers view of the open document in a window of its own, on `track`.
    CGrCtView* OpenControllers(int track) {
        // Passing the open document makes the new window another view of it; the template's own
        // document factory is not needed here.
        CFrameWnd* window = m_pControllers->CreateNewFrame(doc, nullptr);
        if (window == nullptr) return nullptr;
        m_pControllers->InitialUpdateFrame(window, doc);
        window->GetWidget()->resize(700, 300);
        Settle();
        // The view just created is the last in the document's list. The cast gives null if that is
        // some other kind of view, and the callers assert on it.
        auto* controllers = dynamic_cast<CGrCtView*>(doc->GetViews().back());
        if (controllers != nullptr && track != CMidView::kNoTrack) controllers->ShowTrack(track);
        Settle();
        return controllers;
    }
    // Picks a controller as a user would. Qt does not emit activated when the index is set from
    // code, so the signal is sent by hand after the index has changed.
    static void Choose(CGrCtView& view, int controller) {
        CGrCtCombo& selector = *view.Selector();
        const int index = selector.findData(controller);
        selector.setCurrentIndex(index);
        Q_EMIT selector.activated(index);
    }

    CDocTemplate* m_pControllers = nullptr;
};

// The selector's own index does move, but without a track the view goes on reporting -1 and the
// pane gets no points.
TEST_F(ControllersViewTest, AViewWithoutATrackShowsAnEmptyPaneAndIgnoresTheSelector) {
    ASSERT_NE(OpenRoll(), nullptr);
    CGrCtView* controllers = OpenControllers(CMidView::kNoTrack);
    ASSERT_NE(controllers, nullptr);
    ASSERT_NE(controllers->Pane(), nullptr);
    ASSERT_NE(controllers->Selector(), nullptr);
    EXPECT_EQ(controllers->GetSelectedController(), -1);
    Choose(*controllers, 7);
    EXPECT_EQ(controllers->GetSelectedController(), -1);
    EXPECT_EQ(controllers->Pane()->CountUserPoints(), 0);
}

TEST_F(ControllersViewTest, AnotherControllerKeepsTheSetUpWhileVelocityAndTempoChangeRangeAndStyle) {
    ASSERT_NE(OpenRoll(), nullptr);
    CGrCtView* controllers = OpenControllers(1);
    ASSERT_NE(controllers, nullptr);
    CGrCtMidiPane& pane = *controllers->Pane();
    Choose(*controllers, 7);
    EXPECT_EQ(controllers->AppliedController(), 7);
    // Zooming at the top edge moves the start of the window up from 0, so a set-up applied afresh
    // would show as a changed ValueStart. The tempo's own range of 30 to 200 then replaces the
    // zoomed window.
    pane.ZoomValues(pane.PlotRect().top, 2.0);  // the user zoomed in
    const double zoomedStart = pane.ValueStart();
    Choose(*controllers, 10);
    EXPECT_EQ(controllers->AppliedController(), 10);
    EXPECT_EQ(pane.ValueStart(), zoomedStart) << "a controller after a controller keeps the set-up";
    Choose(*controllers, CGrCtCombo::kTempo);
    EXPECT_EQ(pane.Curve().m_nValueMin, 30);
    EXPECT_EQ(pane.Curve().m_nValueMax, 200);
    EXPECT_EQ(pane.ValueStart(), 30.0);
    EXPECT_EQ(pane.Curve().m_nDefault, 120);
    Choose(*controllers, CGrCtCombo::kVelocity);
    EXPECT_EQ(pane.Curve().m_nValueMax, 127);
    EXPECT_EQ(pane.Curve().m_nDefault, 85);
}

TEST_F(ControllersViewTest, AControllerDrawnInOneViewIsStoredAndShownInAnother) {
    ASSERT_NE(OpenRoll(), nullptr);
    CGrCtView* first = OpenControllers(1);
    CGrCtView* second = OpenControllers(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Choose(*first, CGrCtCombo::kTempo);
    Choose(*second, CGrCtCombo::kTempo);
    CGrCtMidiPane& pane = *first->Pane();
    pane.Curve().Put(384, 90, kPointEdited);
    // Put stands in for a mouse stroke, so the test marks the curve as modified itself before
    // committing it.
    pane.Curve().m_bModified = true;
    pane.Commit();
    int value = 0;
    int cursor = 0;
    // Nothing is called on the second view after the commit: the point has to reach it through the
    // shared document.
    EXPECT_TRUE(second->Pane()->FindPointAtX(384, value, cursor));
    EXPECT_EQ(value, 90);
    // The tempo went into the song's first track.
    EXPECT_GT(doc->m_Song.GetTrack(0)->CountCurveEvents(0, kCurveTempo), 0);
}

TEST_F(ControllersViewTest, TheMidiViewsZoomModeMakesAClickInThePaneZoomItsValues) {
    ASSERT_NE(OpenRoll(), nullptr);
    CGrCtView* controllers = OpenControllers(1);
    ASSERT_NE(controllers, nullptr);
    Choose(*controllers, 7);
    CGrCtMidiPane& pane = *controllers->Pane();
    const RECT plot = pane.PlotRect();
    const QPoint inside(plot.left + 20, plot.top + 5);
    // Sends a press and a release without a move between them. As in real Qt events, the press
    // lists its button as held and the release lists none.
    const auto click = [&](Qt::MouseButton button) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(pane.mapToGlobal(inside)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(&pane, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inside), QPointF(pane.mapToGlobal(inside)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&pane, &release);
    };
    // The mode is a switch shared by the MIDI views, so the second toggle below is needed to get
    // back to drawing. In between, a left click halves the span, 127 / 2 = 63.5, and a right click
    // doubles it again.
    ToggleMidiZoomMode();
    click(Qt::LeftButton);
    EXPECT_EQ(CGrCtPane::Tool(), CGrCtPane::kToolZoom);
    EXPECT_NEAR(pane.ValueEnd() - pane.ValueStart(), 63.5, 0.01) << "zoomed in by 2";
    EXPECT_EQ(pane.CountUserPoints(), 0) << "a zoom click draws nothing";
    click(Qt::RightButton);
    EXPECT_NEAR(pane.ValueEnd() - pane.ValueStart(), 127, 0.01) << "and out again";
    ToggleMidiZoomMode();
    click(Qt::LeftButton);
    EXPECT_EQ(CGrCtPane::Tool(), CGrCtPane::kToolDraw);
    EXPECT_EQ(pane.CountUserPoints(), 1) << "back to drawing";
}

// Moving over the pane shows the time under the pointer in the document's
// time format and the value there; leaving the plot empties both panes.
TEST_F(ControllersViewTest, ThePointerReportsItsTimeAndValueInTheStatusBar) {
    auto* bar = new CStatusBar;
    ASSERT_TRUE(bar->Create(m_pMainFrame));
    bar->SetIndicators({{0, ""}, {1, ""}, {2, ""}, {3, ""}});
    ASSERT_NE(OpenRoll(), nullptr);
    CGrCtView* controllers = OpenControllers(1);
    ASSERT_NE(controllers, nullptr);
    Choose(*controllers, 7);
    Settle();
    CGrCtMidiPane& pane = *controllers->Pane();
    const RECT plot = pane.PlotRect();
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(pane.mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&pane, &move);
    };
    const QPoint top(plot.left + 1, plot.top);
    moveTo(top);
    double x = 0;
    std::int32_t value = 0;
    // The expected time and value come from the pane's own mapping of the same pixel, so the check
    // does not depend on which ticks the view happens to show.
    ASSERT_TRUE(pane.PixelToPoint(top.x(), top.y(), x, value));
    std::string time;
    FormatMidiTime(static_cast<std::int32_t>(std::lround(x)), time, kMidiTimeTextCapacity, 0, false);
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(bar->GetPaneText(1), time);
    EXPECT_EQ(bar->GetPaneText(2), std::to_string(value));
    EXPECT_EQ(value, 127) << "the top of controller 7's plot";
    // The two texts are judged apart: below the plot the x still maps to a time but the y to no
    // value. Past the right edge as well, the time goes too.
    moveTo(QPoint(plot.left + 1, plot.bottom + 5));
    EXPECT_FALSE(bar->GetPaneText(1).empty()) << "the time is still inside";
    EXPECT_EQ(bar->GetPaneText(2), "") << "below the plot no value";
    moveTo(QPoint(plot.right + 5, plot.bottom + 5));
    EXPECT_EQ(bar->GetPaneText(1), "");
}

// The track's notes show behind the curve, at the ticks of the notes area
// and the height of their keys.
TEST_F(ControllersViewTest, TheTracksNotesAreDrawnBehindTheCurve) {
    ASSERT_NE(OpenOnOneNote(), nullptr);  // key 60 for the first beat
    CGrCtView* controllers = OpenControllers(1);
    ASSERT_NE(controllers, nullptr);
    Choose(*controllers, 7);
    Settle();
    CGrCtMidiPane& pane = *controllers->Pane();
    // RGB32 pixels read back with full alpha, as qRgb builds them, so the colours can be compared
    // directly.
    const QImage shot = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const RECT plot = pane.PlotRect();
    const int height = plot.bottom - plot.top;
    const auto noteColoured = [&](int tick, int key) {
        const double perTick = (plot.right - plot.left) / (pane.XEnd() - pane.XStart());
        const int x = plot.left + static_cast<int>(std::lround((tick - pane.XStart()) * perTick));
        // The 128 keys share the plot's height with key 0 at the bottom, and this is the top row
        // of the key's band. With a height of 256, key 60 lies 61 * 256 / 128 = 122 pixels above
        // the bottom.
        const int y = plot.bottom - (key + 1) * height / 128;
        return shot.pixel(x, y) == qRgb(190, 200, 230);
    };
    EXPECT_TRUE(noteColoured(48, 60)) << "within the note";
    EXPECT_FALSE(noteColoured(200, 60)) << "after it";
    EXPECT_FALSE(noteColoured(48, 100)) << "at another key";
}

TEST_F(ControllersViewTest, ThePaneKeepsTheTicksOfTheNotesAreaAboveIt) {
    ASSERT_NE(OpenRoll(), nullptr);
    CGrCtView* controllers = OpenControllers(1);
    ASSERT_NE(controllers, nullptr);
    // Checks the unscrolled view and then two positions a page further on each time, since the
    // axes could agree at the start and drift apart once scrolled.
    for (int step = 0; step < 3; ++step) {
        // repaint draws at once, where update would only queue it, so the pane is read after the
        // view has painted at its current scroll position.
        controllers->viewport()->repaint();
        std::int32_t left = 0, right = 0;
        controllers->VisibleTicks(left, right);
        const RECT plot = controllers->Pane()->PlotRect();
        const RECT notes = controllers->NotesCell();
        EXPECT_EQ(controllers->Pane()->XStart(), left) << step;
        EXPECT_EQ(plot.left, notes.left);
        // The plot ends at the value bar, left of the view's edge: as many
        // ticks a pixel as above it.
        EXPECT_LT(plot.right, controllers->GetClientRect().right);
        // Compares ticks per pixel rather than end ticks, because the pane's plot is narrower. If
        // 800 ticks fill 400 pixels above, a plot of 380 pixels must end 760 ticks after the left
        // edge.
        EXPECT_DOUBLE_EQ((controllers->Pane()->XEnd() - left) / (plot.right - plot.left),
                         static_cast<double>(right - left) / (controllers->GetClientRect().right - notes.left))
            << step;
        controllers->OnHScroll(SB_PAGEDOWN, 0);
    }
}

}  // namespace
}  // namespace lyr::test
