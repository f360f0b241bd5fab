/*
 * Checks a scrolling view inside a shown MDI main frame: what it paints, how scroll codes and the
 * wheel move it, and what happens when its content fits. The fixture opens one new document, waits
 * until its window has its new size and keeps the client rectangle, from which the expected scroll
 * limits are computed. Two tests go beyond the single view: one switches between two documents and
 * compares the order of the log lines their views write, the other drops a file on the main frame.
 */
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/ui/ViewPaint.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

class ViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_pDoc = AddTemplate(kTestDocString)->OpenDocumentFile({});
        ASSERT_NE(m_pDoc, nullptr);
        m_pView = FirstView(m_pDoc);
        auto* frame = dynamic_cast<CMDIChildWnd*>(m_pView->GetParentFrame());
        frame->GetSubWindow()->resize(420, 360);
        // The new size may reach the view only through the event loop. The answer of the wait can
        // be dropped because the assertion below checks the same height.
        WaitUntil([this] { return m_pView->height() > 250; }, 500);
        ASSERT_GT(m_pView->height(), 250);
        // Taken after the size has settled, since Limit() works from this copy. It goes stale once
        // a test resizes the window or makes the bars disappear.
        m_client = m_pView->GetClientRect();
    }
    // The farthest scroll position is the content size less the client size, with the 2000 x 3000
    // that TestView sets in its initial update. A client 400 wide would give 2000 - 400 = 1600.
    int Limit(int nBar) const {
        return nBar == SB_HORZ ? 2000 - (m_client.right - m_client.left) : 3000 - (m_client.bottom - m_client.top);
    }

    CDocument* m_pDoc = nullptr;
    TestView* m_pView = nullptr;
    RECT m_client{};
};

TEST_F(ViewTest, DrawingGoesThroughTheInstalledDeviceContextWithTheScrollOrigin) {
    // The setter hands back the factory it replaces, and the end of the test puts that one back.
    // The checks in between are EXPECTs, which do not leave the function, so a failure still
    // reaches the restoring line.
    WidgetDcFactory previous = SetWidgetDcFactory([](QWidget&, QPainter&, const RECT& update) {
        return std::make_unique<RecordingDC>(update);
    });
    m_pView->ScrollToPosition(POINT{40, 100});
    // Counted after the scrolling, so a paint caused by that is not mistaken for the one below.
    // repaint() paints before it returns, so no event loop is needed.
    const int draws = m_pView->m_nDraws;
    m_pView->repaint();
    EXPECT_EQ(m_pView->m_nDraws, draws + 1);
    // The origin is the negated scroll position, which puts content point (40,100) at the client's
    // top left corner. The view copies the recorded calls when OnDraw starts, so this was set
    // before drawing.
    EXPECT_EQ(m_pView->m_lastDrawCalls, std::vector<std::string>{"SetViewportOrg(-40,-100)"});
    SetWidgetDcFactory(std::move(previous));
}

TEST_F(ViewTest, ScrollCodesMoveWithinTheLimits) {
    // The view's own bars show when the content does not fit and take room from the client.
    ASSERT_NE(m_pView->GetScrollBarCtrl(SB_VERT), nullptr);
    EXPECT_TRUE(m_pView->GetScrollBarCtrl(SB_VERT)->isVisible());
    EXPECT_LT(m_client.right, m_pView->width());
    EXPECT_EQ(m_pView->GetScrollLimit(SB_VERT), Limit(SB_VERT));

    struct Case {
        UINT code;
        UINT pos;
        POINT expected;
    };
    // The horizontal code travels in the low byte and the vertical one in the high byte, with
    // SB_NONE for the direction that stays put.
    const auto vert = [](UINT code) { return MAKEWORD(SB_NONE, static_cast<BYTE>(code)); };
    const auto horz = [](UINT code) { return MAKEWORD(static_cast<BYTE>(code), SB_NONE); };
    // The cases run in order on one view, each from where the last one ended: 30 + 300 = 330, then
    // a line back to 300. Reordering them changes the expected values. The last tracks to a
    // position far beyond the content and must stop at the limit.
    const Case cases[] = {
        {vert(SB_LINEDOWN), 0, {0, 30}},         // a line is a tenth of a page, a page a tenth of 3000
        {vert(SB_PAGEDOWN), 0, {0, 330}},
        {vert(SB_LINEUP), 0, {0, 300}},
        {horz(SB_PAGEDOWN), 0, {200, 300}},
        {vert(SB_THUMBTRACK), 777, {200, 777}},
        {vert(SB_THUMBPOSITION), 5, {200, 777}},  // the end of a drag moves nothing
        {vert(SB_BOTTOM), 0, {200, Limit(SB_VERT)}},
        {vert(SB_PAGEDOWN), 0, {200, Limit(SB_VERT)}},
        {horz(SB_TOP), 0, {0, Limit(SB_VERT)}},
        {horz(SB_PAGEUP), 0, {0, Limit(SB_VERT)}},
        {horz(SB_THUMBTRACK), 0xFFFFFFFF, {Limit(SB_HORZ), Limit(SB_VERT)}},
    };
    for (const Case& c : cases) {
        m_pView->OnScroll(c.code, c.pos);
        EXPECT_EQ(m_pView->GetScrollPosition(), c.expected) << std::hex << c.code;
        EXPECT_EQ(m_pView->GetScrollBarCtrl(SB_VERT)->value(), c.expected.y);
    }
    // The bar's own actions go through the same codes.
    m_pView->GetScrollBarCtrl(SB_VERT)->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(m_pView->GetScrollPosition().y, 0);
}

