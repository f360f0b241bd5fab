// The controller pane on the offscreen platform: the value ruler's step, a
// stroke of the mouse over the curve, value zoom, and the active pane's
// colours.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

#include "midi/views/controllers/panes/ControllerPane.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class ControllerPaneTest : public ::testing::Test {
protected:
    // The widgets need an application while the test runs.
    QtTestApp app;


    // A pane 200 by 100 over x 0..200 and values 0..127, the whole range shown.
    static std::unique_ptr<CGrCtPane> MakePane(bool discrete = true) {
        auto pane = std::make_unique<CGrCtPane>();
        pane->SetScrollOptions(false, 0, 0, 1.0);
        pane->SetDrawOptions(!discrete, true, discrete, false, false);
        pane->SetRanges(0, 200, 0, 127);
        pane->SetValueAxis(1, 100.0, 127.0);
        pane->SetTimeAxis(1, 100.0, 0);
        pane->resize(200, 100);
        pane->LayOut();
        return pane;
    }

    static void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    // A left-button stroke through the points.
    static void Stroke(QWidget& widget, std::initializer_list<QPoint> points) {
        const QPoint* at = points.begin();
        Send(widget, QEvent::MouseButtonPress, *at, Qt::LeftButton);
        for (++at; at != points.end(); ++at) Send(widget, QEvent::MouseMove, *at, Qt::LeftButton);
        Send(widget, QEvent::MouseButtonRelease, *(points.end() - 1), Qt::NoButton);
    }

    // The pane painted into an image of its size through a device context.
    static QImage Painted(CGrCtPane& pane) {
        QImage image(pane.size(), QImage::Format_RGB32);
        QtImageDC dc(&image);
        pane.Paint(&dc, 0, 0, false);
        return image;
    }

};

