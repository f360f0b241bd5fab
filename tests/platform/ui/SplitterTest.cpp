#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>

#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

class SplitterTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        CDocTemplate* kind = AddTemplate(kTestDocString, true);
        m_pDoc = kind->OpenDocumentFile({});
        ASSERT_NE(m_pDoc, nullptr);
        m_pOriginal = FirstView(m_pDoc);
        m_pOriginal->m_name = "original";
        m_pFrame = dynamic_cast<TestSplitFrame*>(m_pOriginal->GetParentFrame());
        ASSERT_NE(m_pFrame, nullptr);
        m_pSplitter = m_pFrame->m_pSplitter;
        m_pFrame->GetSubWindow()->resize(500, 460);
        WaitUntil([this] { return PaneAreaHeight() > 300; }, 500);
        ASSERT_GT(PaneAreaHeight(), 300);
    }
    int PaneAreaHeight() const {
        int cur = 0, min = 0;
        m_pSplitter->GetRowInfo(0, cur, min);
        return cur;
    }
    TestView* Pane(int row) const { return dynamic_cast<TestView*>(m_pSplitter->GetPane(row, 0)); }
    int BarValue(int nBar, int row) const { return m_pSplitter->GetScrollBar(nBar, row)->value(); }

    CDocument* m_pDoc = nullptr;
    TestView* m_pOriginal = nullptr;
    TestSplitFrame* m_pFrame = nullptr;
    CSplitterWnd* m_pSplitter = nullptr;
};

TEST_F(SplitterTest, SplitsAtTheGivenHeightIntoANewViewOfTheDocument) {
    const int height = PaneAreaHeight();
    EXPECT_FALSE(m_pSplitter->SplitRow(5));            // the upper pane would be below the minimum
    EXPECT_FALSE(m_pSplitter->SplitRow(height - 5));   // so would the lower one
    EXPECT_EQ(m_pSplitter->GetRowCount(), 1);

    ASSERT_TRUE(m_pSplitter->SplitRow(120));
    ASSERT_EQ(m_pSplitter->GetRowCount(), 2);
    EXPECT_FALSE(m_pSplitter->SplitRow(50));  // two rows at most
    int cur = 0, min = 0;
    m_pSplitter->GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, 120);
    EXPECT_EQ(min, 10);

    TestView* added = Pane(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Pane(0), m_pOriginal);
    EXPECT_EQ(added->GetDocument(), m_pDoc);
    EXPECT_EQ(added->m_nInitialUpdates, 1);  // a pane made by a split gets its initial update
    EXPECT_EQ(m_pDoc->GetViews().size(), 2u);
    EXPECT_EQ(m_pOriginal->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(added->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 16);
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pOriginal);
}

TEST_F(SplitterTest, ExchangedPanesKeepTheirViewsState) {
    m_pOriginal->ScrollToPosition(POINT{0, 500});
    ASSERT_TRUE(m_pSplitter->SplitRow(120));
    TestView* added = Pane(1);
    ASSERT_EQ(m_pSplitter->ExchangeRowPanes(), 2);

    // The original view works on in the lower pane, the new one in the upper.
    EXPECT_EQ(Pane(1), m_pOriginal);
    EXPECT_EQ(Pane(0), added);
    EXPECT_EQ(m_pOriginal->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 16);
    EXPECT_EQ(added->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(m_pOriginal->GetScrollPosition(), (POINT{0, 500}));
    EXPECT_EQ(m_pOriginal->m_nInitialUpdates, 1);
    EXPECT_EQ(BarValue(SB_VERT, 1), 500);  // the lower row's bar shows the original's position
    EXPECT_EQ(BarValue(SB_VERT, 0), 0);
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pOriginal);

    // It still gets the document's updates and scrolls with its new row's bar.
    m_pDoc->UpdateAllViews(nullptr, 5);
    EXPECT_EQ(m_pOriginal->m_updates.back(), 5);
    m_pSplitter->GetScrollBar(SB_VERT, 1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_pOriginal->GetScrollPosition(), (POINT{0, 530}));  // a line is a tenth of a tenth of 3000
    EXPECT_EQ(added->GetScrollPosition(), (POINT{0, 0}));
    EXPECT_EQ(BarValue(SB_VERT, 1), 530);

    // Removing the upper row leaves the original alone as the first pane.
    m_pSplitter->DeleteRow(0);
    ASSERT_EQ(m_pSplitter->GetRowCount(), 1);
    EXPECT_EQ(Pane(0), m_pOriginal);
    EXPECT_EQ(m_pOriginal->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(m_pDoc->GetViews(), std::vector<CView*>{m_pOriginal});
    EXPECT_EQ(m_pOriginal->GetScrollPosition(), (POINT{0, 530}));
    EXPECT_EQ(BarValue(SB_VERT, 0), 530);
}

TEST_F(SplitterTest, DeletingTheActivePaneActivatesTheOther) {
    ASSERT_TRUE(m_pSplitter->SplitRow(120));
    TestView* added = Pane(1);
    m_pFrame->SetActiveView(added);
    m_pSplitter->DeleteRow(1);
    FlushDeletes();
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pOriginal);
    EXPECT_EQ(m_pDoc->GetViews().size(), 1u);
}

