// The image view driven offscreen: zoom steps and their setting, the mouse
// tools through synthetic mouse events, and printing.

#include <QKeyEvent>
#include <QMouseEvent>

#include <fstream>
#include <sstream>

#include "platform/gfx/RecordingDC.h"
#include "tests/imaging/ui/ImageDocFixture.h"

namespace lyr::test {
namespace {

// The events are sent, not posted, so the view has handled each one when the helper returns and
// the document can be checked at once. Positions are in the viewport's coordinates, which match
// page pixels at 100 % while the page is not scrolled.
class ImageViewTest : public ImageDocFixture {
protected:
    // As in Qt, `button` is the one that changed and `held` are those down after the event: a
    // press names its button in both, a move has no changed button, and a release has nothing
    // held.
    static void Mouse(CImageView* view, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        QWidget* client = view->viewport();
        QMouseEvent event(type, QPointF(at), client->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &event);
    }
    // A press, moves in a few steps, and a release.
    static void Drag(CImageView* view, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(view, QEvent::MouseButtonPress, from, button, button);
        for (int step = 1; step <= 4; ++step) {
            // Multiplied before it is divided, so the last step lands exactly on the end point.
            // From (40, 40) to (100, 100) the moves go to 55, 70, 85 and 100.
            Mouse(view, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, button);
        }
        Mouse(view, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    static void Click(CImageView* view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(view, QEvent::MouseButtonPress, at, button, button);
        Mouse(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    static void KeypadMinus(CImageView* view) {
        // The keypad modifier is what tells this key from the minus of the main keyboard. The
        // event goes to the view itself and not to its viewport, as the mouse events do.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier);
        QCoreApplication::sendEvent(view, &press);
    }
    // A 200 × 150 page with a black 20 × 20 block at (60, 60), shown at 100 %.
    CImageView* BlockPage(CImageDoc*& doc) {
        auto rows = BlankRows(200, 150);
        for (int y = 60; y < 80; ++y) rows[static_cast<std::size_t>(y)].replace(60, 20, 20, '#');
        doc = NewDocument({MakeBilevel(rows)});
        CImageView* view = ViewOf(doc);
        if (view == nullptr) return nullptr;
        // The window is larger than the page, so the whole page is visible and the tests can use
        // page coordinates as mouse positions.
        SizeView(view, 500, 400);
        view->SetZoomIndex(9);
        return view;
    }
    // Checks the 20 × 20 pixels alone; whether the surroundings are white is left to WhiteAt,
    // whose right and bottom edges are exclusive.
    static bool BlockAt(const ImageObject* page, int left, int top) {
        for (int y = top; y < top + 20; ++y) {
            for (int x = left; x < left + 20; ++x) {
                if (!BlackAt(*page, x, y)) return false;
            }
        }
        return true;
    }
    static bool WhiteAt(const ImageObject* page, int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (BlackAt(*page, x, y)) return false;
            }
        }
        return true;
    }
};

TEST_F(ImageViewTest, ViewsOpenAtTheZoomTheLastOneClosedHad) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(64, 64))});
    ASSERT_NE(ViewOf(doc), nullptr);
    // The fixture resets the stored settings before each test, so this is the default zoom and not
    // one left by an earlier test.
    EXPECT_EQ(kImageZoomPercents[ViewOf(doc)->GetZoomIndex()], 25);
    EXPECT_EQ(m_frameHooks.panes[5], "25%");
    EXPECT_EQ(m_frameHooks.panes[2], "Page 1 / 1");
    ViewOf(doc)->SetZoomIndex(10);
    // Index 10 is 200 %, so the 64 pixel page gives a bitmap of 128. Closing the document then
    // stores this index for the next view.
    EXPECT_EQ(ViewOf(doc)->PageBitmap().width(), 128);
    doc->OnCloseDocument();
    CImageDoc* next = NewDocument({MakeBilevel(BlankRows(64, 64))});
    EXPECT_EQ(kImageZoomPercents[ViewOf(next)->GetZoomIndex()], 200);
    next->OnCloseDocument();
    // A stored index out of the table is clamped.
    ImageViewSettingsBytes()[imagesettings::kZoomIndex] = 200;
    EXPECT_EQ(ViewOf(NewDocument({MakeBilevel(BlankRows(8, 8))}))->GetZoomIndex(), kImageZoomSteps - 1);
}

