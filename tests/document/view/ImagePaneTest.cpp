#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "document/EMFSplitter.h"
#include "document/ScoreAppFlags.h"
#include "document/zoom/ZoomWnd.h"
#include "document/zoom/ZoomWndRows.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/ui/ImageSettings.h"
#include "platform/ui/CmdUI.h"
#include "platform/gfx/GdiGeometry.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

using test::kWorkspaceRgb;

// The two-part score with an image file for each of its four pages
// ("p0.tif" .. "p3.tif"), split into the image pane and the notation.
class ImagePaneTest : public test::TwoPartScoreFixture {
protected:
    void OpenSplit() {
        score = OpenTwoByTwo();
        ASSERT_NE(score, nullptr);
        CEMFDoc* doc = score->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = doc->GetScore()->GetData();
        const int row = score->CursorRow();
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(EmfSeekPart(data, row, i / 2), 0);
            ASSERT_NE(EmfSeekPage(data, row, i % 2), 0);
            const std::filesystem::path image = folder / ("p" + std::to_string(i) + ".tif");
            std::ofstream(image) << "image";
            auto field = EmfPageImagePath(data, row);
            std::fill(field.begin(), field.end(), std::uint8_t{0});
            const std::string path = image.string();
            std::copy(path.begin(), path.end(), field.begin());
        }
        EmfSeekPart(data, row, 0);
        EmfSeekPage(data, row, 0);
        QCoreApplication::processEvents();  // the window's own split request, refused without images
        SplitterOf(score)->SendMessage(kSplitAtHeight, 200, 0);
        ASSERT_EQ(SplitterOf(score)->GetRowCount(), 2);
        images = dynamic_cast<CEMFView*>(SplitterOf(score)->GetPane(0, 0));
        ASSERT_NE(images, nullptr);
        ASSERT_TRUE(images->IsImagePaneOfSplit());
        score = dynamic_cast<CEMFView*>(SplitterOf(score)->GetPane(1, 0));
        score->SetPagesDown();
        ASSERT_EQ(images->TrueScrollMode(), 1);
    }

    // Paints the band of page i (0..3) of the stacked pages in the image pane.
    QImage PaintPage(int i) {
        const SIZE page = PageSize(images);
        const int extent = images->Zoom().Scale(page.cy + 200);
        QImage pixels(images->GetContentPixelSize().x, extent, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        {
            QtImageDC dc(&pixels);
            dc.SetViewportOrg(0, -i * extent);
            images->SetPaintRect(RECT{0, i * extent, pixels.width(), (i + 1) * extent});
            images->DrawImagePane(dc);
        }
        return pixels;
    }
    // A point inside the page of a painted band.
    QRgb PagePixel(const QImage& band) const {
        const SIZE page = PageSize(images);
        return band.pixel(band.width() / 2, images->Zoom().Scale(100) + images->Zoom().Scale(page.cy) / 2);
    }
    int Loads(int i) { return pages.loads["p" + std::to_string(i) + ".tif"]; }

    CEMFView* score = nullptr;
    CEMFView* images = nullptr;
};

TEST_F(ImagePaneTest, ThreeSlotsKeepTheLastPagesAndTheFourthReplacesTheLeastRecent) {
    OpenSplit();
    pages.loads.clear();
    for (int i : {0, 1, 0, 1}) PaintPage(i);
    EXPECT_EQ(Loads(0), 1);
    EXPECT_EQ(Loads(1), 1);
    PaintPage(2);
    PaintPage(3);  // page 0 was the least recent
    PaintPage(1);
    EXPECT_EQ(Loads(1), 1);
    EXPECT_EQ(Loads(3), 1);
    PaintPage(0);
    EXPECT_EQ(Loads(0), 2);

    // A new zoom loads again at its size.
    score->SetZoom(1, nullptr, nullptr);
    EXPECT_EQ(images->ZoomIndex(), 1);
    PaintPage(1);
    EXPECT_EQ(Loads(1), 2);
}

TEST_F(ImagePaneTest, APageWithoutItsFileShowsTheWorkspaceBesideItsNeighbours) {
    OpenSplit();
    const QRgb imageBackground = qRgb(0xFF, 0xFF, 0xC0);
    EXPECT_EQ(PagePixel(PaintPage(2)), imageBackground);
    std::filesystem::remove(folder / "p3.tif");
    score->SetZoom(1, nullptr, nullptr);
    EXPECT_EQ(PagePixel(PaintPage(2)), imageBackground);
    EXPECT_EQ(PagePixel(PaintPage(3)), kWorkspaceRgb);
    EXPECT_EQ(PagePixel(PaintPage(1)), imageBackground);
}