TEST_F(ViewTest, TheWheelScrollsThreeLines) {
    // One notch towards the user, given as an angle with no pixel distance. Three lines of 30 make
    // the 90 expected below.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -WHEEL_DELTA), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_pView->viewport(), &wheel);  // the widget under the mouse
    EXPECT_EQ(m_pView->GetScrollPosition(), (POINT{0, 90}));
}

TEST_F(ViewTest, ContentThatFitsHasNoBarsAndDoesNotScroll) {
    // Scrolls away first, so that shrinking the content has a position to pull back.
    m_pView->ScrollToPosition(POINT{50, 50});
    m_pView->SetScrollSizes(MM_TEXT, SIZE{100, 100});
    EXPECT_EQ(m_pView->GetScrollPosition(), (POINT{0, 0}));  // back inside the new limits
    EXPECT_FALSE(m_pView->IsScrollBarEnabled(SB_VERT));
    EXPECT_FALSE(m_pView->GetScrollBarCtrl(SB_VERT)->isVisible());
    // With both bars gone the client covers the whole widget.
    EXPECT_EQ(m_pView->GetClientRect(), (RECT{0, 0, m_pView->width(), m_pView->height()}));
    EXPECT_FALSE(m_pView->OnScrollBy(SIZE{0, 20}));
    int mapMode = 0;
    SIZE total{}, page{}, line{};
    m_pView->GetDeviceScrollSizes(mapMode, total, page, line);
    EXPECT_EQ(mapMode, MM_TEXT);
    // A page is a tenth of the content, 100 / 10 = 10, and a line a tenth of that, 1.
    EXPECT_EQ(page, (SIZE{10, 10}));
    EXPECT_EQ(line, (SIZE{1, 1}));
}

TEST_F(ViewTest, ViewsFollowTheActiveWindow) {
    m_pView->m_name = "first";
    CDocument* second = m_pDoc->GetDocTemplate()->OpenDocumentFile({});
    TestView* other = FirstView(second);
    other->m_name = "second";
    EXPECT_EQ(m_pMainFrame->GetActiveFrame()->GetActiveView(), other);
    // Drops what opening the two documents logged, so that just the switch remains. The views were
    // renamed before it, because the template gives both the same name.
    m_log.lines.clear();
    dynamic_cast<CMDIChildWnd*>(m_pView->GetParentFrame())->MDIActivate();
    EXPECT_EQ(m_pMainFrame->GetActiveDocument(), m_pDoc);
    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"deactivate second", "activate first"}));
}

TEST_F(ViewTest, FilesDroppedOnTheMainFrameAreOpened) {
    WriteFile("dropped.tst", "dropped text");
    m_pMainFrame->DragAcceptFiles();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(PathOf("dropped.tst")))});
    // The frame takes files: Qt sends the drop to the widget that accepted the drag.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pMainFrame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pMainFrame, &drop);
    CDocument* doc = m_pMainFrame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), PathOf("dropped.tst"));
    // The cast holds because the one template added here makes TestDocuments. The text shows that
    // the file was read, not just that its path was set.
    EXPECT_EQ(static_cast<TestDocument*>(doc)->m_text, "dropped text");
}

}  // namespace
}  // namespace lyr::test
