#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QScreen>

#include "document/ScoreToolDialogs.h"
#include "document/UpdateHintRect.h"
#include "document/view/StatusPanes.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/StatusBar.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

class ScoreDrawingTest : public test::TwoPartScoreFixture {};

using test::kTestPageRgb;
using test::kWorkspaceRgb;

using test::PaintRecorder;
using test::Shown;

TEST_F(ScoreDrawingTest, EveryLayoutPutsPagesOnTheirPlacesWithTheWorkspaceBetween) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    const SIZE page = PageSize(view);
    const ZoomRatio zoom = view->Zoom();
    const int pw = zoom.Scale(page.cx);
    const int ph = zoom.Scale(page.cy);
    const int half = zoom.Scale(100);

    // One page: the page from the corner, the workspace beside it.
    QImage shot = Shot(view);
    ASSERT_GT(shot.width(), pw + 10);
    EXPECT_EQ(shot.pixel(pw / 2, 2), kTestPageRgb);
    EXPECT_EQ(shot.pixel(pw + 5, ph / 2), kWorkspaceRgb);

    struct Layout {
        const char* name;
        bool across;
    };
    for (const Layout& layout : {Layout{"pages down", false}, Layout{"pages across", true}}) {
        SCOPED_TRACE(layout.name);
        if (layout.across) {
            view->SetPagesAcross();
        } else {
            view->SetPagesDown();
        }
        // Along the stacking: the page length plus the margin, half of it before the first page.
        const int length = layout.across ? pw : ph;
        const int extent = zoom.Scale((layout.across ? page.cx : page.cy) + 200);
        // The change scrolled to the current page's top; the probes start at the first page.
        view->ScrollToPixel(0, 0);
        shot = Shot(view);
        // Across: the first line inside page 0 finds its side.
        const int side = FirstNonWorkspace(shot, half + 3, !layout.across);
        ASSERT_GE(side, 0);
        const auto at = [&](int along, int across) {
            return layout.across ? shot.pixel(along, across) : shot.pixel(across, along);
        };
        const int middle = side + (layout.across ? ph : pw) / 2;
        EXPECT_EQ(at(half / 2, middle), kWorkspaceRgb) << "before the first page";
        EXPECT_EQ(at(half + 3, middle), kTestPageRgb) << "the top of page 1";
        EXPECT_EQ(at(half + length + half / 2 + 2, middle), kWorkspaceRgb) << "between the pages";
        ASSERT_LT(extent + half + 3, layout.across ? shot.width() : shot.height());
        EXPECT_EQ(at(extent + half + 3, middle), kTestPageRgb) << "the top of page 2";
        EXPECT_NE(at(extent + half + 3, side - 4), kTestPageRgb) << "beside page 2";
    }
}

TEST_F(ScoreDrawingTest, ARepaintThroughTheMemoryBitmapKeepsTheWorkspaceBesideThePage) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    const SIZE page = PageSize(view);
    const int pw = view->Zoom().Scale(page.cx);
    const int ph = view->Zoom().Scale(page.cy);
    // An area that reaches past the page's right edge, repainted after an edit.
    const RECT across{page.cx - 400, 100, page.cx + 400, 500};
    UpdateHintRect hint(&across, 1, 0);
    view->OnUpdate(nullptr, 1, &hint);
    ASSERT_NE(view->UpdateFlags() & 1, 0u);
    const QImage shot = Shot(view);
    ASSERT_GT(shot.width(), pw + 10);
    const int y = view->Zoom().Scale(300);
    ASSERT_LT(y, ph);
    EXPECT_EQ(shot.pixel(pw + 5, y), kWorkspaceRgb) << "beside the page";
    EXPECT_EQ(shot.pixel(pw - 5, y), kTestPageRgb) << "on the page";
}

