// After start-up Select Scanner shows the program's list of devices and the
// choice is the device the next scan opens.

#include <gtest/gtest.h>

#include <QListWidget>

#include "app/CompositionRoot.h"
#include "imaging/interface/ImageHandle.h"
#include "imaging/scan/ScanAcquire.h"
#include "imaging/ui/ScannerChoice.h"
#include "platform/ui/Profile.h"
#include "tests/imaging/scan/FakeScanDevice.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Queues a choice in the modal list, then scans once. The fake device records the id it was opened
// with, so the last check ties the dialog's selection to the scan.
TEST(ScanHooksWiringTest, SelectScannerChoosesTheDeviceTheNextScanOpens) {
    QtTestApp qt;
    InstalledFakeScanner scanner;
    scanner.device.devices.push_back({"fake:1", "Fake", "Second", "flatbed scanner"});
    int shown = 0;
    // Must be registered before SelectScanner runs: the dialog is modal, and only the accept in
    // this handler lets the call return.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CSelectScannerDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        // Row 1 is expected to be "fake:1", the entry pushed above; leaving row 0 selected would
        // prove nothing.
        dialog->m_pList->setCurrentRow(1);
        dialog->accept();
    });
    {
        auto hooks = InstallProgramHooks();
        EXPECT_EQ(SelectScanner(), 0);
        scanner.device.pages.push_back(FakeScanDevice::GrayPage(4, 4, 0));
        ImageHandle page = nullptr;
        ASSERT_EQ(AcquireImage(false, &page, false), 0);
        FreeImageHandle(&page);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scanner.device.opened, "fake:1");
    WriteProfileString(kScannerProfileSection, kScannerProfileDevice, "");
}

}  // namespace
}  // namespace lyr::test
