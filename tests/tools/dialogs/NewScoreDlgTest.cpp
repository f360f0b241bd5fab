/*
 * Drives the dialog that sets up a new score or a new part, and checks its controls, its `form`
 * and the stored document settings. Some tests open it without a modal loop and read the controls
 * directly; others go through RunAndOk, which acts on the running dialog and presses OK. The
 * dialogs share the fixture's `defaults`, which an accepted new score writes to and a new part
 * leaves alone. Nested dialogs are handled by a callback that has to be registered before the
 * button that opens them is clicked.
 */
#include "tools/dialogs/NewScoreDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/score/DocumentSettings.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/PageSetupDlg.h"
#include "tools/dialogs/TempoDlg.h"

namespace lyr {
namespace {

using Number = CNewScoreDlg::Number;

// GoogleTest builds a new fixture for each test, so `defaults` starts from the built-in settings
// every time. `qt` is declared first and therefore outlives the sink and the settings.
class NewScoreDlgTest : public ::testing::Test {
protected:
    std::unique_ptr<CNewScoreDlg> Open(NewScoreMode mode) {
        auto dialog = std::make_unique<CNewScoreDlg>(mode, defaults);
        dialog->Open();
        return dialog;
    }
    // Selects a system type by its visible text. findText gives -1 when the text is absent; the
    // assertion then leaves this function, but the calling test runs on.
    static void Choose(CNewScoreDlg& dialog, const char* type) {
        const int line = dialog.SystemType()->findText(QString::fromLatin1(type));
        ASSERT_GE(line, 0) << type;
        dialog.SystemType()->setCurrentIndex(line);
    }
    // Runs the dialog, does `act` on it once shown, then OK; the code it ended with.
    static int RunAndOk(CNewScoreDlg& dialog, const std::function<void(CNewScoreDlg&)>& act) {
        // The timer is queued before DoModal blocks, so it fires inside the dialog's own event
        // loop. Capturing by reference works because DoModal returns only after the dialog has
        // ended, while `act` is still alive.
        QTimer::singleShot(0, &dialog, [&] {
            act(dialog);
            dialog.accept();
            // A refused OK leaves the dialog open: close it for the test.
            if (dialog.isVisible()) QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
        });
        return dialog.DoModal();
    }

    test::QtTestApp qt;
    test::RecordingMessageSink sink;
    VovDocumentSettings defaults = VovDocumentSettings::BuiltIn();
};

TEST_F(NewScoreDlgTest, ANewPartOffersTheOnePartTypesAndKeepsTheScoresTitles) {
    auto dialog = Open(NewScoreMode::kNewPart);
    QStringList names;
    for (int line = 0; line < dialog->SystemType()->count(); ++line) names << dialog->SystemType()->itemText(line);
    EXPECT_EQ(names, (QStringList{"Solo / Part", "Piano", "Duet", "Organ"}));
    EXPECT_FALSE(dialog->Title()->isEnabled());
    EXPECT_FALSE(dialog->Composer()->isEnabled());
    EXPECT_FALSE(dialog->TempoButton()->isEnabled());
    EXPECT_TRUE(dialog->PartName()->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "New Part Settings");
    EXPECT_EQ(dialog->TypeLabel()->text(), "&System Type in Part");
    Choose(*dialog, "Organ");
    EXPECT_EQ(dialog->form.type, 9);

    auto score = Open(NewScoreMode::kNewScore);
    EXPECT_EQ(score->SystemType()->count(), 16);
    EXPECT_EQ(score->SystemType()->itemText(15), "Piano (Voices)") << "a new score's, never a new part's";
    EXPECT_EQ(score->windowTitle(), "New Lyrandelle Document");
    EXPECT_TRUE(score->Title()->isEnabled());
    EXPECT_EQ(score->Title()->text(), "Untitled");
}

TEST_F(NewScoreDlgTest, APresetGreysTheNumbersAndFillsThem) {
    auto dialog = Open(NewScoreMode::kNewScore);
    Choose(*dialog, "S, A, T, B");
    EXPECT_EQ(dialog->NumberBox(CNewScoreDlg::kStaves)->value(), 4);
    EXPECT_EQ(dialog->NumberBox(CNewScoreDlg::kSystems)->value(), 3);
    EXPECT_EQ(dialog->NumberBox(CNewScoreDlg::kStaffSpacing)->value(), 107);
    for (int n = 0; n < CNewScoreDlg::kNumberCount; ++n)
        EXPECT_FALSE(dialog->NumberBox(static_cast<Number>(n))->isEnabled()) << n;
    Choose(*dialog, "Custom");
    for (int n = 0; n < CNewScoreDlg::kNumberCount; ++n)
        EXPECT_TRUE(dialog->NumberBox(static_cast<Number>(n))->isEnabled()) << n;
    // Switching to Custom unlocks the boxes without resetting them, so the 4 staves of "S, A, T,
    // B" remain.
    EXPECT_EQ(dialog->NumberBox(CNewScoreDlg::kStaves)->value(), 4) << "Custom starts from what was shown";
}

TEST_F(NewScoreDlgTest, ACustomLayoutThePageCannotHoldKeepsTheDialogOpen) {
    auto dialog = Open(NewScoreMode::kNewScore);
    // A copy taken before the run, since the dialog works on `defaults` itself and an accepted OK
    // would change it.
    const VovDocumentSettings before = defaults;
    const int code = RunAndOk(*dialog, [](CNewScoreDlg& d) {
        Choose(d, "Custom");
        d.NumberBox(CNewScoreDlg::kStaves)->setValue(32);
    });
    // The refused accept() leaves the dialog visible, so RunAndOk rejects it, and that is where
    // IDCANCEL comes from.
    EXPECT_EQ(code, IDCANCEL) << "OK was refused";
    // Must be a fatal check, because the next line indexes the first message.
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].text, kPageTooSmall);
    EXPECT_EQ(defaults.bytes, before.bytes) << "nothing stored";
}