TEST_F(ScoreDrawingTest, ThePageGapGivesAFrameAndAShadowOrAFrameOrNothing) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    view->SetPagesDown();
    const SIZE page = PageSize(view);
    const ZoomRatio zoom = view->Zoom();
    const int pw = zoom.Scale(page.cx);
    const int half = zoom.Scale(100);
    const int y = half + zoom.Scale(page.cy) / 2;
    const QRgb black = qRgb(0, 0, 0);
    struct Case {
        int gap;
        QRgb outline;  // just right of the page
        QRgb shadow;   // one further
        QRgb beyond;   // three further
    };
    for (const Case& c : {Case{3, black, black, kWorkspaceRgb}, Case{1, black, kWorkspaceRgb, kWorkspaceRgb},
                          Case{0, kWorkspaceRgb, kWorkspaceRgb, kWorkspaceRgb}}) {
        SCOPED_TRACE(c.gap);
        view->SetPageGap(c.gap);
        view->OnUpdate(nullptr, 0, nullptr);
        const QImage shot = Shot(view);
        const int left = FirstNonWorkspace(shot, half + 3, true);
        ASSERT_GE(left, 0);
        EXPECT_EQ(shot.pixel(left + pw, y), c.outline);
        EXPECT_EQ(shot.pixel(left + pw + 1, y), c.shadow);
        EXPECT_EQ(shot.pixel(left + pw + 3, y), c.beyond);
    }
}

TEST_F(ScoreDrawingTest, TheBackBufferHasTheWindowsSizeAndIsKeptByEveryPaint) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    view->SetZoom(8, nullptr, nullptr);  // 50 %
    view->SetPagesDown();
    view->viewport()->repaint();
    const auto client = [view] { return QSize(view->viewport()->width(), view->viewport()->height()); };
    const auto bufferSize = [view] { return QSize(view->BackBuffer().GetBitmap()->Width(), view->BackBuffer().GetBitmap()->Height()); };
    // Made once the turn of the event loop that sized the window is over.
    ASSERT_TRUE(test::WaitFor([view] { return view->BackBuffer().GetBitmap() != nullptr; }));
    EXPECT_EQ(bufferSize(), client());
    const Bitmap* buffer = view->BackBuffer().GetBitmap();
    for (const int y : {0, 37, 400, 90}) {
        view->ScrollToPixel(0, y);
        view->viewport()->repaint();
        EXPECT_EQ(view->BackBuffer().GetBitmap(), buffer) << "a paint made a bitmap of its own";
    }
    // A smaller window: the same buffer, at the new size before any paint.
    FrameOf(view)->GetSubWindow()->resize(640, 500);
    ASSERT_LT(client().height(), 500);
    EXPECT_TRUE(test::WaitFor([&] { return bufferSize() == client(); }));
    EXPECT_EQ(view->BackBuffer().GetBitmap(), buffer);
}

TEST_F(ScoreDrawingTest, OpeningAWindowWritesItsBackBufferOnceAtTheSizeItEndsWith) {
    // Opened, the sub-window has a first size; it takes its own in the same
    // turn of the event loop.
    auto* doc = dynamic_cast<CEMFDoc*>(score->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CEMFView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    const QSize first = view->viewport()->size();
    ASSERT_FALSE(first.isEmpty());
    FrameOf(view)->GetSubWindow()->resize(first.width() / 2 + 300, first.height() / 2 + 200);
    ASSERT_NE(view->viewport()->size(), first);
    EXPECT_EQ(view->BackBuffer().GetBitmap(), nullptr) << "a buffer was written before the window had its size";
    const auto bufferSize = [view] { return QSize(view->BackBuffer().GetBitmap()->Width(), view->BackBuffer().GetBitmap()->Height()); };
    ASSERT_TRUE(test::WaitFor([view] { return view->BackBuffer().GetBitmap() != nullptr; }));
    EXPECT_EQ(bufferSize(), view->viewport()->size());

    // A paint through the buffer before the turn ends makes it itself at the
    // new size, and it is kept.
    view->SetPagesDown();
    FrameOf(view)->GetSubWindow()->resize(first.width() / 2 + 200, first.height() / 2 + 300);
    const QSize client = view->viewport()->size();
    view->viewport()->repaint();  // the whole window: straight into it
    view->viewport()->repaint(0, 0, 40, 40);
    ASSERT_NE(view->BackBuffer().GetBitmap(), nullptr);
    EXPECT_EQ(bufferSize(), client);
    const Bitmap* made = view->BackBuffer().GetBitmap();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->BackBuffer().GetBitmap(), made);
    EXPECT_EQ(bufferSize(), client);
}