TEST_F(ImageViewTest, TheZoomToolStopsAtTenPercentTheKeypadGoesToEight) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(64, 64))});
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    SizeView(view, 400, 300);
    doc->SetTool(kToolZoom);
    view->SetZoomIndex(3);
    // With the zoom tool the right button zooms out and the left one zooms in. At one step a
    // click, four clicks from index 3 would run past the start of the table, so it is the tool's
    // own stop that holds the zoom at 10 %.
    for (int i = 0; i < 4; ++i) Click(view, QPoint(40, 40), Qt::RightButton);
    EXPECT_EQ(kImageZoomPercents[view->GetZoomIndex()], 10);
    for (int i = 0; i < 3; ++i) KeypadMinus(view);
    EXPECT_EQ(kImageZoomPercents[view->GetZoomIndex()], 8);
    for (int i = 0; i < 14; ++i) Click(view, QPoint(40, 40));
    EXPECT_EQ(kImageZoomPercents[view->GetZoomIndex()], 400);
}

TEST_F(ImageViewTest, ALeftDragInsideTheSelectionMovesACutOutAndAClickOutsideMergesIt) {
    CImageDoc* doc = nullptr;
    CImageView* view = BlockPage(doc);
    ASSERT_NE(view, nullptr);
    Drag(view, QPoint(40, 40), QPoint(100, 100));
    ASSERT_FALSE(view->Tracker().IsEmpty());
    // The drag starts inside the rectangle, so it lifts the selection instead of drawing a new
    // one. It moves by (50, 0), which takes the block from column 60 to column 110.
    Drag(view, QPoint(70, 70), QPoint(120, 70));
    ASSERT_NE(doc->GetFloating(), nullptr);
    // Lifted with whitening: the block's old place is white while it floats.
    EXPECT_TRUE(WhiteAt(doc->GetCurrentPage(), 41, 41, 99, 99));
    // The point lies outside the moved selection but still on the page. Such a click merges the
    // floating image into the page and leaves nothing floating.
    Click(view, QPoint(190, 140));
    EXPECT_EQ(doc->GetFloating(), nullptr);
    EXPECT_TRUE(BlockAt(doc->GetCurrentPage(), 110, 60));
    EXPECT_TRUE(WhiteAt(doc->GetCurrentPage(), 60, 60, 80, 80));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ImageViewTest, ARightDragMovesACopyAndLeavesThePage) {
    CImageDoc* doc = nullptr;
    CImageView* view = BlockPage(doc);
    ASSERT_NE(view, nullptr);
    Drag(view, QPoint(40, 40), QPoint(100, 100));
    Drag(view, QPoint(70, 70), QPoint(120, 70), Qt::RightButton);
    ASSERT_NE(doc->GetFloating(), nullptr);
    // Checked while the copy floats and again after the merge: the right button must neither
    // whiten the source when it lifts the copy nor when it puts it down.
    EXPECT_TRUE(BlockAt(doc->GetCurrentPage(), 60, 60));
    Click(view, QPoint(190, 140));
    EXPECT_TRUE(BlockAt(doc->GetCurrentPage(), 60, 60));
    EXPECT_TRUE(BlockAt(doc->GetCurrentPage(), 110, 60));
}

TEST_F(ImageViewTest, TransparentMergesOnlyBlackOpaqueAlsoWhitens) {
    for (const bool transparent : {true, false}) {
        CImageDoc* doc = nullptr;
        CImageView* view = BlockPage(doc);
        ASSERT_NE(view, nullptr);
        // A second block that the copy's white part will cover.
        ImageObject* page = doc->GetCurrentPage();
        for (int y = 100; y < 110; ++y) {
            // Sets the bit directly in the page's row; for x = 100 that is byte 12 and the mask
            // 0x80 >> 4 = 0x08. The document does not learn of such a change, so the views have to
            // be told to update afterwards.
            for (int x = 100; x < 140; ++x) ImgGetRow(page, y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        doc->UpdateAllViews(nullptr);
        // The mode is chosen by command in both passes, so the second does not depend on what the
        // first left in the document or the settings.
        doc->OnCmdMsg(transparent ? imagecmd::kTransparent : imagecmd::kOpaque, CmdCode::Command, nullptr);
        Drag(view, QPoint(40, 40), QPoint(100, 100));
        // The copy's bottom white rows (up to 98) lie over rows 100..107 of the second block.
        Drag(view, QPoint(70, 70), QPoint(120, 80), Qt::RightButton);
        Click(view, QPoint(190, 140));
        const ImageObject* merged = doc->GetCurrentPage();
        EXPECT_TRUE(BlockAt(merged, 110, 70)) << transparent;
        // The copy moved by (50, 10), so page pixel (120, 102) lies under the copy's pixel from
        // (70, 92), which is white. Transparent lets the black page show through, and opaque
        // paints it white.
        EXPECT_EQ(BlackAt(*merged, 120, 102), transparent);
        EXPECT_TRUE(BlackAt(*merged, 120, 109)) << transparent;  // below the copy
        doc->OnCloseDocument();
    }
}

TEST_F(ImageViewTest, ABrushStrokeAtTwentyFivePercentLandsAtFullResolution) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(400, 400))});
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    SizeView(view, 400, 300);
    view->SetZoomIndex(6);
    doc->SetTool(kToolBrush);
    // At 25 % each view pixel stands for four page pixels, so the stroke runs from (80, 80) to
    // (240, 80) in the page.
    Drag(view, QPoint(20, 20), QPoint(60, 20));
    const ImageObject* page = doc->GetCurrentPage();
    // Four pixels wide in the page, not one (the zoomed width).
    int black = 0;
    // Counts the black pixels down column 160, halfway along the stroke. The rows from 70 to 89
    // reach well past the stroke on both sides, so a line that came out too wide would be counted
    // too.
    for (int y = 70; y < 90; ++y) black += BlackAt(*page, 160, y) ? 1 : 0;
    EXPECT_EQ(black, 4);
    EXPECT_TRUE(BlackAt(*page, 100, 80));
    EXPECT_TRUE(doc->HasUndo());
    // The points gathered during the drag are dropped once the stroke is in the page; left over,
    // they would run into the next stroke.
    EXPECT_TRUE(view->StrokePoints().empty());
}

