/*
 * Drives the tabbed Transpose dialog against a small score and checks what it shows, what it
 * enables and what it stores. The choices passed in describe the cursor's place and selection,
 * while the remembered options come from the "Transp" settings block. The mode picked on the Type
 * page also governs controls on the Limits page, so several tests change one page and read the
 * other. The settings block is shared by the whole program, so the fixture resets it before each
 * test and puts it back afterwards. The preview widget is tested by itself, from the pixels it
 * draws.
 */
#include "tools/dialogs/TransposeSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/model/support/HandleFixture.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/TransposePreview.h"
#include "tools/transpose/TransposeOptions.h"

namespace lyr {
namespace {

// Two staves (parts 1 and 2) of one system, the first in D major, and the
// "Transp" block as a first start leaves it.
class TransposeSheetTest : public test::HandleFixture {
protected:
    // Builds the score, then the settings block, then the choices that match the cursor staff: two
    // sharps in the score go with key 2 in the choices.
    void SetUp() override {
        HandleFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before the score is touched.
        if (HasFatalFailure()) return;
        Build({2});
        MakeScore(2);
        ASSERT_TRUE(On(0, 0, 0));
        PutClef(10);
        PutKey(40, rec::kysg::kSharps, 2);
        ASSERT_TRUE(On(0, 0, 1));
        PutClef(10, rec::clef::kBass);
        // The cursor goes back to the first staff, the one the choices describe.
        ASSERT_TRUE(On(0, 0, 0));
        // The block is copied before it is overwritten, since TearDown writes this copy back.
        saved = TranspSettings();
        TranspSettings().bytes = {0x00, 0x80, 0, 0, 0, 0, 0, 0};
        PackDefaultTransposeOptions(TranspSettings());
        choices.staff = 1;
        choices.fromMeasure = choices.toMeasure = 1;
        choices.lastMeasure = 12;
        choices.key = 2;
        choices.clef = 1;
    }
    void TearDown() override {
        TranspSettings() = saved;
        HandleFixture::TearDown();
    }

