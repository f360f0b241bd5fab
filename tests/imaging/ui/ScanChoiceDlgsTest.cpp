/*
 * Runs the scan question dialogs, the scanner selection and the scanner options as modal dialogs,
 * against a fake scanner. A modal call blocks the test, so the user's action is handed to
 * WhenModalShown first and carried out once the dialog is up. The outcome is then read from the
 * returned id, from the source interface object or from what the fake device recorded. The chosen
 * scanner lives in the profile, which outlasts the test's own objects, so that test writes the
 * entry both before and after its work.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "imaging/scan/ScanAcquire.h"
#include "imaging/ui/ScanChoiceDlgs.h"
#include "imaging/ui/ScannerChoice.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinDefs.h"
#include "tests/imaging/scan/FakeScanDevice.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Runs the dialog and clicks the button `id` once it shows.
template <class Dialog>
int Press(Dialog& dialog, int id) {
    // Arranged before DoModal, because that call returns only once the dialog is closed; a click
    // placed after it would never be reached.
    QtTestApp::WhenModalShown([&dialog, id](QWidget&) { dialog.Button(id)->click(); });
    return dialog.DoModal();
}

TEST(ScanChoiceDlgsTest, EveryButtonAnswersItsId) {
    QtTestApp qt;
    for (int id : {IDOK, kScanChoiceOpenInEditor, IDCANCEL}) {
        CScanChoiceDlg choice;
        // Button gives null for an id the dialog does not offer, so the ids passed to Press must
        // belong to the dialog.
        EXPECT_EQ(choice.Button(kScanChoiceNextPage), nullptr);
        EXPECT_EQ(Press(choice, id), id);
    }
    // Each asks its question above the buttons that answer it.
    EXPECT_EQ(CScanChoiceDlg().Question()->text(), QStringLiteral("What do you want to do with the scanned pages?"));
    EXPECT_EQ(CScanNextChoiceDlg().Question()->text(),
              QStringLiteral("The page is scanned. What do you want to do next?"));
    EXPECT_EQ(CScanChoiceDlg().windowTitle(), QStringLiteral("Scanned Pages"));
    for (int id : {IDOK, kScanChoiceOpenInEditor, kScanChoiceNextPage, IDCANCEL}) {
        CScanNextChoiceDlg choice;
        EXPECT_EQ(Press(choice, id), id);
    }
    for (int id : {IDOK, kScanNextPageFinish, IDCANCEL}) {
        CScanNextPageDlg next(3);
        QString shown;
        QtTestApp::WhenModalShown([&](QWidget&) {
            // Read while the dialog is up and compared after DoModal has returned; the 3 is the
            // count given to the constructor.
            shown = next.PagesLabel()->text();
            next.Button(id)->click();
        });
        EXPECT_EQ(next.DoModal(), id);
        EXPECT_EQ(shown, QStringLiteral("3"));
    }
    for (int id : {IDOK, IDNO}) {
        CCloseDocumentsDlg close;
        EXPECT_EQ(Press(close, id), id);
    }
}

TEST(ScanChoiceDlgsTest, SelectScannerKeepsTheChoiceInTheProfile) {
    QtTestApp qt;
    InstalledFakeScanner scanner;
    // The fake scanner already lists fake:0, so this one becomes row 1 of the list.
    scanner.device.devices.push_back({"fake:1", "Fake", "Second", "flatbed scanner"});
    ScannerSourceUi ui;
    ScopedHook<ScanSourceUi> install(ScanSourceUiSlot(), &ui);
    WriteProfileString(kScannerProfileSection, kScannerProfileDevice, "");
    QStringList rows;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        // A cast to a reference throws if another dialog came up, so the wrong one cannot be
        // accepted unnoticed.
        auto& dialog = dynamic_cast<CSelectScannerDlg&>(modal);
        for (int i = 0; i < dialog.m_pList->count(); ++i) rows << dialog.m_pList->item(i)->text();
        dialog.m_pList->setCurrentRow(1);
        dialog.accept();
    });
    // The result is 0 for an accepted and for a cancelled dialog alike, so the choice itself has
    // to be checked.
    EXPECT_EQ(SelectScanner(), 0);
    EXPECT_EQ(rows, (QStringList{"Fake Flatbed (fake:0)", "Fake Second (fake:1)"}));
    EXPECT_EQ(ui.ChosenSource(), "fake:1");
    // Cancelled: the choice stays.
    QtTestApp::WhenModalShown([](QWidget& modal) { dynamic_cast<CDialog&>(modal).reject(); });
    EXPECT_EQ(SelectScanner(), 0);
    EXPECT_EQ(ui.ChosenSource(), "fake:1");
    WriteProfileString(kScannerProfileSection, kScannerProfileDevice, "");
}

TEST(ScanChoiceDlgsTest, TheSourceInterfaceSetsWhatTheUserChanged) {
    QtTestApp qt;
    InstalledFakeScanner scanner;
    FakeScanDevice& device = scanner.device;
    ASSERT_TRUE(device.Init());
    {
        CScannerOptionsDlg dialog(device);
        // The cast gives null both for a missing control and for one of another widget class; the
        // asserts below stop the test before either is used.
        auto* resolution = qobject_cast<QDoubleSpinBox*>(dialog.Control("resolution"));
        auto* mode = qobject_cast<QComboBox*>(dialog.Control("mode"));
        ASSERT_NE(resolution, nullptr);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(resolution->value(), 300);
        EXPECT_EQ(resolution->maximum(), 600);
        EXPECT_EQ(mode->currentText(), QStringLiteral("Gray"));
        resolution->setValue(150);
        mode->setCurrentText(QStringLiteral("Lineart"));
        QtTestApp::WhenModalShown([&](QWidget&) { dialog.accept(); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // One single value shows that 150 went out once and that the loaded 300 was not sent first.
    EXPECT_EQ(device.NumbersSet("resolution"), (std::vector<double>{150}));
    EXPECT_EQ(device.Text("mode"), "Lineart");
    EXPECT_TRUE(device.NumbersSet("brightness").empty());  // unchanged values are not sent
    // Cancel sets nothing and cancels the scan.
    ScannerSourceUi ui;
    // The record still holds the 150 of the accepted dialog, which would spoil the check for
    // emptiness below.
    device.numberSets.clear();
    QtTestApp::WhenModalShown([](QWidget& modal) { dynamic_cast<CDialog&>(modal).reject(); });
    EXPECT_FALSE(ui.ShowSourceInterface(device));
    EXPECT_TRUE(device.numberSets.empty());
}

}  // namespace
}  // namespace lyr::test