TEST_F(ScoreDrawingTest, PartialRepaintsShowWhatAWholeRepaintShows) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    view->SetZoom(8, nullptr, nullptr);  // 50 %
    // A whole repaint of the stacked layouts draws straight into the window, a
    // strip through the back buffer: the pixels are the same.
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "pages across" : "pages down");
        if (across) {
            view->SetPagesAcross();
        } else {
            view->SetPagesDown();
        }
        view->ScrollToPixel(0, 0);
        view->viewport()->repaint();
        // Small scrolls repaint strips; the rest of the window is moved.
        for (const POINT step : {POINT{0, 23}, POINT{0, 61}, POINT{17, 0}, POINT{0, 150}, POINT{5, 9}, POINT{-12, -40}}) {
            const POINT at = view->GetPixelScrollPos();
            view->ScrollToPixel(at.x + step.x, at.y + step.y);
            QCoreApplication::processEvents();
            const QImage partial = Shown(view);
            view->viewport()->repaint();
            const QImage whole = Shown(view);
            ASSERT_FALSE(whole.isNull());
            EXPECT_TRUE(partial == whole) << "scrolled to " << view->GetPixelScrollPos().x << "," << view->GetPixelScrollPos().y;
        }
    }
}

// Qt leaves the window's pixels to the view's paint (it does not fill the
// background first): every paint covers its whole area, in every layout, at
// a zoom that shows the workspace beside the pages and one that does not.
TEST_F(ScoreDrawingTest, EveryPaintCoversTheWholeWindow) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    constexpr QRgb kUnpainted = qRgb(1, 254, 3);
    const auto unpainted = [view] {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        image.fill(kUnpainted);
        view->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kUnpainted;
        }
        return count;
    };
    struct Layout {
        const char* name;
        void (*set)(CEMFView*);
    };
    // In this order: the view opens showing one page.
    const Layout layouts[] = {
        {"one page", [](CEMFView*) {}},
        {"pages down", [](CEMFView* v) { v->SetPagesDown(); }},
        {"pages across", [](CEMFView* v) { v->SetPagesAcross(); }},
    };
    for (const Layout& layout : layouts) {
        for (const int zoom : {5, 9, 12}) {
            SCOPED_TRACE(std::string(layout.name) + ", zoom index " + std::to_string(zoom));
            view->SetZoom(zoom, nullptr, nullptr);
            layout.set(view);
            EXPECT_EQ(unpainted(), 0);
        }
    }
    app->m_nAppFlags = appflag::kFromRecognition;
    EXPECT_EQ(unpainted(), 0) << "a score being built";
    app->m_nAppFlags = 0;
}

TEST_F(ScoreDrawingTest, AScoreBeingBuiltShowsOnlyTheWorkspace) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    for (const std::uint32_t source : {appflag::kFromRecognition, appflag::kFromMidi, appflag::kFromNiff}) {
        SCOPED_TRACE(source);
        app->m_nAppFlags = source;
        const QImage shot = Shot(view);
        EXPECT_EQ(shot.pixel(20, 20), kWorkspaceRgb);
        EXPECT_EQ(shot.pixel(shot.width() / 3, shot.height() / 3), kWorkspaceRgb);
        app->m_nAppFlags = 0;
    }
    EXPECT_EQ(Shot(view).pixel(20, 20), kTestPageRgb);
}

