// After start-up a holder's Image Info opens the dialog, which keeps its unit
// in byte 1 of the "ImageDocument" settings block.

#include <gtest/gtest.h>

#include <QRadioButton>

#include "app/CompositionRoot.h"
#include "app/SettingsBlocks.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

TEST(ImageHooksWiringTest, ImageInfoOpensTheDialogWithTheStoredUnit) {
    QtTestApp qt;
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(64, 32, 1), 0);
    std::uint8_t& unit = ImageDocumentSettings().bytes[imagedocblock::kDialogOption];
    const std::uint8_t saved = unit;
    unit = 2;

    int opened = 0;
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

}  // namespace
}  // namespace lyr::test