TEST_F(ImagePaneTest, AZoomCommandInOnePaneZoomsBothAndIsKeptForTheNextRun) {
    OpenSplit();
    images->OnCommand(viewcmd::kZoomFirst + 8);
    EXPECT_EQ(images->ZoomIndex(), 8);
    EXPECT_EQ(score->ZoomIndex(), 8);
    EXPECT_EQ(score->Zoom().num, 50);
    EXPECT_EQ(ImageViewSettingsBytes()[imagesettings::kZoomIndex], 8);
    for (const auto& slot : images->ImageSlots()) EXPECT_EQ(slot.age, -1);
    const std::unique_ptr<CEMFView> next(new CEMFView);
    EXPECT_EQ(next->ZoomIndex(), 8);
}

TEST_F(ImagePaneTest, TheZoomWindowTakesThePlaceOfTheImagePane) {
    OpenSplit();
    CEMFSplitter* splitter = SplitterOf(score);
    CZoomWnd& zoom = TheZoomWnd();
    ASSERT_TRUE(zoom.Exists());
    score->OnCommand(zoomcmd::kToggle);
    EXPECT_TRUE(zoom.IsVisible());
    EXPECT_EQ(splitter->GetRowCount(), 1);

    // Hidden again: the image pane comes back at half the height.
    auto* view = dynamic_cast<CEMFView*>(splitter->GetPane(0, 0));
    const int height = view->viewport()->height();
    view->OnCommand(zoomcmd::kToggle);
    EXPECT_FALSE(zoom.IsVisible());
    ASSERT_TRUE(test::WaitFor([splitter] { return splitter->GetRowCount() == 2; }));
    int upper = 0, min = 0;
    splitter->GetRowInfo(0, upper, min);
    EXPECT_EQ(upper, height / 2);

    // A factor while hidden is kept without showing the window, and its
    // item shows it; a source shows the window.
    score = dynamic_cast<CEMFView*>(splitter->GetPane(1, 0));
    const auto radio = [this](UINT id) {
        CCmdUI ui(id);
        score->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.Enabled().value_or(false) && ui.Radio().value_or(false);
    };
    score->OnCommand(zoomcmd::k2x);
    EXPECT_FALSE(zoom.IsVisible());
    EXPECT_EQ(zoom.GetMagnification(), 2);
    EXPECT_TRUE(radio(zoomcmd::k2x));
    EXPECT_FALSE(radio(zoomcmd::kNormal));
    EXPECT_TRUE(radio(zoomcmd::kNone));
    EXPECT_FALSE(radio(zoomcmd::kImage)) << "no source is marked while the window is hidden";
    score->OnCommand(zoomcmd::kImage);
    EXPECT_TRUE(zoom.IsVisible());
    EXPECT_TRUE(radio(zoomcmd::kImage));
    EXPECT_FALSE(radio(zoomcmd::kNone));
    EXPECT_EQ(splitter->GetRowCount(), 1);
    score->OnCommand(zoomcmd::kNone);
    EXPECT_FALSE(zoom.IsVisible());
}