TEST_F(ScoreDrawingTest, UpdateHintsRepaintWhatTheyName) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    view->SetZoom(8, nullptr, nullptr);  // 50 %
    view->ScrollToPixel(0, 0);
    QCoreApplication::processEvents();
    PaintRecorder recorder(view->viewport());
    const auto repainted = [&] {
        recorder.areas.clear();
        test::WaitFor([&] { return !recorder.areas.empty(); }, 500);
        QCoreApplication::processEvents();
        QRect all;
        for (const QRect& r : recorder.areas) all |= r;
        return all;
    };
    repainted();

    // 1 with a rectangle: that rectangle only, at the zoom.
    const RECT part{100, 60, 300, 200};
    UpdateHintRect hint(&part, 1, 0);
    view->OnUpdate(nullptr, 1, &hint);
    EXPECT_NE(view->UpdateFlags() & 1, 0u);  // the next paint goes through the memory bitmap
    EXPECT_EQ(repainted(), QRect(QPoint(50, 30), QPoint(149, 99)));
    EXPECT_EQ(view->UpdateFlags() & 1, 0u);

    // 1 with an empty rectangle: the whole view.
    UpdateHintRect empty(nullptr, 1, 0);
    view->OnUpdate(nullptr, 1, &empty);
    EXPECT_EQ(repainted(), view->viewport()->rect());

    // 2: the pane query.
    PaneQuery query;
    view->OnUpdate(nullptr, kHintCollectPanes, &query);
    EXPECT_EQ(query.panes[static_cast<std::size_t>(view->CursorRow())], view);

    // 3: the controllers only, once.
    view->OnUpdate(nullptr, 3, nullptr);
    EXPECT_NE(app->m_nAppFlags & 0x40, 0u);
    EXPECT_EQ(repainted(), view->viewport()->rect());
    EXPECT_EQ(app->m_nAppFlags & 0x40, 0u);

    // 0: the scroll sizes follow the page; part, page and zoom in the status panes.
    auto* bar = new CStatusBar;
    ASSERT_TRUE(bar->Create(mainFrame));
    bar->SetIndicators({{0, ""}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}});
    view->SetZoom(6, nullptr, nullptr);  // 25 %
    view->SetContentSize(SIZE{10, 10});
    view->OnUpdate(nullptr, 0, nullptr);
    const SIZE page = PageSize(view);
    EXPECT_EQ(view->ContentSize().cx, page.cx);
    EXPECT_EQ(view->ContentSize().cy, page.cy);
    EXPECT_EQ(view->GetContentPixelSize().y, view->Zoom().Scale(page.cy));
    EXPECT_EQ(bar->GetPaneText(1), "Part 1 / 2");
    EXPECT_EQ(bar->GetPaneText(2), "Page 1 / 2");
    EXPECT_EQ(bar->GetPaneText(4), SizeStatusText(page.cx, page.cy));
    EXPECT_EQ(bar->GetPaneText(5), "25%");
}

TEST_F(ScoreDrawingTest, StatusTextsCountFromOneAndShowSizesUnsigned) {
    EXPECT_EQ(PartStatusText(1, 2), "Part 1 / 2");
    EXPECT_EQ(PageStatusText(3, 7), "Page 3 / 7");
    EXPECT_EQ(PointStatusText(-4, 12), "-4,12");
    EXPECT_EQ(SizeStatusText(-2480, 3508), "2480\xC3\x97" "3508");
    EXPECT_EQ(ZoomStatusText(400), "400%");
}

