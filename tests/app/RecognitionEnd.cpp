/*
 * Answers a recognition's closing dialogs without a user; the report's callback re-arms itself,
 * leaving other modals open, until that dialog shows.
 */
#include "tests/app/RecognitionEnd.h"

#include <QDialog>

#include "tests/support/QtTestApp.h"
#include "tools/dialogs/SystemReportDlg.h"

namespace lyr::test {

int KeepSignatures(int) { return 0; }

void CloseSystemReport(bool& reported) {
    // Held by reference across every re-arming, so the caller's flag must outlive the wait.
    QtTestApp::WhenModalShown([&reported](QWidget& modal) {
        if (dynamic_cast<CSystemReportDlg*>(&modal) == nullptr) {
            CloseSystemReport(reported);
            return;
        }
        reported = true;
        if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
    });
}

}  // namespace lyr::test