    test::QtTestApp qt;
    TranspBlock saved;
    TransposeChoices choices;
};

// Mode 1 is Key mode. The scroll bar runs opposite to the key number, so the two sharps of D major
// stand at -2, and the steps for half tones and octaves are off.
TEST_F(TransposeSheetTest, AFirstStartOpensInKeyModeWithTheDefaults) {
    CTransposeSheet sheet(*score, choices);
    CTransposeTypePage& type = sheet.TypePage();
    EXPECT_EQ(sheet.windowTitle(), "Transpose");
    EXPECT_EQ(sheet.Tabs()->tabText(0), "Type");
    EXPECT_EQ(sheet.Tabs()->tabText(1), "Limits");
    EXPECT_TRUE(type.ModeButton(1)->isChecked());
    EXPECT_TRUE(type.MoveNotesBox()->isChecked());
    EXPECT_TRUE(type.DirectionButton(2)->isChecked());
    EXPECT_TRUE(type.SymbolsBox()->isChecked());
    EXPECT_EQ(type.StrategyCombo()->currentText(), "Link Accidentals to Key");
    EXPECT_EQ(type.Bar()->value(), -2);  // the key in force, shown as -key
    EXPECT_EQ(type.MajorName()->text(), "D Major");
    EXPECT_EQ(type.MinorName()->text(), "B Minor");
    EXPECT_FALSE(type.HalfStepSpin()->isEnabled());
    EXPECT_FALSE(type.OctaveSpin()->isEnabled());
    EXPECT_TRUE(sheet.LimitsPage().RangeButton(0)->isChecked());
    EXPECT_EQ(sheet.LimitsPage().PartCombo()->currentIndex(), 0);  // all parts in Key mode
}

// A selection switches the range from the first button to the second and fills in measures 3 to 5.
// The fields only display that range, so they stay disabled.
TEST_F(TransposeSheetTest, SelectedStemsOpenOnTheSelectedArea) {
    choices.stemSelected = true;
    choices.fromMeasure = 3;
    choices.toMeasure = 5;
    CTransposeSheet sheet(*score, choices);
    EXPECT_TRUE(sheet.LimitsPage().RangeButton(1)->isChecked());
    EXPECT_EQ(sheet.LimitsPage().FromSpin()->value(), 3);
    EXPECT_EQ(sheet.LimitsPage().ThroughSpin()->value(), 5);
    EXPECT_FALSE(sheet.LimitsPage().FromSpin()->isEnabled());
}

// The modes are visited in the order 1, 2, 1, 0, so that the key set at first must survive a visit
// to Change Pitch. Bar value 3 means key -3, three flats.
TEST_F(TransposeSheetTest, ModesRememberTheirKeyAndTheVoiceNeedsOnePartInChangePitch) {
    CTransposeSheet sheet(*score, choices);
    CTransposeTypePage& type = sheet.TypePage();
    CTransposeLimitsPage& limits = sheet.LimitsPage();
    type.Bar()->setValue(3);  // E flat major
    EXPECT_EQ(type.MajorName()->text(), "Eb Major");
    type.ModeButton(2)->click();
    EXPECT_FALSE(type.Bar()->isEnabled());
    EXPECT_TRUE(type.HalfStepSpin()->isEnabled());
    EXPECT_FALSE(limits.VoiceCombo()->isEnabled());  // all parts
    limits.PartCombo()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    Q_EMIT limits.PartCombo()->activated(2);
    EXPECT_TRUE(limits.VoiceCombo()->isEnabled());
    type.ModeButton(1)->click();
    EXPECT_EQ(type.GetKey(), -3);
    EXPECT_EQ(type.MajorName()->text(), "Eb Major");
    EXPECT_FALSE(limits.VoiceCombo()->isEnabled());
    type.ModeButton(0)->click();
    // In mode 0 the same bar selects a clef instead of a key, so its range now starts at 1.
    EXPECT_EQ(type.Bar()->minimum(), 1);
    EXPECT_EQ(type.GetClef(), 1);
    EXPECT_EQ(limits.PartCombo()->currentIndex(), 1);  // the cursor staff's part
    EXPECT_TRUE(type.OctaveSpin()->isEnabled());
    // The bar's page steps jump across the middle.
    type.Bar()->setValue(2);
    // The steps lead to fixed places and are not a constant distance: up goes from 2 to 9, a move
    // of 7, and down goes from 9 to 1, a move of 8.
    type.Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(type.Bar()->value(), 9);
    type.Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(type.Bar()->value(), 1);
}

TEST_F(TransposeSheetTest, TypedStepsBeyondAnOctaveAreRefused) {
    CTransposeSheet sheet(*score, choices);
    CTransposeTypePage& type = sheet.TypePage();
    type.ModeButton(2)->click();
    // The spin box's own accessor for its edit field is protected in Qt, so the field is looked up
    // as a child.
    QLineEdit* edit = type.HalfStepSpin()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The digits arrive one at a time, as from a keyboard, so the spin box can turn down the one
    // that would take the number past 12. A call to setValue would skip that path.
    QTest::keyClicks(edit, "13");
    type.HalfStepSpin()->interpretText();
    EXPECT_LE(type.HalfStepSpin()->value(), 12);
    EXPECT_NE(type.HalfStepSpin()->value(), 13);
}

TEST_F(TransposeSheetTest, CancelStoresNothingAndOkStoresTheBlock) {
    const TranspBlock before = TranspSettings();
    // Cancel has to come first: the block is compared with its state before the loop, and the OK
    // round changes it.
    for (const bool ok : {false, true}) {
        TransposeChoices answer = choices;
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto& sheet = dynamic_cast<CTransposeSheet&>(modal);
            sheet.TypePage().ModeButton(2)->click();
            sheet.TypePage().HalfStepSpin()->setValue(-5);
            ok ? sheet.accept() : sheet.reject();
        });
        EXPECT_EQ(RunTransposeSheet(*score, answer, nullptr), ok);
        if (!ok) {
            EXPECT_EQ(TranspSettings().bytes, before.bytes);
            continue;
        }
        EXPECT_EQ(answer.mode, 2);
        // The block is unpacked into fresh options, which shows that the values survive being
        // packed and not merely that the dialog held them.
        TransposeOptions stored;
        stored.Load(TranspSettings());
        EXPECT_EQ(stored.mode, 2);
        EXPECT_EQ(stored.halfSteps, -5);
    }
}

TEST_F(TransposeSheetTest, ThePreviewDrawsTheStaffAndGoesBlankForChangePitch) {
    CTransposePreview preview;
    preview.resize(160, 100);
    preview.key = 3;
    QImage key = preview.grab().toImage();
    int dark = 0;
    // Counts dark pixels along one row, 20 above the middle: row 30 if the picture is 100 high.
    // More than half the width must be dark, which a clef or key sign alone would not reach.
    for (int x = 0; x < key.width(); ++x) dark += qGray(key.pixel(x, key.height() / 2 - 20)) < 128;
    EXPECT_GT(dark, key.width() / 2);  // the top staff line
    preview.mode = 2;
    QImage blank = preview.grab().toImage();
    dark = 0;
    for (int x = 0; x < blank.width(); ++x) dark += qGray(blank.pixel(x, blank.height() / 2 - 20)) < 128;
    EXPECT_EQ(dark, 0);
}

}  // namespace
}  // namespace lyr
