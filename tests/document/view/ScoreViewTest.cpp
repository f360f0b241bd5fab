/*
 * Each test here drives a real score window, created through the score template, and reads the
 * result back from the view, its document or its widgets. All but the last start from
 * OpenNewScore, which can return null, so the pointer is asserted before use. Zoom, scroll sizes
 * and page offsets are set through the view and compared with values worked out in the test. Where
 * a check depends on layout, the Qt events are processed between the zoom change and the check.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>

#include "document/view/WindowChecks.h"
#include "imaging/ui/ImageSettings.h"
#include "notation/layout/ScoreEditState.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/StatusBar.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr {
namespace {

class ScoreViewTest : public test::ScoreWindowFixture {};

// A stored byte of 200 ends at index 11, which is 400/100. The shared byte is restored before the
// first ASSERT: a failing ASSERT leaves the test body at once, and later tests would otherwise
// open with 200. The checks then read what the view took while opening.
TEST_F(ScoreViewTest, TheZoomComesFromTheStoredIndexKeptInTheTable) {
    ImageViewBytes settings = ImageViewSettingsBytes();
    const std::uint8_t saved = settings[imagesettings::kZoomIndex];
    settings[imagesettings::kZoomIndex] = 200;
    CEMFView* view = OpenNewScore();
    settings[imagesettings::kZoomIndex] = saved;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ZoomIndex(), 11);
    EXPECT_EQ(view->Zoom().num, 400);
    EXPECT_EQ(view->Zoom().den, 100);
}

TEST_F(ScoreViewTest, PageButtonsSitUnderTheVerticalScrollBar) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    QWidget* buttons = view->PageButtons();
    ASSERT_TRUE(buttons->isVisible());
    const QRect bar = view->verticalScrollBar()->geometry();
    // The buttons are mapped into the view's coordinates, since their own position is relative to
    // their parent.
    const QRect box(buttons->mapTo(view, QPoint(0, 0)), buttons->size());
    EXPECT_GE(box.top(), bar.bottom());
    EXPECT_EQ(box.width(), bar.width());
    // Three shown buttons, each as high as the bar is wide: a bar 16 pixels wide gives a box of 16
    // by 48. The loop below confirms that the last two of the five are hidden.
    EXPECT_EQ(box.height(), 3 * bar.width());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view->PageButton(i)->isVisibleTo(buttons), i < 3) << i;
}

TEST_F(ScoreViewTest, APageThatFitsHidesTheBarButLeavesTheButtonsWhereTheyWere) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    QWidget* buttons = view->PageButtons();
    QScrollBar* bar = view->verticalScrollBar();
    // Evaluated anew at each call, so it gives the place after the latest layout, while `place`
    // below keeps the one from 100 %.
    const auto box = [view, buttons] { return QRect(buttons->mapTo(view, QPoint(0, 0)), buttons->size()); };
    view->SetZoom(9, nullptr, nullptr);  // 100 %: the page is taller than the window
    QCoreApplication::processEvents();
    ASSERT_GT(view->GetContentPixelSize().y, view->viewport()->height());
    ASSERT_TRUE(bar->isVisible());
    const QRect place = box();
    const QSize viewport = view->viewport()->size();

    view->SetZoom(0, nullptr, nullptr);  // 8 %: the whole page fits
    QCoreApplication::processEvents();
    ASSERT_LE(view->GetContentPixelSize().y, view->viewport()->height());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(buttons->isVisible());
    EXPECT_EQ(box(), place);
    // Hiding the bar must not hand its width to the viewport: an unchanged size means the strip
    // stays reserved for the buttons.
    EXPECT_EQ(view->viewport()->size(), viewport);

    view->SetZoom(9, nullptr, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(box(), place);
}

TEST_F(ScoreViewTest, ScaledScrollingReachesEveryPixelOfALargePage) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    const RECT client = view->GetClientRect();
    const int width = client.right - client.left;
    // 25,000 page units at 400 %: 100,000 pixels.
    ImageViewBytes settings = ImageViewSettingsBytes();
    ASSERT_EQ(view->Zoom().num, kScoreZoomPercents[static_cast<std::size_t>(ZoomIndexFromByte(settings[1]))]);
    // Chosen so that the content is 100,000 pixels wide: 10,000,000 / 400 = 25,000 units. The zoom
    // has to divide evenly; at 300 % the result would be 33,333 units and 99,999 pixels, and the
    // assertion on content.x would stop the test.
    const int units = 100000 * 100 / view->Zoom().num;
    view->SetContentSize(SIZE{units, 3000});
    const POINT content = view->SetScaledScrollSizes(units, 3000);
    ASSERT_EQ(content.x, 100000);
    // One scroll position stands for scaleX pixels, which keeps positions within 32,767. With a
    // client width of 700, 101,400 / 32,767 is 3, plus 1 makes 4.
    EXPECT_EQ(view->Scroll().scaleX, (100000 + 2 * width) / 32767 + 1);
    const int scale = view->Scroll().scaleX;
    ASSERT_GT(scale, 1);

    // A 10-pixel line: 10 / scale positions and the rest as the remainder.
    ASSERT_TRUE(view->ScrollByPixels(10, 0, true, false));
    // At scale 4, 10 pixels become position 2 with remainder 2, and 2 * 4 + 2 gives the 10 pixels
    // back.
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 10 / scale);
    EXPECT_EQ(view->Scroll().subX, 10 % scale);
    EXPECT_EQ(view->GetPixelScrollPos().x, 10);

    // The thumb at the end: the last column at the right edge.
    const int limit = view->GetScrollLimit(SB_HORZ);
    // The low byte carries the horizontal scroll code and the high byte the vertical one, so
    // SB_NONE leaves the vertical axis alone.
    view->OnScroll(MAKEWORD(SB_THUMBTRACK, SB_NONE), static_cast<UINT>(limit));
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), limit);
    // Whole positions alone land on multiples of the scale. The remainder at its maximum is what
    // brings the last column exactly to the right edge.
    EXPECT_EQ(view->Scroll().subX, view->Scroll().maxSubX);
    EXPECT_EQ(view->GetPixelScrollPos().x, 100000 - width);
    EXPECT_EQ(view->GetContentPixelSize().x, 100000);
    // The scroll runs first and the position is read after it. The call may report either result
    // at the end, as long as a reported scroll has not moved past the last column.
    EXPECT_FALSE(view->ScrollByPixels(1, 0, true, false) && view->GetPixelScrollPos().x != 100000 - width);

    // SB_TOP: back to position 0 with no remainder.
    view->OnScroll(MAKEWORD(SB_TOP, SB_NONE), 0);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 0);
    EXPECT_EQ(view->Scroll().subX, 0);
}

TEST_F(ScoreViewTest, CenteringWithAZeroDenominatorLeavesTheAxis) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    const int units = 100000 * 100 / view->Zoom().num;
    view->SetContentSize(SIZE{units, units});
    view->SetScaledScrollSizes(units, units);
    // Both axes start away from 0, so an x axis that was reset instead of left alone would show.
    view->ScrollToPixel(500, 700);
    const POINT before = view->GetPixelScrollPos();
    // The arguments come in x, y pairs: box size, divisor, origin. The x divisor is 0; for y,
    // 100,000 * 550 / 1,000 = 55,000, less 50, gives 54,950.
    view->CenterOn(100, 100, 0, 1000, 0, 500, nullptr);
    EXPECT_EQ(view->GetPixelScrollPos().x, before.x);
    // The other axis: the box's centre (500 + 100 / 2 of 1,000) scaled to the content, less half the box.
    EXPECT_EQ(view->GetPixelScrollPos().y, 100000 * 550 / 1000 - 50);
}

TEST_F(ScoreViewTest, TheActiveStaffFollowsThePoint) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFDoc* doc = view->ScoreDocument();
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    const int row = view->CursorRow();
    ASSERT_GE(score.GetStaffCount(row), 2);
    // Row 0 holds the active staff, while `row` is the view's own cursor. Row 0 is set to system
    // 0, staff 0 as the starting point for the activation checks.
    score.SyncRow(0, row, 64);
    score.SeekSystem(0, 0);
    score.SeekStaff(0, 0);
    RECT first{}, second{};
    // Measuring moves the view's row and leaves it on staff 1, while row 0 stays on staff 0. The
    // first ActivateStaffAt below therefore shows that row 0 decides which staff is active.
    score.SeekSystem(row, 0);
    score.SeekStaff(row, 0);
    score.GetStaffRect(row, &first);
    score.SeekStaff(row, 1);
    score.GetStaffRect(row, &second);
    const int h = first.bottom - first.top;
    ASSERT_GT(h, 0);

    RECT area{};
    // The staff under the point is already the active one.
    EXPECT_EQ(view->ActivateStaffAt(first.left + 5, first.top + 2, &area), 0);
    // Another staff: both areas, from the top of the page (system 0, staff 0 was active).
    ASSERT_EQ(view->ActivateStaffAt(second.left + 5, second.top + 2, &area), 1);
    EXPECT_EQ(score.GetCurStaff(0), 1);
    // The area reaches two staff heights beyond the staves: with h = 40 its top is -80.
    EXPECT_EQ(area.top, -2 * h);
    EXPECT_LE(area.left, std::min(first.left, second.left) - 2 * h);
    EXPECT_GE(area.bottom, second.bottom + 2 * h);
    EXPECT_EQ(score.GetCurStaff(row), 1);  // the view row follows the active staff
    // A point on no staff changes nothing.
    EXPECT_EQ(view->ActivateStaffAt(-5000, -5000, &area), 0);
    EXPECT_EQ(score.GetCurStaff(0), 1);
}

TEST_F(ScoreViewTest, ThePageWalkEndsAfterTheLastPage) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    AddPage(*view->ScoreDocument());
    view->SetTrueScrollMode(1);
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    ASSERT_EQ(view->WalkPages(0, 0, &offset, &extent, &centre, &thickness), 1);
    EXPECT_EQ(offset, 0);
    EXPECT_GT(extent, 0);
    // Saved because each successful walk overwrites `extent`; this is also the offset expected for
    // the second page.
    const int first = extent;
    ASSERT_EQ(view->WalkPages(0, first + 1, &offset, &extent, &centre, &thickness), 1);
    EXPECT_EQ(offset, first);
    // With -1 as the first argument the second is a page index, not a position. This call also
    // leaves the second page's extent for the next line, which looks 10 past the end of both
    // pages; index 5 fails in the same way with two pages.
    EXPECT_EQ(view->WalkPages(-1, 1, &offset, &extent, &centre, &thickness), 1);
    EXPECT_EQ(view->WalkPages(0, first + extent + 10, &offset, &extent, &centre, &thickness), 0);
    EXPECT_EQ(view->WalkPages(-1, 5, &offset, &extent, &centre, &thickness), 0);
}

TEST_F(ScoreViewTest, TheMemoryDcKeepsItsBitmapWhileTheSizeStays) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    QImage screen(10, 10, QImage::Format_RGB32);
    QtImageDC dc(&screen);
    DeviceContext* memory = view->BackBuffer().MemoryDC(&dc, 40, 30);
    ASSERT_NE(memory, nullptr);
    const Bitmap* first = view->BackBuffer().GetBitmap();
    EXPECT_EQ(view->BackBuffer().MemoryDC(&dc, 40, 30), memory);
    EXPECT_EQ(view->BackBuffer().GetBitmap(), first);
    EXPECT_EQ(view->BackBuffer().MemoryDC(&dc, 50, 30), memory);  // the DC stays, the bitmap follows the size
    EXPECT_EQ(view->BackBuffer().GetBitmap()->Width(), 50);
    // Painting at another resolution: a DC of that resolution, the same bitmap.
    const Bitmap* kept = view->BackBuffer().GetBitmap();
    QtImageDC sharp(&screen, 192);
    DeviceContext* again = view->BackBuffer().MemoryDC(&sharp, 50, 30);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LogPixelsY(), 192);
    EXPECT_EQ(view->BackBuffer().GetBitmap(), kept);
    view->BackBuffer().Free();
    EXPECT_EQ(view->BackBuffer().GetBitmap(), nullptr);
}

TEST_F(ScoreViewTest, TheViewHostsTheTextEditorOfItsScore) {
    // The notation layer's editing state, as the program installs it.
    ScopedHook<EditCompanionFactory> companions{EditCompanionSlot(), &NotationEditCompanions()};
    // Opened with the hook already in place, so that the new score has the editing state that
    // EditStateOf looks up.
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFEditScore* score = view->ScoreDocument()->GetScore();
    ScoreEditState* state = EditStateOf(*score);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(score->m_pView, view);
    ASSERT_NE(state->m_textBlock.Host(), nullptr);
    ASSERT_NE(state->m_pMeasuring, nullptr);
    std::unique_ptr<DeviceContext> dc = state->m_pMeasuring->ClientDC();
    ASSERT_NE(dc, nullptr);
    SIZE extent{};
    ASSERT_TRUE(dc->GetTextExtent("Allegro", &extent));
    EXPECT_GT(extent.cx, 0);
    // The caret state can be queried on the concrete host type, so the cast also checks which kind
    // of host the view installed.
    auto* host = dynamic_cast<ViewTextHost*>(state->m_textBlock.Host());
    ASSERT_NE(host, nullptr);
    host->ShowCaret(10, 20, 12);
    EXPECT_TRUE(host->CaretShown());
    host->HideCaret();
    EXPECT_FALSE(host->CaretShown());
    // The view going takes the host away with it.
    app->CloseAllDocuments(true);
}

TEST_F(ScoreViewTest, WindowChecksAndTheStatusPane) {
    EXPECT_EQ(IsWindowShown(nullptr), 0);
    EXPECT_EQ(IsWindowShown(mainFrame), 1);
    auto* bar = new CStatusBar;
    ASSERT_TRUE(bar->Create(mainFrame));
    bar->SetIndicators({{0, ""}, {1, "Part 1 / 1"}, {2, "Page 1 / 1"}, {3, "100,200"}});
    bar->SetPaneText(3, "100,200");
    // Takes no bar as argument, so it has to find the frame's status bar itself. It empties pane 3
    // and must leave pane 2 alone.
    ClearStatusPane();
    EXPECT_EQ(bar->GetPaneText(3), "");
    EXPECT_EQ(bar->GetPaneText(2), "Page 1 / 1");
    bar->hide();
    EXPECT_EQ(IsWindowShown(bar), 0);
}

}  // namespace
}  // namespace lyr