TEST_F(ImageViewTest, SelectionCommandsNeedARectangleAndTheSelectionTool) {
    CImageDoc* doc = nullptr;
    CImageView* view = BlockPage(doc);
    ASSERT_NE(view, nullptr);
    const UINT commands[] = {imagecmd::kCrop, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR};
    for (UINT id : commands) EXPECT_FALSE(Enabled(*view, id)) << id;
    Drag(view, QPoint(40, 40), QPoint(100, 100));
    for (UINT id : commands) EXPECT_TRUE(Enabled(*view, id)) << id;
    // A rectangle has been drawn by now, so it is the change of tool that disables the commands.
    doc->SetTool(kToolLine);
    for (UINT id : commands) EXPECT_FALSE(Enabled(*view, id)) << id;
    // Delete whitens the inside of the rectangle, with an undo copy.
    doc->SetTool(kToolSelection);
    // Drawn again, so that the rest does not rely on the rectangle outliving a change of tool.
    Drag(view, QPoint(40, 40), QPoint(100, 100));
    view->OnEditDelete();
    EXPECT_TRUE(WhiteAt(doc->GetCurrentPage(), 60, 60, 80, 80));
    EXPECT_TRUE(view->Tracker().IsEmpty());
    doc->OnUndo();
    EXPECT_TRUE(BlockAt(doc->GetCurrentPage(), 60, 60));
}

TEST_F(ImageViewTest, CropWithAFloatingSelectionMakesItThePage) {
    CImageDoc* doc = nullptr;
    CImageView* view = BlockPage(doc);
    ASSERT_NE(view, nullptr);
    Drag(view, QPoint(40, 40), QPoint(100, 100));
    Drag(view, QPoint(70, 70), QPoint(120, 70), Qt::RightButton);
    ASSERT_NE(doc->GetFloating(), nullptr);
    ASSERT_TRUE(Enabled(*view, imagecmd::kCrop));
    view->OnEditCrop();
    EXPECT_EQ(doc->GetFloating(), nullptr);
    const ImageObject* page = doc->GetCurrentPage();
    // The selection is the inside of the outline: from 40 to 100 it takes the pixels 41 to 98,
    // which is 58. The block at 60 therefore lies at 60 - 41 = 19 in the new page. At the place
    // the copy was dragged to, the page itself is white, so the block can only come from the
    // floating image.
    EXPECT_EQ(ImgGetWidth(page), 58);
    EXPECT_EQ(ImgGetHeight(page), 58);
    EXPECT_TRUE(BlockAt(page, 19, 19));
    doc->OnUndo();
    EXPECT_EQ(ImgGetWidth(doc->GetCurrentPage()), 200);
}

TEST_F(ImageViewTest, AGrayPasteOntoABilevelPageMergesThresholded) {
    CImageDoc* gray = NewDocument({MakeGray(30, 30, [](int x, int) { return x < 10 ? 20 : 230; })});
    ASSERT_TRUE(gray->CopyToClipboard(0, 0, 30, 30));
    CImageDoc* doc = nullptr;
    CImageView* view = BlockPage(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Enabled(*view, ID_EDIT_PASTE));
    view->OnEditPaste();
    ASSERT_NE(doc->GetFloating(), nullptr);
    // The paste is brought to the page's depth when it starts to float, not at the merge. Gray 20
    // becomes black and 230 white.
    EXPECT_EQ(ImgGetBitCount(doc->GetFloating()), 1);
    Click(view, QPoint(190, 140));
    const ImageObject* page = doc->GetCurrentPage();
    EXPECT_EQ(ImgGetBitCount(page), 1);
    // The pasted image was placed at the top left corner of the page, so its columns 0 to 9 are
    // black there and column 20 is white.
    EXPECT_TRUE(BlackAt(*page, 5, 5));
    EXPECT_FALSE(BlackAt(*page, 20, 5));
}