TEST_F(ImagePaneTest, TheZoomWindowMagnifiesThePageImageInThePanesColours) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    // A scanned page of 400 x 300 pixels, black in its top-left 100 x 100.
    const std::filesystem::path scan = folder / "scan.tif";
    ImageObject page{};
    ASSERT_EQ(ImgAlloc(&page, 300, 400, kImgBilevel), 0);
    const int stride = ImgGetBytesPerLine(&page);
    std::memset(page.m_pBits, 0, static_cast<std::size_t>(stride) * 300);
    for (int y = 0; y < 100; ++y) std::memset(page.m_pTopRow - y * stride, 0xFF, 100 / 8);
    ASSERT_EQ(ImgSaveTiffG4(scan, &page), 0);
    ImgFreeData(&page);
    CEMFDoc* doc = view->ScoreDocument();
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    auto field = EmfPageImagePath(data, view->CursorRow());
    const std::string path = scan.string();
    std::copy(path.begin(), path.end(), field.begin());
    EmfSetPageFlags(data, view->CursorRow(), 1);

    CZoomWnd& zoom = TheZoomWnd();
    view->OnCommand(zoomcmd::kImage);  // shows the window with the page image as its source
    ASSERT_TRUE(zoom.IsVisible());
    const QSize size = zoom.Window()->size();
    const auto magnify = [&](int x, int y) {
        const POINT at{x, y};
        zoom.UpdateAt(&at, 0, false);
        QImage pixels(size, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        QtImageDC dc(&pixels);
        EXPECT_EQ(view->SendMessage(kZoomPaint, reinterpret_cast<WPARAM>(&dc), 0), 1);
        return pixels.pixel(size.width() / 2, size.height() / 2) & 0xFFFFFF;
    };
    EXPECT_EQ(magnify(50, 50), 0u);                // the ink (colour entry 2)
    EXPECT_EQ(magnify(300, 200), 0xFFFFC0u);       // the paper (colour entry 0)
    EXPECT_EQ(magnify(50, 250), 0xFFFFC0u);
    EXPECT_EQ(view->SendMessage(kZoomMayPaint, 1, 0), 1);
    // Around the scan's corner the window shows the scan and, beside it, the workspace.
    const POINT corner{0, 0};
    zoom.UpdateAt(&corner, 0, false);
    const QImage shown = zoom.Window()->grab().toImage();
    EXPECT_EQ(shown.pixel(size.width() / 2 + 2, size.height() / 2 + 2) & 0xFFFFFF, 0u);  // the scan's black corner
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, test::kWorkspaceRgb & 0xFFFFFF);

    // The view zoomed from 25 % to 100 % while the magnifier was hidden: shown
    // again, it draws the page at the new zoom, though its paints no longer
    // ask for the image to be prepared.
    view->SetZoom(6, nullptr, nullptr);
    EXPECT_EQ(magnify(80, 50), 0u);
    const POINT at{80, 50};
    zoom.UpdateAt(&at, 1, false);
    zoom.Hide();
    view->SetZoom(9, nullptr, nullptr);
    zoom.Show();
    QImage pixels(size, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    {
        QtImageDC dc(&pixels);
        EXPECT_EQ(view->SendMessage(kZoomPaint, reinterpret_cast<WPARAM>(&dc), 1), 1);
    }
    EXPECT_EQ(pixels.pixel(size.width() / 2, size.height() / 2) & 0xFFFFFF, 0u) << "the ink at (80, 50)";
    view->OnCommand(zoomcmd::kNone);
}

TEST_F(ImagePaneTest, WithTheHintBoxTheImagePaneMarksTheAreaAroundTheMouse) {
    OpenSplit();
    const std::uint32_t flags = AppSettingsFlags();
    const auto hover = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(score->viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(score->viewport(), &move);
    };
    const QPoint at(score->viewport()->width() / 2, 40);
    const POINT scroll = score->GetPixelScrollPos();
    const RECT expected{scroll.x + at.x() - 40, scroll.y + at.y() - 40, scroll.x + at.x() + 41, scroll.y + at.y() + 41};

    // Without the hint box nothing is marked.
    SetAppSettingsFlags(flags & ~appsetting::kHintBox);
    hover(at);
    EXPECT_TRUE(IsEmptyRect(images->ZoomMark()));

    const QImage before = Shot(images);
    SetAppSettingsFlags(flags | appsetting::kHintBox);
    hover(at);
    EXPECT_EQ(images->ZoomMark(), expected);
    const QImage marked = Shot(images);
    // The outline inverts what the pane shows; inside it the scan is left alone.
    const POINT paneScroll = images->GetPixelScrollPos();
    const QPoint edge(expected.left - paneScroll.x, (expected.top + expected.bottom) / 2 - paneScroll.y);
    const QPoint inside(edge.x() + 20, edge.y());
    ASSERT_TRUE(before.rect().contains(edge));
    EXPECT_EQ(marked.pixel(edge) & 0xFFFFFF, ~before.pixel(edge) & 0xFFFFFF);
    EXPECT_EQ(marked.pixel(inside), before.pixel(inside));
    // A repaint of the pane keeps the mark where it is.
    images->viewport()->repaint();
    EXPECT_EQ(Shot(images).pixel(edge), marked.pixel(edge));

    // The mouse leaving the view takes the mark away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(score->viewport(), &leave);
    EXPECT_TRUE(IsEmptyRect(images->ZoomMark()));
    EXPECT_EQ(Shot(images).pixel(edge), before.pixel(edge));
    SetAppSettingsFlags(flags);
}

}  // namespace
}  // namespace lyr
