#include "document/palettes/QtPaletteWindows.h"

#include <gtest/gtest.h>

#include <QSpinBox>
#include <QToolButton>

#include "document/palettes/ToolDialogs.h"
#include "platform/ui/Profile.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

using namespace tool;

// One application for every test of the program.
test::QtTestApp& App() {
    static test::QtTestApp app;
    return app;
}

class PaletteBarTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    CPaletteManager manager;
};

TEST_F(PaletteBarTest, AClickChecksItsToolAndShowsTheOthersState) {
    QtPaletteWindows windows(manager, nullptr);
    CPaletteBar* notes = windows.GetPaletteBar(kFirstPaletteId);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetDlgCtrlID(), static_cast<UINT>(kFirstPaletteId));
    EXPECT_EQ(notes->windowTitle(), "Notes");
    EXPECT_FALSE(notes->Button(kRightBeam)->isEnabled());

    notes->Button(kEighthNote)->click();
    EXPECT_TRUE(manager.IsChecked(kEighthNote));
    EXPECT_TRUE(notes->Button(kEighthNote)->isChecked());
    EXPECT_TRUE(notes->Button(kRightBeam)->isEnabled()) << "the beams follow the eighth";
    EXPECT_TRUE(notes->isVisible()) << "choosing a tool shows its palette";

    notes->Button(kQuarterNote)->click();
    EXPECT_FALSE(notes->Button(kEighthNote)->isChecked());
    EXPECT_TRUE(notes->Button(kQuarterNote)->isChecked());
    EXPECT_EQ(notes->Button(kDot), nullptr) << "Dot is on the Rests palette";
}

TEST_F(PaletteBarTest, RowsFollowTheButtonsPerRow) {
    QtPaletteWindows windows(manager, nullptr);
    CPaletteBar* notes = windows.GetPaletteBar(kFirstPaletteId);
    ASSERT_EQ(notes->GetCount(), 22);
    EXPECT_EQ(notes->RowCount(), 11);
    notes->SetButtonsPerRow(5);
    EXPECT_EQ(notes->RowCount(), 5);
    notes->SetButtonsPerRow(0);
    EXPECT_EQ(notes->ButtonsPerRow(), 1);
    EXPECT_EQ(notes->RowCount(), 22);
}

TEST_F(PaletteBarTest, PlacementsAreAppliedInsideTheDesktopAndRecordedBack) {
    QtPaletteWindows windows(manager, nullptr);
    const Area desktop = windows.DesktopArea();
    manager.LoadDefaultPlacements(desktop);
    manager.Placements()[2] = PackPlacement({true, 3, 4000, 4000});
    manager.ApplyPlacements(false);
    EXPECT_TRUE(windows.IsVisible(0));
    EXPECT_FALSE(windows.IsVisible(3));
    EXPECT_EQ(windows.ButtonsPerRow(2), 3);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(windows.FrameCorner(2, x, y));
    ASSERT_TRUE(windows.FrameSize(2, w, h));
    EXPECT_LE(x, desktop.right - w);
    EXPECT_LE(y, desktop.bottom - h / 2);

    manager.ApplyPlacements(true);
    const Placement recorded = UnpackPlacement(manager.Placements()[2]);
    EXPECT_TRUE(recorded.visible);
    EXPECT_EQ(recorded.perRow, 3);
    EXPECT_EQ(recorded.x, x);
    EXPECT_EQ(recorded.y, y);
}

TEST_F(PaletteBarTest, StoredPlacementsOfTheWrongSizeAreIgnored) {
    const Area desktop{0, 0, 1023, 739};
    manager.LoadDefaultPlacements(desktop);
    manager.Placements()[4] = PackPlacement({true, 4, 300, 200});
    manager.SetToolBits(kModeOpenAtStartup, kModeOpenAtStartup);
    manager.SavePlacements();

    CPaletteManager next;
    next.LoadPlacements(desktop);
    EXPECT_EQ(next.Placements(), manager.Placements());
    EXPECT_NE(next.State() & kModeOpenAtStartup, 0u);

    WriteProfileBinary("ControlBars", "Palettes", std::vector<std::uint8_t>(40, 0xFF));
    CPaletteManager cut;
    cut.LoadPlacements(desktop);
    EXPECT_EQ(cut.Placements(), DefaultPlacements(0, 0));

    WriteProfileInt("ControlBars", "OpenAtStartup", 0);
    CPaletteManager closed;
    closed.LoadPlacements(desktop);
    for (std::uint32_t packed : closed.Placements()) EXPECT_FALSE(UnpackPlacement(packed).visible);
    EXPECT_EQ(closed.State() & kModeOpenAtStartup, 0u);
}

TEST_F(PaletteBarTest, ToolDialogsHandTheirValuesBackOnOkOnly) {
    int numerator = 4, denominator = 4;
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        auto& dialog = dynamic_cast<ToolSpinDialog&>(modal);
        dialog.SpinBox(0)->setValue(7);
        dialog.SpinBox(1)->setValue(99);  // beyond the range: held at 64
        dialog.accept();
    });
    EXPECT_TRUE(PaletteToolDialogBoxes().TimeSignature(numerator, denominator));
    EXPECT_EQ(numerator, 7);
    EXPECT_EQ(denominator, 64);

    int count = 2;
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        dynamic_cast<ToolSpinDialog&>(modal).SpinBox(0)->setValue(30);
        dynamic_cast<ToolSpinDialog&>(modal).reject();
    });
    EXPECT_FALSE(PaletteToolDialogBoxes().MultiRest(count));
    EXPECT_EQ(count, 2);

    // Through the manager: choosing the tool opens its dialog.
    ScopedHook<PaletteToolDialogs> boxes(PaletteToolDialogsSlot(), &PaletteToolDialogBoxes());
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        auto& dialog = dynamic_cast<ToolSpinDialog&>(modal);
        EXPECT_EQ(dialog.SpinBox(0)->value(), 3);
        dialog.SpinBox(1)->setValue(2);
        dialog.accept();
    });
    manager.SelectTool(kCustomRhythmicGroup);
    EXPECT_EQ(manager.m_nGroupDivisions, 3);
    EXPECT_EQ(manager.m_nGroupValue, 2);
}

}  // namespace
}  // namespace lyr
