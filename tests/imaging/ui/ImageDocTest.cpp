// The image document: undo and redo, page changes, rotation, deskew,
// thresholding and the width box.

#include <QSlider>
#include <QTest>

#include "imaging/library/ImageCopy.h"
#include "imaging/ui/ThresholdDlg.h"
#include "tests/imaging/ui/ImageDocFixture.h"

namespace lyr::test {
namespace {

using ImageDocTest = ImageDocFixture;

// The undo and redo copies belong to the current page. Invert creates the undo, Undo turns it into
// a redo, and moving to another page or deleting the page must drop whichever one is held.
TEST_F(ImageDocTest, UndoAfterRedoRestoresAndPageChangesDropBoth) {
    auto rows = BlankRows(16, 8);
    // The black corner marks the first page. The other two are blank, so after the deletions this
    // pixel tells which page is left.
    rows[0][0] = '#';
    CImageDoc* doc = NewDocument({MakeBilevel(rows), MakeBilevel(BlankRows(16, 8)), MakeBilevel(BlankRows(16, 8))});
    ASSERT_NE(doc, nullptr);
    doc->OnInvert();
    EXPECT_FALSE(BlackAt(*doc->GetCurrentPage(), 0, 0));
    EXPECT_TRUE(Enabled(*doc, ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(*doc, ID_EDIT_REDO));
    doc->OnUndo();
    EXPECT_TRUE(BlackAt(*doc->GetCurrentPage(), 0, 0));
    doc->OnRedo();
    EXPECT_FALSE(BlackAt(*doc->GetCurrentPage(), 0, 0));
    doc->OnUndo();
    EXPECT_TRUE(BlackAt(*doc->GetCurrentPage(), 0, 0));
    EXPECT_TRUE(Enabled(*doc, ID_EDIT_REDO));

    // Next Page and Delete Page: neither image belongs to the new current page.
    doc->OnNextPage();
    EXPECT_EQ(doc->GetCurrentIndex(), 1);
    EXPECT_FALSE(Enabled(*doc, ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(*doc, ID_EDIT_REDO));
    // Invert followed by Undo leaves a redo on the second page. The check that it is there comes
    // before Delete Page, or finding none afterwards would prove nothing.
    doc->OnInvert();
    doc->OnUndo();
    ASSERT_TRUE(doc->HasRedo());
    doc->OnDeletePage();
    EXPECT_EQ(doc->GetPageCount(), 2);
    EXPECT_FALSE(doc->HasUndo());
    EXPECT_FALSE(doc->HasRedo());
    // The last page deleted: the first becomes current.
    doc->OnNextPage();
    doc->OnDeletePage();
    EXPECT_EQ(doc->GetCurrentIndex(), 0);
    EXPECT_TRUE(BlackAt(*doc->GetCurrentPage(), 0, 0));
    // One page is left, and a document keeps its last page, so the command is disabled.
    EXPECT_FALSE(Enabled(*doc, imagecmd::kDeletePage));
}

TEST_F(ImageDocTest, ClipRotationOfAGrayPageKeepsItsSizeCentredAndUndoRestoresIt) {
    // A dark square in the middle of a white 40 × 20 page.
    CImageDoc* doc = NewDocument({MakeGray(40, 20, [](int x, int y) { return x >= 16 && x < 24 && y >= 6 && y < 14 ? 0 : 255; })});
    ASSERT_NE(doc, nullptr);
    // A copy of the pixel values, taken before the rotation, so that Undo can be compared over the
    // whole page and not just at the probes.
    const std::vector<int> before = GrayPixels(*doc->GetCurrentPage());
    ASSERT_TRUE(doc->Rotate(30, false, true));
    const ImageObject* turned = doc->GetCurrentPage();
    EXPECT_EQ(ImgGetWidth(turned), 40);
    EXPECT_EQ(ImgGetHeight(turned), 20);
    // The square stays at the centre; the corners are white.
    EXPECT_LT(ImgGetRow(turned, 10)[20], 64);
    // Turned by 30 degrees either way, the corner at (-20, -10) from the centre comes from a point
    // outside the page, such as (-12, -19) or (-22, 1). It therefore shows the fill and not page
    // content. The limits 64 and 192 leave room for blended grays.
    EXPECT_GT(ImgGetRow(turned, 0)[0], 192);
    doc->OnUndo();
    EXPECT_EQ(GrayPixels(*doc->GetCurrentPage()), before);
}

// One black corner pixel is followed through both depths. A 24 × 16 page becomes 16 × 24, so a
// left turn takes (0, 0) to (0, 23), the last row, and the right turn brings it back. Black is a
// set bit in the bilevel page and a low value in the gray one.
TEST_F(ImageDocTest, RotateLeftTurnsGrayAndBilevelPagesTheSameWay) {
    auto rows = BlankRows(24, 16);
    rows[0][0] = '#';
    CImageDoc* bilevel = NewDocument({MakeBilevel(rows)});
    CImageDoc* gray = NewDocument({MakeGray(24, 16, [](int x, int y) { return x == 0 && y == 0 ? 0 : 255; })});
    ASSERT_NE(bilevel, nullptr);
    ASSERT_NE(gray, nullptr);
    bilevel->OnRotateLeft();
    gray->OnRotateLeft();
    const ImageObject* b = bilevel->GetCurrentPage();
    const ImageObject* g = gray->GetCurrentPage();
    ASSERT_EQ(ImgGetWidth(b), 16);
    ASSERT_EQ(ImgGetWidth(g), 16);
    // Counter-clockwise: the top-left corner goes to the bottom left.
    EXPECT_TRUE(BlackAt(*b, 0, 23));
    EXPECT_LT(ImgGetRow(g, 23)[0], 128);
    bilevel->OnRotateRight();
    gray->OnRotateRight();
    EXPECT_TRUE(BlackAt(*bilevel->GetCurrentPage(), 0, 0));
    EXPECT_LT(ImgGetRow(gray->GetCurrentPage(), 0)[0], 128);
}

TEST_F(ImageDocTest, ADeskewLineWithEqualEndsChangesNothing) {
    auto rows = BlankRows(32, 32);
    rows[3][5] = '#';
    CImageDoc* doc = NewDocument({MakeBilevel(rows)});
    ASSERT_NE(doc, nullptr);
    struct Case {
        int x1, y1, x2, y2;
    };
    // The ends are equal in x, equal in y, or the same point. An upright or level line gives no
    // skew to correct, so the call answers false, and it must not leave an undo copy behind for a
    // page that did not change.
    for (const Case& c : {Case{4, 1, 4, 20}, Case{1, 7, 30, 7}, Case{9, 9, 9, 9}}) {
        EXPECT_FALSE(doc->DeskewByLine(c.x1, c.y1, c.x2, c.y2));
        EXPECT_EQ(BilevelRows(*doc->GetCurrentPage()), rows);
        EXPECT_FALSE(doc->HasUndo());
    }
    // A slanted line turns the page (clipped: same size) with an undo copy.
    EXPECT_TRUE(doc->DeskewByLine(0, 0, 30, 3));
    EXPECT_EQ(ImgGetWidth(doc->GetCurrentPage()), 32);
    EXPECT_TRUE(doc->HasUndo());
}

TEST_F(ImageDocTest, PageFromBitmapKeepsThePageWhenItFailsAndNormalizeKeepsEachDepth) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(8, 4)), MakeGray(8, 4, [](int x, int) { return x * 30; })});
    ASSERT_NE(doc, nullptr);
    // The slot is the document's own pointer to the page. Comparing the pointer before and after
    // the failed call shows that the page was not replaced, not even by an equal one.
    ImageObject** slot = doc->GetCurrentPageSlot();
    const ImageObject* before = *slot;
    EXPECT_FALSE(doc->PageFromBitmap(slot, QImage(), 7874, 7874));
    EXPECT_EQ(*slot, before);
    ASSERT_TRUE(doc->NormalizePages());
    EXPECT_EQ(ImgGetBitCount(doc->GetPage(0)), 1);
    EXPECT_EQ(ImgGetBitCount(doc->GetPage(1)), 8);
    // Column 3 of the first row was made as 3 * 30 = 90. The exact value shows that the gray page
    // went through unchanged and not merely with its 8 bits.
    EXPECT_EQ(GrayPixels(*doc->GetPage(1))[3], 90);
}

