// Zooming the score view keeps the part of the page the user looked at in
// the middle of the view, what the view shows always lies where its scroll
// bars say, and nothing drawn for an earlier picture (the ledger lines under
// the mouse) stays on the page after the picture moves.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <functional>

#include "document/view/ViewColours.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "notation/layout/LedgerCursor.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramScoreWindow.h"

namespace lyr::test {
namespace {

constexpr int kPercents[] = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
constexpr int kIndex25 = 6;
constexpr int kIndex50 = 8;
constexpr int kIndex100 = 9;

class ScoreViewZoomTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        // Black notation on a white page.
        ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kPaperColour), 0xFFFFFF);
        ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kInkColour), 0);
        view->Invalidate(true);
    }
    void Zoom(int index) {
        view->OnCommand(viewcmd::kZoomFirst + static_cast<UINT>(index));
        QCoreApplication::processEvents();
        ASSERT_EQ(view->ZoomIndex(), index);
    }

    // The page point (page units) in the middle of what the view shows of
    // the page, on one axis.
    double ShownCentre(int scroll, int client, int content) const {
        const double middle = (scroll + std::min(scroll + client, content)) / 2.0;
        return middle * view->Zoom().den / view->Zoom().num;
    }

    // What is on the screen where the view's client area is.
    QImage OnScreen() const {
        const QPoint corner = view->viewport()->mapTo(view->window(), QPoint(0, 0));
        const QSize size = view->viewport()->size();
        return QGuiApplication::primaryScreen()
            ->grabWindow(view->window()->winId(), corner.x(), corner.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The page drawn from the scroll bars' positions, at the client's size.
    QImage FromScrollBars() const {
        const QSize size = view->viewport()->size();
        QImage page(size, QImage::Format_RGB32);
        QtImageDC dc(&page, view->viewport()->logicalDpiY());
        dc.FillRect(RECT{0, 0, size.width(), size.height()}, BrushDesc{0, PageColour()});
        dc.SetViewportOrg(-view->GetScrollBarCtrl(SB_HORZ)->value(), -view->GetScrollBarCtrl(SB_VERT)->value());
        CEMFDoc* doc = view->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        DrawPage(*doc->GetScore(), view->CursorRow(), &dc, view->Zoom(), false);
        return page;
    }
};

bool Ink(QRgb pixel) { return qGray(pixel) < 128; }

// Pixels inked in one picture and not in the other, inside `box`.
int InkDiffers(const QImage& a, const QImage& b, const QRect& box) {
    int differ = 0;
    const QRect inside = box.intersected(a.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) differ += Ink(a.pixel(x, y)) != Ink(b.pixel(x, y)) ? 1 : 0;
    }
    return differ;
}

