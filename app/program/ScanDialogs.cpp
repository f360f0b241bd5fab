/*
 * Runs the scanning commands' questions as modal dialogs and turns each dialog's result into a
 * plain return value. Each call builds its dialog on the stack, so nothing is kept between
 * questions except the stored scanner settings, which the Scan dialog gets as a writable view.
 * Scanned pages change owner on the way out.
 */
#include "app/program/ScanDialogs.h"

#include <string>

#include "app/AppMessageBox.h"
#include "app/AppStrings.h"
#include "app/SettingsBlocks.h"
#include "imaging/ui/ErrorReportDlg.h"
#include "imaging/ui/ScanChoiceDlgs.h"
#include "imaging/ui/ScanDlg.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

// The Scan dialog's paper-size choice when the application opens it.
constexpr int kApplicationScanMode = 2;

// Looked up anew for each dialog, since the main window may not exist yet or may already be
// destroyed; the dialog then gets a null parent.
QWidget* ScanDialogParent() {
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr && !mainWnd->IsDestroyed() ? mainWnd->GetWidget() : nullptr;
}

class ScanDialogBoxesImpl final : public ScanDialogs {
public:
    int RunScanDialog(std::vector<ImageHandle>& pages) override {
        CScanDlg dialog(std::span<std::uint8_t, scanblock::kSize>(ScannerSettings().bytes), ScanDialogParent());
        dialog.m_nPaperIndex = kApplicationScanMode;
        const int result = dialog.DoModal();
        if (result != IDOK) return result;
        // The pages become the caller's; what the dialog keeps it frees itself.
        for (int i = 0; i < dialog.m_nPages; ++i) {
            pages.push_back(dialog.m_pages[i]);
            // Emptied so that the dialog's own clean-up cannot free a page the caller now holds.
            dialog.m_pages[i] = nullptr;
        }
        return result;
    }

    int ChooseForPages(bool nextPage) override {
        if (nextPage) return CScanNextChoiceDlg(ScanDialogParent()).DoModal();
        return CScanChoiceDlg(ScanDialogParent()).DoModal();
    }

    bool AskRescanAt(int advisedDpi) override {
        std::string text = AppStringOrEmpty(ids::kScanResolutionAdvice);
        const std::size_t at = text.find("%d");
        // Plain text replacement, not formatting: a text without the placeholder is shown
        // unchanged.
        if (at != std::string::npos) text.replace(at, 2, std::to_string(advisedDpi));
        CMessageBoxDlg box(ScanDialogParent());
        return box.ShowTwoButtons(ids::kImproperResolution, text, ids::kCaptionReset, ids::kCaptionIgnore) == IDYES;
    }

    bool AskCloseScores() override { return CCloseDocumentsDlg().DoModal() == IDOK; }

    void ReportScanError(int code) override { ShowErrorReport(code); }
};

}  // namespace

ScanDialogs& ScanDialogBoxes() {
    static ScanDialogBoxesImpl boxes;
    return boxes;
}

}  // namespace lyr