TEST_F(ImageDocTest, TheWidthBoxShowsTheWidthOrSetsIt) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(8, 4))});
    ASSERT_NE(doc, nullptr);
    struct Case {
        int width, item;
    };
    // Item 0 is the answer for both 1 and 6, so it does not stand for one particular width, while
    // the other widths here each have an item of their own.
    for (const Case& c : {Case{2, 1}, Case{4, 3}, Case{7, 5}, Case{50, 10}, Case{1, 0}, Case{6, 0}}) {
        EXPECT_EQ(WidthBoxItemOf(c.width), c.item) << c.width;
    }
    // The update works in both directions. With nothing selected (-1) the document's width is put
    // into the box; with an item selected the document takes its width from the box, here item 8
    // for width 20.
    m_frameHooks.selected = -1;
    CCmdUI ui(imagecmd::kWidthBox);
    ui.DoUpdate(doc, false);
    EXPECT_EQ(m_frameHooks.selected, 3);  // the default width 4
    m_frameHooks.selected = 8;
    ui.DoUpdate(doc, false);
    EXPECT_EQ(doc->GetWidth(), 20);
}

TEST_F(ImageDocTest, TheLastDocumentClosedWritesItsSettings) {
    CImageDoc* doc = NewDocument({MakeBilevel(BlankRows(8, 4))});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTool(), kToolSelection);
    EXPECT_EQ(doc->GetWidth(), 4);
    EXPECT_EQ(doc->GetSelectionMode(), kSelectionOpaque);
    // Tool commands are numbered in a row from kToolFirst, so the tool's own number is the offset.
    doc->OnCmdMsg(imagecmd::kToolFirst + kToolBrush, CmdCode::Command, nullptr);
    doc->OnCmdMsg(imagecmd::kPenSwitch, CmdCode::Command, nullptr);
    doc->OnCmdMsg(imagecmd::kTransparent, CmdCode::Command, nullptr);
    EXPECT_EQ(m_frameHooks.pens.back(), kPenWhite);
    doc->OnCloseDocument();
    // Read only after the close, since closing the last document is what writes the settings.
    const ImageDocumentBytes settings = ImageDocumentSettingsBytes();
    EXPECT_EQ(settings[imagesettings::kTool], kToolBrush);
    EXPECT_EQ(ReadSettingsDWord(settings, imagesettings::kSelectionMode), kSelectionTransparent);
    EXPECT_EQ(ReadSettingsDWord(settings, imagesettings::kPenColour), kPenWhite);
    CImageDoc* next = NewDocument({MakeBilevel(BlankRows(8, 4))});
    ASSERT_NE(next, nullptr);
    // The brush was stored, yet a new document starts with the selection tool; the pen colour is
    // taken over from the settings.
    EXPECT_EQ(next->GetTool(), kToolSelection);
    EXPECT_EQ(next->GetPenColour(), kPenWhite);
}