TEST(RulerLabelStepTest, TheFirstStepOfTheTableThatLeavesRoomForALabel) {
    struct Case {
        double span;
        int height;
        int step;
    };
    const Case cases[] = {
        {1000, 100, 100},  // 150 wanted: beyond the table
        {100, 100, 20},    // 15 wanted
        {10, 100, 2},      // 1.5 wanted
        {127, 127, 20},
        {5, 100, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RulerLabelStep(c.span, c.height), c.step) << c.span << " over " << c.height;
}

TEST_F(ControllerPaneTest, TheMappingRunsXAcrossThePlotAndValuesUpIt) {
    auto pane = MakePane();
    EXPECT_EQ(pane->XStart(), 0.0);
    EXPECT_EQ(pane->XEnd(), 200.0);
    EXPECT_EQ(pane->ValueStart(), 0.0);
    EXPECT_EQ(pane->ValueEnd(), 127.0);
    int px = 0, py = 0;
    EXPECT_TRUE(pane->PointToPixel(50, 127, px, py));
    EXPECT_EQ(px, 50);
    EXPECT_EQ(py, 0);
    // Outside the window: beyond the plot by twice the line width.
    EXPECT_FALSE(pane->PointToPixel(250, -5, px, py));
    EXPECT_EQ(px, 200 + 2 * pane->LineWidth());
    EXPECT_EQ(py, 100 + 2 * pane->LineWidth());
    double x = 0;
    std::int32_t value = 0;
    ASSERT_TRUE(pane->PixelToPoint(100, 21, x, value));
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(value, 100);  // 127 * 79 / 100, rounded
    EXPECT_FALSE(pane->PixelToPoint(100, 101, x, value));
}

TEST_F(ControllerPaneTest, AFlatDragRemovesThePointsUnderItAndLeavesOneWhereItStartsWhenItsValueDiffers) {
    struct Case {
        const char* name;
        std::int32_t inForce;  // the curve's default: the value in force at the stroke's start
        int points;            // points left
    };
    const Case cases[] = {{"another value", 64, 2}, {"the same value", 100, 1}};
    for (const Case& c : cases) {
        auto pane = MakePane();
        auto linked = MakePane();
        pane->Link(linked.get());
        pane->Curve().m_nDefault = c.inForce;
        pane->AddPoint(50, 40);
        pane->AddPoint(80, 90);
        pane->AddPoint(120, 60);
        pane->AddPoint(170, 30);
        Stroke(*pane, {QPoint(40, 21), QPoint(90, 21), QPoint(130, 21)});  // value 100 all along

        const CGrCtCurve& curve = pane->Curve();
        ASSERT_EQ(curve.Count(), c.points) << c.name;
        if (c.points == 2) {
            EXPECT_EQ(curve.PointAt(0)->m_dX, 40.0) << c.name;
            EXPECT_EQ(curve.PointAt(0)->m_nValue, 100) << c.name;
            EXPECT_EQ(curve.PointAt(0)->m_bFlags, kPointEdited) << c.name;
        }
        EXPECT_EQ(curve.PointAt(c.points - 1)->m_dX, 170.0) << c.name;  // after the stroke: kept
        EXPECT_TRUE(pane->IsModified()) << c.name;
        // The stroke's end hands the curve to the linked pane.
        EXPECT_EQ(linked->Curve().Count(), c.points) << c.name;
    }
}

TEST_F(ControllerPaneTest, ASlopedStrokePutsAPointWhereverTheValueChangesFromColumnToColumn) {
    auto pane = MakePane();
    pane->Curve().m_nDefault = 0;
    Stroke(*pane, {QPoint(10, 100), QPoint(14, 96)});
    // Values 0, 1 (99), 3 (98), 4 (97), 5 (96): one point a column from the second.
    const CGrCtCurve& curve = pane->Curve();
    ASSERT_EQ(curve.Count(), 4);
    EXPECT_EQ(curve.PointAt(0)->m_dX, 11.0);
    EXPECT_EQ(curve.PointAt(3)->m_dX, 14.0);
    EXPECT_EQ(curve.PointAt(3)->m_nValue, 5);
}

TEST_F(ControllerPaneTest, ContinuousDrawingReValuesThePointsUnderTheStrokeAndAddsNone) {
    auto pane = MakePane(false);
    pane->AddPoint(50, 40);
    pane->AddPoint(150, 40);
    Stroke(*pane, {QPoint(20, 21), QPoint(100, 21)});
    ASSERT_EQ(pane->Curve().Count(), 2);
    EXPECT_EQ(pane->Curve().PointAt(0)->m_nValue, 100);
    EXPECT_EQ(pane->Curve().PointAt(1)->m_nValue, 40);
    EXPECT_TRUE(pane->IsModified());
}

TEST_F(ControllerPaneTest, ValueZoomKeepsTheWindowInsideTheRange) {
    auto pane = MakePane();
    pane->ZoomValues(0, 2.0);  // at the top
    EXPECT_DOUBLE_EQ(pane->ValueEnd(), 127.0);
    EXPECT_DOUBLE_EQ(pane->ValueStart(), 63.5);
    pane->ZoomValues(100, 2.0);  // at the bottom of what shows: centred there
    EXPECT_DOUBLE_EQ(pane->ValueStart(), 47.625);
    EXPECT_DOUBLE_EQ(pane->ValueEnd(), 79.375);
    // Out by more than the range: the span shrinks to the range.
    pane->ZoomValues(50, 0.1);
    EXPECT_DOUBLE_EQ(pane->ValueStart(), 0.0);
    EXPECT_DOUBLE_EQ(pane->ValueEnd(), 127.0);
    // In until a step would be finer than 0.01: the last zooms are refused.
    for (int i = 0; i < 40; ++i) pane->ZoomValues(0, 2.0);
    EXPECT_GE(pane->ValuePerStep(), 0.01);
    EXPECT_LE(pane->ValueEnd(), 127.0);
    EXPECT_GE(pane->ValueStart(), 0.0);
}

TEST_F(ControllerPaneTest, ASecondPaneTurningActiveRepaintsTheFirstInItsNormalColours) {
    auto first = MakePane();
    auto second = MakePane();
    const auto plotColour = [](CGrCtPane& pane) { return Painted(pane).pixel(0, 0) & 0xFFFFFF; };
    first->Activate(false);
    EXPECT_EQ(plotColour(*first), 0xB0B0B0u);   // active: RGB(176, 176, 176)
    EXPECT_EQ(plotColour(*second), 0x585858u);  // normal: each channel halved
    second->Activate(false);
    EXPECT_FALSE(first->IsDrawn());
    EXPECT_EQ(plotColour(*first), 0x585858u);
    EXPECT_EQ(plotColour(*second), 0xB0B0B0u);
}

TEST_F(ControllerPaneTest, TheRulerLabelsTheValuesInTheLeftMargin) {
    auto pane = std::make_unique<CGrCtPane>();
    pane->SetScrollOptions(true, 30, 0, 1.0);
    pane->SetDrawOptions(false, false, true, false, false);
    pane->SetRanges(0, 1000, 0, 127);
    pane->SetValueAxis(1, 100.0, 127.0);
    pane->SetTimeAxis(1, 100.0, 0);
    pane->resize(300, 127);
    pane->LayOut();
    const QImage painted = Painted(*pane);
    // The whole range shows: the scroll bar has nowhere to go.
    ASSERT_NE(pane->ScrollBar(), nullptr);
    EXPECT_FALSE(pane->ScrollBar()->isEnabled());
    // Some ink in the ruler, the plot's own colour right of it.
    bool ink = false;
    for (int y = 0; y < 127 && !ink; ++y)
        for (int x = 0; x < 30 && !ink; ++x) ink = (painted.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(ink);
    pane->ZoomValues(0, 2.0);
    EXPECT_TRUE(pane->ScrollBar()->isEnabled());
    // Scrolling down to the end shows the lowest values.
    pane->ScrollBar()->setValue(pane->ScrollBar()->maximum());
    EXPECT_DOUBLE_EQ(pane->ValueStart(), 0.0);
}

}  // namespace
}  // namespace lyr::test
