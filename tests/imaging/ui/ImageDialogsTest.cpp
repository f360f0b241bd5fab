// The image dialogs driven offscreen: Image Info, Image Resolution
// Correction and Rotate.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/DibHeader.h"
#include "imaging/library/Resolution.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "imaging/ui/ImagePreview.h"
#include "imaging/ui/ResolutionDlg.h"
#include "imaging/ui/RotateDlg.h"
#include "platform/ui/WinDefs.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class ImageDialogsTest : public ImagingTest {
protected:
    // A letter page at 11811 pixels per metre (300 dpi).
    void MakeLetterPage(ImageBuffer& holder, std::int32_t pelsPerMeter = 11811) {
        // A failed ASSERT returns from this helper only, so the calling test would carry on with
        // the holder as it stands.
        ASSERT_EQ(holder.CreateBlank(2550, 3300, 1), 0);
        // 300 dots per inch divided by 0.0254 metres per inch is 11811.02, stored as a whole
        // number. Passing 0 instead makes a page without a resolution.
        ImgSetXPelsPerMeter(holder.Image(), pelsPerMeter);
        ImgSetYPelsPerMeter(holder.Image(), pelsPerMeter);
    }
    // Joins the size and resolution labels into one line, so that a single comparison covers the
    // numbers and their units. An empty label leaves its separating space behind.
    static QString Values(const CImageInfoDlg& d) {
        return d.m_pWidth->text() + " " + d.m_pWidthUnit->text() + " x " + d.m_pHeight->text() + " " +
               d.m_pHeightUnit->text() + ", " + d.m_pXRes->text() + " " + d.m_pXResUnit->text() + " / " +
               d.m_pYRes->text() + " " + d.m_pYResUnit->text();
    }

    // Qt widgets need an application object, so it is a fixture member and exists before a test
    // body builds its first dialog.
    QtTestApp m_qt;
};

TEST_F(ImageDialogsTest, ImageInfoShowsTheSizeInEachUnitAndKeepsTheUnit) {
    ImageBuffer holder;
    MakeLetterPage(holder);
    std::uint8_t unit = 1;  // inches, as the settings block says
    // The dialog gets the address of the unit, not its value: it starts from what is there and
    // writes the choice back on OK, so the variable must outlive the dialog.
    CImageInfoDlg dialog(&unit);
    dialog.SetImageBuffer(&holder);
    dialog.SetFile("/scans/page.tif", 3);
    EXPECT_EQ(dialog.m_strTitle, "page");
    EXPECT_EQ(dialog.m_strType, "TIF");
    EXPECT_EQ(dialog.m_strFolder, "/scans");

    QStringList seen;
    // Set up before DoModal, which does not return until the dialog is closed; the callback reads
    // the labels while they are on show and then closes it.
    QtTestApp::WhenModalShown([&](QWidget&) {
        seen << dialog.m_pTitle->text() + " " + dialog.m_pPageText->text() + " " + dialog.m_pType->text() + " " +
                    dialog.m_pFolder->text() + " " + dialog.m_pBits->text();
        seen << Values(dialog);
        // The buttons are indexed by the unit's stored value: 0 is pixels, 1 inches and 2
        // millimetres.
        dialog.m_pUnits[0]->click();
        seen << Values(dialog);
        dialog.m_pUnits[2]->click();
        seen << Values(dialog);
        seen << QString::number(dialog.m_pPreview->HasPreview());
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], "page 3 TIF /scans 1");
    EXPECT_EQ(seen[1], "8.5 inches x 11.0 inches, 300 dpi / 300 dpi");
    EXPECT_EQ(seen[2], "2550 pixels x 3300 pixels, 300 dpi / 300 dpi");
    // 2550 / 11811 m is 215.9 mm and 3300 / 11811 m is 279.4 mm, shown as 216 and 279. The
    // resolution, 11.8 dots per mm, rounds to 12.
    EXPECT_EQ(seen[3], "216 mm x 279 mm, 12 dpmm / 12 dpmm");
    EXPECT_EQ(seen[4], "1");
    EXPECT_EQ(unit, 2) << "OK keeps the unit";
}