TEST_F(ImageDocTest, ThresholdingPreviewReopensWhereMovedWithTheSameValue) {
    // The gray values rise by 16 a column, so a threshold of 100 falls between column 6 and column
    // 7.
    CImageDoc* doc = NewDocument({MakeGray(16, 4, [](int x, int) { return x * 16; })});
    ASSERT_NE(doc, nullptr);
    std::vector<QRect> shown;
    std::vector<int> values;
    std::vector<int> previewBits;
    int round = 0;
    // Runs once for each showing of the dialog. The first time it moves the dialog, sets 100 and
    // presses the preview button, which closes the dialog and opens it again; the second time it
    // looks at the previewed page and accepts.
    std::function<void(QWidget&)> act = [&](QWidget& widget) {
        auto& dialog = dynamic_cast<CThresholdDlg&>(widget);
        shown.push_back(dialog.geometry());
        // Read before the slider is set below, so the second entry is the value the dialog
        // reopened with.
        values.push_back(dialog.m_pSlider->value());
        if (round++ == 0) {
            dialog.move(dialog.x() + 37, dialog.y() + 11);
            dialog.m_pSlider->setValue(100);
            QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("preview")), Qt::LeftButton);
        } else {
            previewBits.push_back(ImgGetBitCount(doc->GetCurrentPage()));
            dialog.m_pSlider->setValue(100);
            dialog.accept();
        }
        // Armed again for the second showing only. The round is already counted up here, so it is
        // 1 after the first call and 2 after the second, and no callback holding references to
        // these locals is left waiting.
        if (round == 1) QtTestApp::WhenModalShown(act);
    };
    QtTestApp::WhenModalShown(act);
    doc->OnConvertToBw();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].topLeft(), shown[0].topLeft() + QPoint(37, 11));
    EXPECT_EQ(values[1], 100);
    EXPECT_EQ(previewBits, (std::vector<int>{1}));
    // OK: the page is thresholded at 100 (values below it are black), with an undo copy of the gray page.
    const ImageObject* page = doc->GetCurrentPage();
    ASSERT_EQ(ImgGetBitCount(page), 1);
    EXPECT_TRUE(BlackAt(*page, 6, 0));    // 96
    EXPECT_FALSE(BlackAt(*page, 7, 0));   // 112
    // The page had one bit while the preview was showing, but the undo copy is still the 8-bit
    // page from before the dialog.
    doc->OnUndo();
    EXPECT_EQ(ImgGetBitCount(doc->GetCurrentPage()), 8);
}

TEST_F(ImageDocTest, AskThresholdAnswersTheSliderOnlyAfterOk) {
    QtTestApp::WhenModalShown([](QWidget& widget) {
        auto& dialog = dynamic_cast<CThresholdDlg&>(widget);
        EXPECT_TRUE(dialog.m_pScannedText->isVisibleTo(&dialog));
        dialog.m_pSlider->setValue(77);
        dialog.accept();
    });
    EXPECT_EQ(AskThreshold(140), 77);
    QtTestApp::WhenModalShown([](QWidget& widget) {
        auto& dialog = dynamic_cast<CThresholdDlg&>(widget);
        dialog.m_pSlider->setValue(33);
        // The preview button ends the dialog without OK, so the caller gets back the 140 it passed
        // in and not the slider's 33.
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("preview")), Qt::LeftButton);
    });
    EXPECT_EQ(AskThreshold(140), 140);
}

}  // namespace
}  // namespace lyr::test