TEST_F(SplitterTest, DraggingTheBarBelowTheMinimumRemovesThatPane) {
    ASSERT_TRUE(m_pSplitter->SplitRow(120));
    TestView* added = Pane(1);
    auto* bar = m_pSplitter->findChild<QSplitter*>();
    ASSERT_NE(bar, nullptr);
    QSplitterHandle* handle = bar->handle(1);
    // The mouse on the bar's top line, at height y of the pane area.
    const auto mouse = [bar, handle](QEvent::Type type, int y, Qt::MouseButtons buttons) {
        const QPointF global = bar->mapToGlobal(QPointF(handle->width() / 2.0, y));
        QMouseEvent event(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    // Drag the bar up to 4 pixels from the top: the upper pane is too small.
    mouse(QEvent::MouseButtonPress, handle->y(), Qt::LeftButton);
    mouse(QEvent::MouseMove, 4, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 4, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([this] { return m_pSplitter->GetRowCount() == 1; }));
    EXPECT_EQ(Pane(0), added);
    EXPECT_EQ(added->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(m_pDoc->GetViews(), std::vector<CView*>{added});
}

TEST_F(SplitterTest, TheSharedHorizontalBarScrollsBothPanes) {
    ASSERT_TRUE(m_pSplitter->SplitRow(120));
    TestView* added = Pane(1);
    m_pOriginal->ScrollToPosition(POINT{100, 0});
    QScrollBar* bar = m_pSplitter->GetScrollBar(SB_HORZ, 0);
    ASSERT_TRUE(bar->isEnabled());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // a page is a tenth of 2000
    EXPECT_EQ(m_pOriginal->GetScrollPosition().x, 300);
    EXPECT_EQ(added->GetScrollPosition().x, 200);
}

TEST_F(SplitterTest, BarsShowOnlyWhilePanesHaveSomethingToScrollAndKeepTheirRoom) {
    ASSERT_TRUE(m_pSplitter->SplitRow(120));
    TestView* added = Pane(1);
    QScrollBar* across = m_pSplitter->GetScrollBar(SB_HORZ, 0);
    const auto shown = [this, across] {
        return std::vector<bool>{m_pSplitter->GetScrollBar(SB_VERT, 0)->isVisible(),
                                 m_pSplitter->GetScrollBar(SB_VERT, 1)->isVisible(), across->isVisible()};
    };
    const RECT client = m_pOriginal->GetClientRect();
    const QRect acrossPlace = across->geometry();
    ASSERT_EQ(shown(), (std::vector<bool>{true, true, true}));  // 2000 x 3000 scrolls both ways in both panes

    struct Case {
        SIZE original;
        SIZE added;
        std::vector<bool> shown;  // the upper row's bar, the lower row's, the shared one
    };
    const Case cases[] = {
        {{100, 100}, {2000, 3000}, {false, true, true}},
        {{100, 100}, {100, 100}, {false, false, false}},
        {{2000, 100}, {100, 100}, {false, false, true}},  // one pane scrolling across keeps the shared bar
        {{100, 3000}, {100, 100}, {true, false, false}},
        {{2000, 3000}, {2000, 3000}, {true, true, true}},
    };
    for (const Case& c : cases) {
        m_pOriginal->SetScrollSizes(MM_TEXT, c.original);
        added->SetScrollSizes(MM_TEXT, c.added);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), c.shown) << c.original.cx << "x" << c.original.cy << " " << c.added.cx << "x" << c.added.cy;
        // A hidden bar keeps its room: the panes keep their size.
        EXPECT_EQ(m_pOriginal->GetClientRect(), client);
        EXPECT_EQ(added->GetClientRect().right, client.right);
        EXPECT_EQ(across->geometry(), acrossPlace);
    }
}

}  // namespace
}  // namespace lyr::test