TEST_F(ScoreViewZoomTest, ZoomKeepsThePointInTheMiddleOfTheViewAndTheDrawingFollowsTheBars) {
    Zoom(kIndex25);
    for (const int index : {kIndex100, kIndex50, kIndex100, kIndex25}) {
        const int before = kPercents[view->ZoomIndex()];
        const POINT scroll = view->GetPixelScrollPos();
        const POINT content = view->GetContentPixelSize();
        const RECT client = view->GetClientRect();
        const double x = ShownCentre(scroll.x, client.right, content.x);
        const double y = ShownCentre(scroll.y, client.bottom, content.y);
        Zoom(index);
        const int after = kPercents[index];
        SCOPED_TRACE(std::to_string(before) + " % to " + std::to_string(after) + " %");
        // Two pixels at the coarser of the two zooms.
        const double near = 2.0 * 100 / std::min(before, after);
        const POINT nowScroll = view->GetPixelScrollPos();
        const POINT nowContent = view->GetContentPixelSize();
        // An axis on which the whole page fits shows it from its start.
        if (nowContent.x > client.right) {
            EXPECT_NEAR(ShownCentre(nowScroll.x, client.right, nowContent.x), x, near) << "across";
        }
        if (nowContent.y > client.bottom) {
            EXPECT_NEAR(ShownCentre(nowScroll.y, client.bottom, nowContent.y), y, near) << "down";
        }

        // The bars show the view's position, and the drawing is the page at that position.
        EXPECT_EQ(view->GetScrollBarCtrl(SB_HORZ)->value(), view->GetScrollPos(SB_HORZ));
        EXPECT_EQ(view->GetScrollBarCtrl(SB_VERT)->value(), view->GetScrollPos(SB_VERT));
        const QImage shown = OnScreen();
        const QImage expected = FromScrollBars();
        ASSERT_EQ(shown.size(), expected.size());
        int ink = 0, differ = 0;
        for (int py = 0; py < shown.height(); ++py) {
            for (int px = 0; px < shown.width(); ++px) {
                const bool want = Ink(expected.pixel(px, py));
                ink += want ? 1 : 0;
                differ += want != Ink(shown.pixel(px, py)) ? 1 : 0;
            }
        }
        ASSERT_GT(ink, 100) << "the view shows some of the page's notation";
        // Glyphs may be smoothed a little differently on the screen; a drawing
        // moved by a pixel or two differs in most of its lines.
        EXPECT_LT(differ, ink / 10) << "of " << ink << " inked pixels";
    }
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

class LedgerCursorTest : public ScoreViewZoomTest {
protected:
    // Two line spacings above the middle of a staff: two ledger lines.
    static POINT Above(const RECT& staff) {
        return POINT{(staff.left + staff.right) / 2, staff.top - (staff.bottom - staff.top) / 2};
    }
    QPoint Client(POINT page) const {
        const POINT scroll = view->GetPixelScrollPos();
        return QPoint(view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y);
    }
    void Hover(POINT page) {
        const QPoint at = Client(page);
        view->OnMouseMove(0, POINT{at.x(), at.y()});
        QCoreApplication::processEvents();
    }
    // Where the lines above the point lie on the screen now.
    QRect LinesBox(POINT page, const RECT& staff) const {
        const int spacing = view->Zoom().Scale((staff.bottom - staff.top) / 4);
        const QPoint at = Client(page);
        const int top = Client(POINT{staff.left, staff.top}).y();
        return QRect(at.x() - spacing - 2, top - 2 * spacing - 3, 2 * spacing + 4, spacing + 6);
    }
};

TEST_F(LedgerCursorTest, TheLinesUnderTheMouseGoWhenThePictureMovesOrTheMouseLeaves) {
    const RECT first = FirstPageStaffRect(*view->ScoreDocument(), 0);
    const struct {
        const char* name;
        std::function<void()> then;
    } cases[] = {
        {"a zoom", [this] { Zoom(kIndex100); }},
        {"a scroll", [this] { view->OnScroll(MAKEWORD(SB_NONE, SB_LINEDOWN), 0); }},
        {"the mouse leaving the view",
         [this] {
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(view->viewport(), &leave);
         }},
    };
    // The note tool in Insert mode draws them (a new score's view checks the quarter note).
    ASSERT_EQ(PaletteManager().GetCurrentPaletteTool(), tool::kQuarterNote);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom(kIndex50);
        view->ScrollToPixel(view->Zoom().Scale(first.left), view->Zoom().Scale(first.top) - 60);
        // Each case from a view without feedback; the first move makes the
        // staff under the mouse the active one, the lines follow it.
        FeedbackOverlay::Of(view->viewport()).Clear();
        DrawLedgerLineCursor(nullptr, nullptr, nullptr, 0, 0);
        Hover(Above(first));
        Hover(Above(first));
        const QRect firstLines = LinesBox(Above(first), first);
        ASSERT_TRUE(view->viewport()->rect().contains(firstLines));
        ASSERT_GT(InkDiffers(OnScreen(), FromScrollBars(), firstLines), 10) << "the lines show under the mouse";
        c.then();
        QCoreApplication::processEvents();
        const QImage shown = OnScreen();
        const QImage expected = FromScrollBars();
        EXPECT_LE(InkDiffers(shown, expected, firstLines), 2) << "where the lines were";
    }
}

}  // namespace
}  // namespace lyr::test