TEST_F(ImageDialogsTest, APageWithoutResolutionShowsZeroDpiAndNoSizes) {
    ImageBuffer holder;
    MakeLetterPage(holder, 0);
    for (std::uint8_t unit : {std::uint8_t{1}, std::uint8_t{2}}) {
        CImageInfoDlg dialog(&unit);
        dialog.SetImageBuffer(&holder);
        // The page itself has 1 bit a pixel, so the 8 read back below can only come from the
        // override.
        dialog.m_nBitsOverride = 8;
        QString shown;
        QString bits;
        QtTestApp::WhenModalShown([&](QWidget&) {
            shown = Values(dialog);
            bits = dialog.m_pBits->text();
            dialog.reject();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(bits, "8");
        // Without a resolution no length can be worked out, so both size labels stay empty while
        // their units remain.
        EXPECT_EQ(shown, unit == 1 ? " inches x  inches, 0 dpi / 0 dpi" : " mm x  mm, 0 dpmm / 0 dpmm");
    }
}

TEST_F(ImageDialogsTest, TheHolderShowsItsInfoThroughTheInstalledDialog) {
    // Static, so that the two lambdas can use them without captures.
    static std::uint8_t unit = 0;
    static QString seen;
    ScopedHook<ImageInfoShowFunction> hook(ImageInfoShowSlot(), [](ImageBuffer& holder, const ImageInfoRequest& r) {
        RunImageInfoDialog(holder, r, &unit);
    });
    QtTestApp::WhenModalShown([](QWidget& modal) {
        auto* dialog = dynamic_cast<CImageInfoDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        seen = dialog->m_pFolder->text() + "|" + dialog->m_pTitle->text() + "|" + dialog->m_pType->text() + "|" +
               dialog->m_pPageText->text() + "|" + dialog->m_pWidth->text();
        dialog->accept();
    });
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(120, 80, 1), 0);
    EXPECT_EQ(holder.ShowImageInfo("scan.bmp", 2), 1);
    // The name has no folder, which is shown as Current. Unit 0 gives the width in pixels, 120.
    EXPECT_EQ(seen, "Current|scan|BMP|2|120");
}

TEST_F(ImageDialogsTest, TheCorrectionCopiesTheHorizontalResolutionAsItIsTyped) {
    CResolutionDlg dialog;
    dialog.m_strFile = "/scans/page.tif";
    dialog.m_nPage = 2;
    dialog.m_nXDpi = 72;
    dialog.m_nYDpi = 72;
    QtTestApp::WhenModalShown([&](QWidget&) {
        dialog.m_pXDpi->clear();
        // Sent as key events, in two goes, as a user would type. The vertical field is never
        // touched, yet must also end at 240 instead of its initial 72.
        QTest::keyClicks(dialog.m_pXDpi, "2");
        QTest::keyClicks(dialog.m_pXDpi, "40");
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nXDpi, 240);
    EXPECT_EQ(dialog.m_nYDpi, 240);
    EXPECT_EQ(dialog.m_pFile->text(), "/scans/page.tif");

    // The vertical value can still be changed afterwards.
    QtTestApp::WhenModalShown([&](QWidget&) {
        // The copying goes one way only: an edit of the vertical field must leave the horizontal
        // value at 240.
        dialog.m_pYDpi->setText("300");
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nXDpi, 240);
    EXPECT_EQ(dialog.m_nYDpi, 300);
}

TEST_F(ImageDialogsTest, RotateOpensAtFortyFiveDegreesExpandingAndReadsBack) {
    CRotateDlg dialog;
    QString angle;
    bool expand = false;
    QtTestApp::WhenModalShown([&](QWidget&) {
        angle = dialog.m_pAngle->text();
        expand = dialog.m_pModes[CRotateDlg::kExpand]->isChecked();
        // Negative and fractional angles must survive the trip from the text field to m_dAngle.
        dialog.m_pAngle->setText("-1.5");
        dialog.m_pModes[CRotateDlg::kClip]->click();
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(angle, "45");
    EXPECT_TRUE(expand);
    EXPECT_EQ(dialog.m_dAngle, -1.5);
    EXPECT_EQ(dialog.m_nMode, CRotateDlg::kClip);
}

}  // namespace
}  // namespace lyr::test