TEST_F(NewScoreDlgTest, A4InPageSetupRereadsTheA4Presets) {
    auto dialog = Open(NewScoreMode::kNewScore);
    Choose(*dialog, "S, A, T, B");
    EXPECT_EQ(dialog->NumberBox(CNewScoreDlg::kLineSpacing)->value(), 85);
    // Registered before the click, which opens Page Setup modally and returns once that dialog has
    // closed.
    test::QtTestApp::WhenModalShown([](QWidget& shown) {
        auto& page = dynamic_cast<CPageSetupDlg&>(shown);
        EXPECT_FALSE(page.Scope()->isEnabled());
        page.PaperType()->setCurrentIndex(1);
        page.Indent()->setCurrentIndex(2);
        page.accept();
    });
    dialog->PageSetupButton()->click();
    EXPECT_EQ(dialog->form.frame.type, 2);
    EXPECT_EQ(dialog->form.frame.width, 2485);
    EXPECT_EQ(dialog->form.indent, 2);
    // The system type is still "S, A, T, B", but its line spacing goes from 85 to 87 because the
    // preset is read again for the new paper.
    EXPECT_EQ(dialog->NumberBox(CNewScoreDlg::kLineSpacing)->value(), 87);
}

TEST_F(NewScoreDlgTest, TheTempoButtonGivesQuartersPerMinute) {
    auto dialog = Open(NewScoreMode::kNewScore);
    test::QtTestApp::WhenModalShown([](QWidget& shown) {
        auto& tempo = dynamic_cast<CTempoDlg&>(shown);
        EXPECT_EQ(tempo.Spin()->value(), 120);
        tempo.BaseNote()->setCurrentIndex(3);  // half: 60
        tempo.Spin()->setValue(45);
        tempo.accept();
    });
    dialog->TempoButton()->click();
    // The form counts quarters whatever base note was chosen: 45 half notes a minute are 45 * 2 =
    // 90 quarters.
    EXPECT_EQ(dialog->form.tempo, 90);
}

TEST_F(NewScoreDlgTest, OkForANewScoreStoresTheDefaultsAndForANewPartNothing) {
    using namespace newdocument;
    auto part = Open(NewScoreMode::kNewPart);
    // The new part is accepted with IDOK, so the unchanged bytes show that the mode, not a
    // refusal, keeps the settings from being stored.
    const VovDocumentSettings before = defaults;
    EXPECT_EQ(RunAndOk(*part, [](CNewScoreDlg& d) { Choose(d, "Duet"); }), IDOK);
    EXPECT_EQ(part->form.type, 8);
    EXPECT_EQ(defaults.bytes, before.bytes);

    auto score = Open(NewScoreMode::kNewScore);
    EXPECT_EQ(RunAndOk(*score,
                       [](CNewScoreDlg& d) {
                           Choose(d, "Custom");
                           d.NumberBox(CNewScoreDlg::kStaves)->setValue(3);
                           d.NumberBox(CNewScoreDlg::kSystems)->setValue(2);
                           d.NumberBox(CNewScoreDlg::kStaffSpacing)->setValue(123);
                           d.NumberBox(CNewScoreDlg::kSystemSpacing)->setValue(234);
                           d.NumberBox(CNewScoreDlg::kLineSpacing)->setValue(77);
                       }),
              IDOK);
    // The plain names are places in the settings, while those qualified with CNewScoreDlg pick a
    // number box. The type and the counts are read as bytes, the spacings as words. Custom is
    // stored as type 14.
    EXPECT_EQ(defaults.Byte(kSystemType), 14);
    EXPECT_EQ(defaults.Byte(kStaves), 3);
    EXPECT_EQ(defaults.Byte(kSystems), 2);
    EXPECT_EQ(defaults.Word(kStaffSpacing), 123);
    EXPECT_EQ(defaults.Word(kSystemSpacing), 234);
    EXPECT_EQ(defaults.Word(kLineSpacing), 77);
    // The page values are stored too, though this test did not touch them: a width of 2550 at a
    // resolution of 300 is 8.5 inches.
    EXPECT_EQ(defaults.Byte(kPaperType), 1);
    EXPECT_EQ(defaults.Word(kPageWidth), 2550);
    EXPECT_EQ(defaults.Word(kMarginTop), 400);
    EXPECT_EQ(defaults.Word(kResolution), 300);
}

}  // namespace
}  // namespace lyr
