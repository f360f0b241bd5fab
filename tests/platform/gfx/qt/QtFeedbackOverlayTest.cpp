// Feedback drawn over a view outside its paint events: it shows at once,
// drawing it again takes it away, and only inverting mixes are taken.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

// A view that paints a pattern and then its feedback, as views do.
class PatternView : public QWidget {
public:
    // Counts paint events, including those caused by grabbing the widget, so a test must take its
    // starting value just before the step it measures.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter painter(this);
        for (int y = 0; y < height(); y += 10) {
            // Neighbouring cells differ in colour, so feedback drawn in the wrong place shows up.
            // The colours depend on position alone, which makes repeated grabs comparable.
            for (int x = 0; x < width(); x += 10) painter.fillRect(x, y, 10, 10, QColor((x * 3) % 256, y % 256, 90));
        }
        // The feedback inverts what is already there, so it has to be painted after the pattern. A
        // view without an overlay gets null here.
        if (const FeedbackOverlay* overlay = FeedbackOverlay::Find(this)) overlay->Paint(painter);
    }
};

void ShowAndWait(QWidget& widget) {
    widget.show();
    // Waits at most 100 rounds of 5 ms, about half a second, and then goes on even if the window
    // was never exposed. The window handle may still be null at first.
    for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // One more pass delivers events queued by the exposure, such as the first paint, before a
    // caller counts paints.
    QCoreApplication::processEvents();
}

// Grabbing renders the widget through its paint event even when it is not shown. The fixed format
// keeps the pixel comparisons alike.
QImage Pixels(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

void RubberBand(DeviceContext& dc) {
    // XOR with a white pen flips each colour bit, so the same call made again restores the pixels.
    dc.SetROP2(gdi::R2_XORPEN);
    dc.SelectPen(PenDesc{gdi::PS_DOT, 0, 0xFFFFFF});
    dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
    EXPECT_TRUE(dc.Rectangle(10, 10, 70, 40));
}

void Cursor(DeviceContext& dc) {
    // NOTXORPEN gives the inverse of pen XOR destination; with a black pen, 0, that is the plain
    // inverse of the destination.
    dc.SetROP2(gdi::R2_NOTXORPEN);
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
    dc.MoveTo(20, 45);
    EXPECT_TRUE(dc.LineTo(75, 45));
    EXPECT_TRUE(dc.PatBlt(30, 5, 15, 8, gdi::DSTINVERT));
    dc.SetROP2(gdi::R2_NOT);
    EXPECT_TRUE(dc.Rectangle(50, 20, 60, 30));
}

TEST(QtFeedbackOverlayTest, DrawnAndErasedTwiceLeavesTheViewAsItWas) {
    PatternView view;
    view.resize(90, 60);
    const QImage original = Pixels(view);
    FeedbackOverlay& overlay = FeedbackOverlay::Of(&view);
    EXPECT_EQ(&overlay, FeedbackOverlay::Find(&view));
    for (int round = 0; round < 2; ++round) {
        {
            auto dc = overlay.CreateDC();
            RubberBand(*dc);
            Cursor(*dc);
        }
        // The two pixels probed below are chosen by the shapes: 35, 5 lies in the inverted 15 by 8
        // block but above the rubber band, which starts at y 10, and 85, 55 is outside them all.
        // Inverting a pixel also clears its alpha, hence the OR that sets it again.
        const QImage shown = Pixels(view);
        EXPECT_NE(shown, original);
        // Inverted where drawn, untouched elsewhere.
        EXPECT_EQ(shown.pixel(35, 5), ~original.pixel(35, 5) | 0xFF000000);
        EXPECT_EQ(shown.pixel(85, 55), original.pixel(85, 55));
        {
            auto dc = overlay.CreateDC();
            RubberBand(*dc);
            Cursor(*dc);
        }
        EXPECT_EQ(Pixels(view), original) << "round " << round;
    }
}

TEST(QtFeedbackOverlayTest, TheViewRepaintsAtOnceAndCopiesAreRefused) {
    PatternView view;
    view.resize(90, 60);
    ShowAndWait(view);
    FeedbackOverlay& overlay = FeedbackOverlay::Of(&view);
    // Taken after the first paints have settled, so that only the feedback can raise the count.
    const int before = view.paints;
    {
        auto dc = overlay.CreateDC();
        // Plain drawing cannot be taken back by drawing it again.
        EXPECT_FALSE(dc->Rectangle(0, 0, 20, 20));
        EXPECT_FALSE(dc->TextOut(0, 0, "x"));
        EXPECT_FALSE(dc->PatBlt(0, 0, 5, 5, gdi::PATCOPY));
        // The raster operation comes with the call itself, so this inverts without any SetROP2.
        EXPECT_TRUE(dc->PatBlt(0, 0, 5, 5, gdi::PATINVERT));
    }
    // No events are processed in between, so the repaint must have happened by the time the DC was
    // destroyed.
    EXPECT_GT(view.paints, before);
    overlay.Clear();
}

TEST(QtFeedbackOverlayTest, WidgetDCsOutsideAPaintEventCannotDraw) {
    PatternView view;
    view.resize(40, 30);
    ShowAndWait(view);
    // Qt lets a widget be painted only during its paint event, so this DC has nothing to draw on
    // and its drawing calls must report failure.
    QtWidgetDC dc(&view, view.rect());
    EXPECT_FALSE(dc.Rectangle(0, 0, 10, 10));
    dc.MoveTo(0, 0);
    EXPECT_FALSE(dc.LineTo(10, 10));
    EXPECT_FALSE(dc.TextOut(0, 0, "x"));
    EXPECT_FALSE(dc.FillRect(RECT{0, 0, 5, 5}, BrushDesc{}));
}

}  // namespace
}  // namespace lyr