TEST_F(ImageViewTest, PrintedPagesAreFittedAndCentredOneSheetEach) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(200, 100)), MakeBilevel(BlankRows(100, 200)),
                                  MakeGray(50, 70, [](int, int) { return 255; })});
    ASSERT_NE(doc, nullptr);
    RecordingDC dc(RECT{0, 0, 1000, 1400});
    int sheets = 1;
    // The callback is asked between sheets, so with the count starting at 1 for the first sheet,
    // two calls make three. Its answer is true each time, which lets the printing go on.
    EXPECT_TRUE(PrintImagePages(*doc, dc, RECT{0, 0, 1000, 1400}, 0, 2, [&] { return ++sheets > 0; }));
    EXPECT_EQ(sheets, 3);
    const std::vector<std::string> blits = dc.CallsStartingWith("StretchDIBits(");
    ASSERT_EQ(blits.size(), 3u);
    // The page is scaled by the smaller ratio and centred. For 200 × 100 that is min(5, 14) = 5,
    // giving 1000 × 500 with (1400 - 500) / 2 = 450 above it. For 100 × 200 it is 7, with 150 at
    // the left, and 50 × 70 fits exactly at 20.
    EXPECT_EQ(blits[0].rfind("StretchDIBits(0,450,1000,500,0,0,200,100,", 0), 0u) << blits[0];
    EXPECT_EQ(blits[1].rfind("StretchDIBits(150,0,700,1400,0,0,100,200,", 0), 0u) << blits[1];
    EXPECT_EQ(blits[2].rfind("StretchDIBits(0,0,1000,1400,0,0,50,70,", 0), 0u) << blits[2];

    // Save as PDF writes the same three sheets.
    const auto pdf = Path("pages.pdf");
    ASSERT_TRUE(ViewOf(doc)->PrintToPdf(pdf.string()));
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1)) {
        // The page tree's "/Type /Pages" begins with the same text as a page, so it is found as
        // well and must not be counted.
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    EXPECT_EQ(pages, 3);
}

TEST_F(ImageViewTest, AReducedPageKeepsItsThinLines) {
    auto rows = BlankRows(64, 64);
    rows[6] = std::string(64, '#');
    for (auto& row : rows) row[61] = '#';
    CImageDoc* doc = NewDocument({MakeBilevel(rows), MakeGray(64, 64, [](int x, int) { return x == 61 ? 0 : 255; })});
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Index 6 is 25 %, so one bitmap pixel stands for 4 × 4 page pixels. Row 6 falls into bitmap
    // row 1 and column 61 into bitmap column 15; taking one sample in four could miss both lines.
    ASSERT_EQ(view->GetZoomIndex(), 6);
    const QImage& bitmap = view->PageBitmap();
    ASSERT_EQ(bitmap.width(), 16);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(bitmap.pixel(x, 1), qRgb(0, 0, 0)) << x;
    for (int y = 0; y < 16; ++y) EXPECT_EQ(bitmap.pixel(15, y), qRgb(0, 0, 0)) << y;
    EXPECT_EQ(bitmap.pixel(3, 3), qRgb(255, 255, 255));
    doc->OnNextPage();
    // The darkest pixel wins in a gray page too: an average over columns 60 to 63 would give about
    // 191 instead of 0. The neighbour at 14 covers columns 56 to 59 and stays fully white.
    EXPECT_EQ(qGray(view->PageBitmap().pixel(15, 8)), 0);
    EXPECT_EQ(qGray(view->PageBitmap().pixel(14, 8)), 255);
}

TEST_F(ImageViewTest, ThePageIsDrawnWithTheWorkspaceBesideIt) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(64, 32))});
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    SizeView(view, 400, 300);
    view->SetZoomIndex(9);
    RecordingDC dc;
    view->OnDraw(dc);
    const std::vector<std::string> calls = dc.Calls();
    ASSERT_FALSE(calls.empty());
    // The page is drawn first, at its own size because the zoom is 100 %. The workspace is then
    // filled around it, not under it, and the first fill starts at x = 64, where the page ends.
    EXPECT_EQ(calls[0].rfind("SetDIBitsToDevice(0,0,64,32,", 0), 0u) << calls[0];
    ASSERT_EQ(dc.CountCalls("FillRect("), 2);
    EXPECT_EQ(dc.CallsStartingWith("FillRect(")[0].rfind("FillRect(64,0,", 0), 0u);
}

}  // namespace
}  // namespace lyr::test
