// After start-up a holder's Image Info opens the dialog, which keeps its unit
// in byte 1 of the "ImageDocument" settings block.

#include <gtest/gtest.h>

#include <QRadioButton>

#include "app/CompositionRoot.h"
#include "app/SettingsBlocks.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "app/DocTemplates.h"
#include "imaging/library/ThresholdAsker.h"
#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageSettings.h"
#include "imaging/ui/ThresholdDlg.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Checks that imaging code reaches the program's dialogs and settings once InstallProgramHooks has
// run, and that page images have a document kind. The first two tests keep the returned hooks
// object in scope while they use the hooks; the third needs only the templates registered in its
// own CWinApp. Settings are shared blocks changed in place.
TEST(ImageHooksWiringTest, ImageInfoOpensTheDialogWithTheStoredUnit) {
    QtTestApp qt;
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(64, 32, 1), 0);
    // A reference into the block, not a copy, so the dialog's choice shows through it: 2 goes in,
    // 1 comes out.
    std::uint8_t& unit = ImageDocumentSettings().bytes[imagedocblock::kDialogOption];
    const std::uint8_t saved = unit;
    unit = 2;

    int opened = 0;
    // Set up before ShowImageInfo, because a modal dialog holds that call until something closes
    // it.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CImageInfoDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        ++opened;
        EXPECT_TRUE(dialog->m_pUnits[2]->isChecked());
        dialog->m_pUnits[1]->click();
        dialog->accept();
    });
    {
        auto hooks = InstallProgramHooks();
        EXPECT_EQ(holder.ShowImageInfo("/scans/page.tif", 1), 1);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(unit, 1);
    unit = saved;
}

TEST(ImageHooksWiringTest, GrayPagesAskTheThresholdingDialogAndImageViewsKeepTheProgramSettings) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ThresholdAskerSlot().Installed(), &AskThreshold);
    ImageViewSettings().bytes[imageviewblock::kZoomIndex] = 9;
    EXPECT_EQ(ImageViewSettingsBytes()[imagesettings::kZoomIndex], 9);
    // Compares addresses, not contents: both accessors must give the same storage.
    EXPECT_EQ(ImageDocumentSettingsBytes().data(), ImageDocumentSettings().bytes.data());
}

TEST(ImageHooksWiringTest, TheImageKindIsTheSixthTemplateAndTakesPageImages) {
    QtTestApp qt;
    CWinApp app("Lyrandelle Test");
    RegisterDocTemplates(app);
    ASSERT_EQ(app.GetDocTemplateCount(), 6);
    // Looked up by mask bit, not position: 32 is 1 << 5, the sixth template's bit.
    CDocTemplate* image = app.GetDocTemplate(32);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetResourceID(), 130u);
    EXPECT_EQ(app.GetTemplateMask(image), 32u);
    for (const char* file : {"page.tif", "PAGE.TIFF", "page.bmp", "score.pdf"}) {
        EXPECT_TRUE(HasDocumentKindFor(app, file)) << file;
    }
    EXPECT_TRUE(HasDocumentKindFor(app, "song.vov"));  // the score kind's
    EXPECT_FALSE(HasDocumentKindFor(app, "song.nif"));
    auto* doc = dynamic_cast<CImageDoc*>(image->CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    // Taken off the template before the delete, so the template keeps no pointer to a freed
    // document.
    image->RemoveDocument(doc);
    delete doc;
}

}  // namespace
}  // namespace lyr::test
