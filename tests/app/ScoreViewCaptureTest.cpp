// The score view holds the mouse only as long as the press that took it:
// presses, moves and releases go through the window system (grabs and the
// press's implicit grab count), and every way a rubber band can end lets the
// pointer go.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "tests/app/ProgramScoreWindow.h"

namespace lyr::test {
namespace {

constexpr UINT kSelectCommand = 32855;

class ScoreViewCaptureTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        mainFrame->activateWindow();
        WaitFor([this] { return QApplication::activeWindow() == mainFrame; });
        view->OnCommand(kSelectCommand);
        ASSERT_EQ(PaletteManager().State() & 0x30BFF8, 0x100u);
    }

    // A point of the view's client area in its top-level window.
    QPoint InWindow(QPoint client) const { return view->viewport()->mapTo(view->window(), client); }
    QWindow* Window() const { return view->window()->windowHandle(); }
    void Press(QPoint client) { QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(client)); }
    void Move(QPoint client) { QTest::mouseMove(Window(), InWindow(client)); }
    void Release(QPoint client) { QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(client)); }

    // Nothing holds the pointer and the view tracks no rectangle.
    void ExpectFree(const char* after) const {
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << after;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << after;
        EXPECT_EQ(view->Tracker().hitCode, 0) << after;
        EXPECT_EQ(view->TrackState(), 0) << after;
    }
};

TEST_F(ScoreViewCaptureTest, ASelectClickOrDragLetsThePointerGoAtTheRelease) {
    Press(QPoint(200, 200));
    EXPECT_NE(view->Tracker().hitCode, 0) << "the press starts the rubber band";
    Release(QPoint(200, 200));
    ExpectFree("a click");

    Press(QPoint(150, 150));
    Move(QPoint(260, 240));
    Move(QPoint(300, 280));
    const QImage during = view->viewport()->grab().toImage();
    Release(QPoint(300, 280));
    ExpectFree("a drag");
    // The selecting frame showed along its left side while dragged, and went at the release.
    const QImage after = view->viewport()->grab().toImage();
    int framed = 0;
    for (int y = 155; y < 275; ++y) {
        for (int x = 148; x < 154; ++x) framed += during.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(framed, 100);

    // The next press anywhere else reaches its own widget.
    QLineEdit other(mainFrame);
    other.setGeometry(0, 0, 80, 20);
    other.show();
    QTest::mouseClick(Window(), Qt::LeftButton, {}, other.mapTo(mainFrame, QPoint(10, 10)));
    EXPECT_TRUE(other.hasFocus()) << "a click outside the view reaches the widget under it";
}

TEST_F(ScoreViewCaptureTest, ARightButtonRectangleStaysWhereItWasDrawnWithThePointerFree) {
    view->OnCommand(viewcmd::kZoomFirst + 8);  // 50 %: the page is taller than the view
    view->ScrollToPixel(0, 100);
    ASSERT_EQ(view->GetPixelScrollPos().y, 100);
    QTest::mousePress(Window(), Qt::RightButton, {}, InWindow(QPoint(150, 150)));
    QTest::mouseMove(Window(), InWindow(QPoint(260, 240)));
    QTest::mouseMove(Window(), InWindow(QPoint(300, 280)));
    QTest::mouseRelease(Window(), Qt::RightButton, {}, InWindow(QPoint(300, 280)));
    ExpectFree("a right-button rectangle");
    ASSERT_GT(view->Tracker().rect.right - view->Tracker().rect.left, 100) << "the rectangle stays";
    // Its left side on the screen, where the mouse drew it.
    const QImage with = view->viewport()->grab().toImage();
    view->Tracker().rect = RECT{};
    const QImage without = view->viewport()->grab().toImage();
    int side = 0;
    for (int y = 160; y < 270; ++y) side += with.pixel(150, y) != without.pixel(150, y) ? 1 : 0;
    EXPECT_GT(side, 90);
}

TEST_F(ScoreViewCaptureTest, EscapeFocusLossOrAModalDialogEndTheRubberBand) {
    QLineEdit elsewhere(mainFrame);
    elsewhere.setGeometry(0, 0, 80, 20);
    elsewhere.show();
    const struct {
        const char* name;
        std::function<void()> interrupt;
    } cases[] = {
        {"Escape", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"focus loss", [&] { elsewhere.setFocus(Qt::OtherFocusReason); }},
        {"a modal dialog",
         [&] {
             QDialog dialog(mainFrame);
             bool freeWhileOpen = false;
             QTimer::singleShot(0, &dialog, [&] {
                 freeWhileOpen = QWidget::mouseGrabber() == nullptr && view->Tracker().hitCode == 0;
                 dialog.reject();
             });
             dialog.exec();
             EXPECT_TRUE(freeWhileOpen) << "the dialog opened with the pointer free";
         }},
    };
    for (const auto& c : cases) {
        view->setFocus(Qt::OtherFocusReason);
        Press(QPoint(150, 150));
        Move(QPoint(250, 230));
        ASSERT_NE(view->Tracker().hitCode, 0) << c.name;
        c.interrupt();
        ExpectFree(c.name);
        EXPECT_EQ(view->Tracker().rect.right - view->Tracker().rect.left, 0) << c.name << ": no rectangle is left";
        // The release that follows elsewhere changes nothing.
        Release(QPoint(250, 230));
        ExpectFree(c.name);
    }
}

}  // namespace
}  // namespace lyr::test
