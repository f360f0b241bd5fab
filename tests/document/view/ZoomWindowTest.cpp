// The Zoom Window over a score window: what it shows around the point it
// magnifies, from the engraved page or from the page's scan.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "document/zoom/ZoomWnd.h"
#include "document/zoom/ZoomWndRows.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

class ZoomWindowTest : public test::TwoPartScoreFixture {
protected:
    void SetUp() override {
        test::TwoPartScoreFixture::SetUp();
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        view->OnCommand(viewcmd::kZoomFirst + 6);  // 25 %
        QCoreApplication::processEvents();
        // The first point of the view's pixels that has ink, as a point of the page.
        const QImage shot = Shot(view);
        const POINT scroll = view->GetPixelScrollPos();
        for (int y = 0; y < shot.height() && !found; ++y) {
            for (int x = 0; x < shot.width() && !found; ++x) {
                if (qGray(shot.pixel(x, y)) >= 80) continue;
                found = true;
                ink = view->Zoom().UnscalePoint(x + scroll.x, y + scroll.y);
            }
        }
    }
    void TearDown() override {
        TheZoomWnd().Hide();
        TheZoomWnd().SetFlags(zoomflag::kDefault);
        test::TwoPartScoreFixture::TearDown();
    }

    // The Zoom Window's pixels around its centre while it magnifies `page`.
    QImage Magnified(POINT page) {
        CZoomWnd& zoom = TheZoomWnd();
        zoom.UpdateAt(&page, 1, false);
        const QImage pixels = zoom.Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint centre(pixels.width() / 2, pixels.height() / 2);
        return pixels.copy(QRect(centre - QPoint(4, 4), QSize(9, 9)));
    }
    static bool HasInk(const QImage& pixels) {
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                if (qGray(pixels.pixel(x, y)) < 80) return true;
            }
        }
        return false;
    }

    CEMFView* view = nullptr;
    bool found = false;
    POINT ink{};
};

TEST_F(ZoomWindowTest, TheMagnifierShowsTheEngravedPageWhereTheViewHasInk) {
    ASSERT_TRUE(found);
    // "VOV", and "TIFF" on a page that has no scan: the engraved page either way.
    for (const UINT source : {zoomcmd::kScore, zoomcmd::kImage}) {
        view->OnCommand(source);
        ASSERT_TRUE(TheZoomWnd().IsVisible()) << source;
        for (const UINT factor : {zoomcmd::kNormal, zoomcmd::k3x}) {
            view->OnCommand(factor);
            EXPECT_TRUE(HasInk(Magnified(ink))) << source << " " << factor;
            // The page's top-left corner is paper.
            const QImage paper = Magnified(POINT{8, 8});
            EXPECT_FALSE(HasInk(paper)) << source << " " << factor;
            EXPECT_EQ(paper.pixel(4, 4), test::kTestPageRgb) << source << " " << factor;
        }
        view->OnCommand(zoomcmd::kNone);
    }
}

}  // namespace
}  // namespace lyr