TEST_F(ScoreDrawingTest, NextPageCrossesScorePartsAndPreviousPageDoesNot) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    CEMFEditScore& score = *view->ScoreDocument()->GetScore();
    const int row = view->CursorRow();
    view->OnNextPage();
    EXPECT_EQ(score.GetCurPart(row), 0);
    EXPECT_EQ(score.GetCurPage(row), 1);
    view->OnNextPage();
    EXPECT_EQ(score.GetCurPart(row), 1);
    EXPECT_EQ(score.GetCurPage(row), 0);
    EXPECT_EQ(score.GetCurPart(0), 1);  // the editing cursor went along, to the first staff
    EXPECT_EQ(score.GetCurStaff(0), 0);
    // The first page of a score part: Previous Page stays, and its item says so.
    const auto enabled = [view](UINT id) {
        CCmdUI ui(id);
        view->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.Enabled().value_or(false);
    };
    EXPECT_FALSE(enabled(viewcmd::kPreviousPage));
    EXPECT_TRUE(enabled(viewcmd::kNextPage));
    view->OnPreviousPage();
    EXPECT_EQ(score.GetCurPart(row), 1);
    EXPECT_EQ(score.GetCurPage(row), 0);
    // The last page of the last part: Next Page stays.
    view->OnNextPage();
    view->OnNextPage();
    EXPECT_EQ(score.GetCurPart(row), 1);
    EXPECT_EQ(score.GetCurPage(row), 1);
    EXPECT_TRUE(enabled(viewcmd::kPreviousPage));
    EXPECT_FALSE(enabled(viewcmd::kNextPage));
}

TEST_F(ScoreDrawingTest, PreviousPageShowsTheBottomOfThePageOrWithShiftItsTop) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    view->SetZoom(9, nullptr, nullptr);  // 100 %: the page is taller than the window
    view->OnNextPage();
    ASSERT_TRUE(view->IsScrollBarEnabled(SB_VERT));
    view->PreviousPage(false);
    EXPECT_EQ(view->ScoreDocument()->GetScore()->GetCurPage(view->CursorRow()), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetScrollLimit(SB_VERT));
    view->OnNextPage();
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
    view->PreviousPage(true);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
}

// Go To's dialog: the location and number given, the values shown kept.
class GoToDialog : public ScoreToolDialogs {
public:
    bool Has(Kind dialog) const override { return dialog == Kind::GoTo; }
    bool GoTo(GoToChoices& choices) override {
        shown = choices;
        choices.location = location;
        choices.number = number;
        return true;
    }
    int location = 0;
    int number = 1;
    GoToChoices shown;
};

TEST_F(ScoreDrawingTest, GoToFindsTheScorePartOrPageAndTheCursorFollows) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    GoToDialog dialog;
    ScopedHook<ScoreToolDialogs> guard{ScoreToolDialogsSlot(), &dialog};
    CEMFEditScore& score = *view->ScoreDocument()->GetScore();
    const int row = view->CursorRow();
    struct Case {
        const char* name;
        int location, number, part, page;
    };
    for (const Case& c : {Case{"score part 2", 0, 2, 1, 0}, Case{"page 2 of it", 1, 2, 1, 1}, Case{"score part 1", 0, 1, 0, 0},
                          Case{"a page past the end stays", 1, 9, 0, 0}}) {
        SCOPED_TRACE(c.name);
        dialog.location = c.location;
        dialog.number = c.number;
        view->OnCommand(viewcmd::kGoTo);
        EXPECT_EQ(score.GetCurPart(row), c.part);
        EXPECT_EQ(score.GetCurPage(row), c.page);
        EXPECT_EQ(score.GetCurPart(0), c.part);
        EXPECT_EQ(score.GetCurPage(0), c.page);
    }
    // The dialog showed where the view was and what there is.
    EXPECT_EQ(dialog.shown.currentPart, 1);
    EXPECT_EQ(dialog.shown.currentPage, 1);
    EXPECT_EQ(dialog.shown.partCount, 2);
    EXPECT_EQ(dialog.shown.pageCount, 2);
    EXPECT_TRUE(dialog.shown.newViewAllowed);
}

}  // namespace
}  // namespace lyr
