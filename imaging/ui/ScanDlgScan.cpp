// The Scan dialog's prescan, its scanning run by hand and its scan from the
// document feeder.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include <algorithm>
#include <cstdlib>

#include "imaging/interface/StaffSpacing.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/scan/ScanAcquire.h"
#include "imaging/scan/TwainSession.h"
#include "imaging/ui/ImagePreview.h"
#include "imaging/ui/ScanChoiceDlgs.h"
#include "imaging/ui/ScanCropOverlay.h"
#include "imaging/ui/ScanDlg.h"
#include "platform/core/MessageSink.h"
#include "platform/core/TempFiles.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

// Shows a message under the dialog's title and returns the user's answer, which matters only for
// the Retry question.
MsgAnswer ScanMessage(const char* text, MsgButtons buttons = MsgButtons::Ok) {
    return ShowMessage(Message{"Scan", text, MsgIcon::Information, buttons});
}

// Runs `work` under the wait cursor.
template <class Work>
auto Waiting(Work work) {
    // Qt stacks override cursors, so each one set needs exactly one restore.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto result = work();
    QGuiApplication::restoreOverrideCursor();
    return result;
}

// A second cell holding a copy of the image; null when it cannot be made.
ImageHandle CopyOf(ImageHandle handle) {
    // A handle points to a heap cell that in turn points to the image record, so the copy needs a
    // new cell as well as a new record. If copying fails, the record is released before returning.
    ImageObject* copy = ImgNew();
    if (!copy) return nullptr;
    if (ImgCopy(copy, *handle) != 0) {
        ImgDeleteRecord(copy);
        return nullptr;
    }
    return new ImageObject*(copy);
}

}  // namespace

void CScanDlg::SetStatus(const char* text) {
    m_pStatus->setText(QString::fromUtf8(text));
    // repaint() draws at once; an ordinary update would wait for the event loop while the scan
    // runs.
    m_pStatus->repaint();
}

// Passing false for sourceToo leaves the paper source list as it is.
void CScanDlg::EnableCommands(bool enable, bool sourceToo) {
    for (QWidget* w : {static_cast<QWidget*>(m_pPreviewButton), static_cast<QWidget*>(m_pScan),
                       static_cast<QWidget*>(m_pDefault), static_cast<QWidget*>(m_pCancel)})
        w->setEnabled(enable);
    if (sourceToo) m_pSource->setEnabled(enable);
}

void CScanDlg::QueueSettings(bool prescan) {
    const Paper& paper = kPapers[std::clamp(m_nPaperIndex, 0, 2)];
    // Contrast and brightness go out at ten times the dialog's scale, so -100 to 100 becomes -1000
    // to 1000.
    QueueTwainCapability(3, m_nContrast * 10);
    QueueTwainCapability(4, m_nBrightness * 10);
    // A prescan always runs at 100 dpi, the scale on which AdvisedFromPrescan and CropFrameInches
    // rely.
    const int resolution = prescan ? 100 : m_nResolution;
    QueueTwainCapability(5, resolution);
    QueueTwainCapability(6, resolution);
    QueueTwainCapability(7, m_pOverrideGray->isChecked() ? 8 : 1);
    InchFrame frame{0.0, 0.0, paper.width, paper.height};
    // The crop applies to a manual scan over a prescan. An empty rectangle means the whole paper,
    // and the size checks keep CropFrameInches from dividing by zero.
    const bool crop = !prescan && m_nSource != 1 && m_bPrescan && m_crop.left != m_crop.right &&
                      m_crop.top != m_crop.bottom && m_pPreview->ReducedWidth() > 0 &&
                      m_pPreview->ReducedHeight() > 0;
    if (crop) frame = CropFrameInches(m_crop, m_pPreview->ReducedWidth(), m_pPreview->ReducedHeight(),
                                      m_pPreview->Factor());
    QueueTwainFrame(frame.left, frame.top, frame.right, frame.bottom);
}

void CScanDlg::ClearPreview() {
    m_bPrescan = false;
    m_pPreview->LoadImageFile({}, 0);
    m_pOverlay->update();
}

void CScanDlg::FreePrescan() {
    // This is only a second reference to one of the two handles below, so it is cleared and not
    // freed.
    m_prescanShown = nullptr;
    // The copy may be the scan itself when no copy could be made.
    if (m_prescanCopy == m_prescanScan) m_prescanCopy = nullptr;
    FreeImageHandle(&m_prescanCopy);
    FreeImageHandle(&m_prescanScan);
}

void CScanDlg::FreePages() {
    for (ImageHandle& page : m_pages) FreeImageHandle(&page);
    m_nPages = 0;
}

void CScanDlg::ShowPrescanChoice() {
    // OnPreview rotates the copy and leaves the scan as it came, so the Deskew box can switch
    // between them without scanning again.
    m_prescanShown = m_bDeskew ? m_prescanCopy : m_prescanScan;
    if (m_prescanShown) m_pPreview->SetFromImagePtr(m_prescanShown, true);
    m_pOverlay->update();
}

// Replaces the old prescan with a new one, then derives the angle, the advised resolution and the
// crop from it. On failure the preview stays empty and the commands are enabled again.
void CScanDlg::OnPreview() {
    UpdateData(true);
    ClearPreview();
    FreePrescan();
    m_dPrescanAngle = 0.0;
    SetStatus("Initializing scanner ...");
    QueueSettings(true);
    SetStatus(" Prescanning image ...");
    EnableCommands(false, false);
    raise();
    ImageHandle scan = nullptr;
    int result = AcquireImage(false, &scan, m_pOverrideGray->isChecked());
    raise();
    if (result == 0 && m_pOverrideGray->isChecked())
        result = Waiting([&] { return ConvertImageToBilevel(scan, m_nThreshold); });
    SetStatus("");
    if (result != 0) {
        FreeImageHandle(&scan);
        ScanMessage("Scanner not ready.");
        EnableCommands(true, false);
        return;
    }
    EnableCommands(true, false);
    m_prescanScan = scan;
    m_prescanCopy = CopyOf(scan);
    if (!m_prescanCopy) m_prescanCopy = m_prescanScan;
    int spacing = 0;
    m_dPrescanAngle = MeasureStaffSpacing(m_prescanCopy, true, &spacing, m_nResolution);
    m_nAdvised = AdvisedFromPrescan(spacing, m_nResolution);
    // Without a measured staff spacing there is no advice to follow, so the automatic resolution
    // is switched off and its box disabled.
    m_pAutoResolution->setEnabled(spacing > 0);
    if (spacing <= 0) m_bAutoResolution = 0;
    // The cleared flag must reach the check box first, because ApplyAutoResolution starts by
    // reading the controls and would bring the old tick back.
    UpdateData(false);
    ApplyAutoResolution();
    // When the copy is the scan itself it is not rotated, so the picture for Deskew off stays
    // unturned.
    if (m_dPrescanAngle != 0.0 && m_prescanCopy != m_prescanScan) RotateImage(m_prescanCopy, m_dPrescanAngle, false);
    // Must be set before OnCropping below, which finds no frame without it.
    m_bPrescan = true;
    ShowPrescanChoice();
    m_crop = {};
    m_pCropping->setEnabled(true);
    OnCropping();
}

void CScanDlg::OnScan() {
    // Asks the list itself, as m_nSource holds the choice only after UpdateData(true).
    if (m_pSource->currentIndex() == 1) ScanFromFeeder();
    else ScanManual();
}

// Ends a run with its pages kept for the caller. The prescan is released and the settings are
// stored before the dialog closes.
void CScanDlg::FinishRun(int code) {
    m_bRunning = false;
    EnableCommands(true);
    SetStatus("");
    FreePrescan();
    StoreSettings();
    EndDialog(code);
}

// Scans one page per call. m_bRunning and m_nPages carry the run from call to call, until
// FinishRun, a cancel or a failure ends it.
void CScanDlg::ScanManual() {
    UpdateData(true);
    EnableCommands(false);
    if (!m_bRunning) {
        m_nPages = 0;
        m_nRunEnd = m_nPagesToScan;
        m_bRunning = true;
    }
    // With 30 pages done and 5 asked for, end is 32 and the count is cut to 2.
    const int end = std::min(m_nPages + m_nPagesToScan, kMaxPages);
    m_nPagesToScan = end - m_nPages;
    // A run that has filled every slot ends as after its last page.
    if (m_nPages >= kMaxPages) {
        FinishRun(IDOK);
        return;
    }
    if (end < 2) SetStatus(" Scanning image ...");
    else SetStatus(QStringLiteral(" Scanning image (page %1 of %2) ...").arg(m_nPages + 1).arg(end).toUtf8().constData());
    // Must come before ClearPreview below, which drops m_bPrescan and with it the crop for this
    // page.
    QueueSettings(false);
    ImageHandle& slot = m_pages[m_nPages];
    int result = AcquireImage(false, &slot, m_pOverrideGray->isChecked());
    raise();
    if (result == 0 && m_pOverrideGray->isChecked())
        result = Waiting([&] { return ConvertImageToBilevel(slot, m_nThreshold); });
    if (result == 0) {
        int spacing = 0;
        MeasureStaffSpacing(slot, true, &spacing, m_nResolution);
        const int advised = AdvisedAfterScan(spacing, m_nResolution);
        // Advice within 10 dpi of the present setting is passed over. After two Resets the next
        // scan is kept without a question and the counter starts again.
        if (advised == 0 || std::abs(advised - m_nResolution) <= 10 || m_nAdviceCounter > 1) {
            m_nAdviceCounter = 0;
        } else if (AskResetOrIgnore(advised) == 1) {
            ++m_nAdviceCounter;
            m_nResolution = advised;
            // The repeated call begins by reading the controls, so the new resolution has to be in
            // the bar as well.
            m_pResolutionBar->setValue(advised);
            UpdateLabels();
            FreeImageHandle(&slot);
            // m_nPages has not moved, so the repeated scan fills the same slot. Posting it lets
            // this call return first.
            Post(&CScanDlg::OnScan);
            return;
        }
    }
    m_pCropping->setEnabled(m_bPrescan);
    SetStatus("");
    if (result != 0) {
        FreeImageHandle(&slot);
        if (ScanMessage("Scanner not ready.", MsgButtons::RetryCancel) == MsgAnswer::Retry) {
            EnableCommands(true, false);
            m_pDefault->setEnabled(false);
            Post(&CScanDlg::OnScan);
            return;
        }
        // Without a retry the whole run is dropped, including pages already scanned, and the
        // dialog is cancelled.
        m_bRunning = false;
        FreePages();
        EnableCommands(true);
        Post(&CScanDlg::OnCancel);
        return;
    }
    ClearPreview();
    if (m_bDeskew) {
        SetStatus(" Deskewing page image ...");
        // The angle comes from the prescan; if there has been none it is 0 and the page stays as
        // scanned.
        if (m_dPrescanAngle != 0.0) RotateImage(slot, m_dPrescanAngle, false);
    }
    if (m_pInvert->isChecked()) InvertImage(slot);
    SetImageResolution(slot, static_cast<std::uint32_t>(m_nResolution), 1, static_cast<std::uint32_t>(m_nResolution),
                       1, kResolutionUnitDpi);
    ++m_nPages;
    if (!m_bMultiple) {
        // The count falls as m_nPages rises, so the end stays put: of 3 pages, after the first the
        // control shows 2 and the next call again gets 1 + 2 = 3.
        --m_nPagesToScan;
        // The next Scan reads the count from the control.
        m_pPagesToScan->setValue(std::max(m_nPagesToScan, 1));
    }
    // With Multiple ticked the run goes on until the user answers Finish, or until the next Scan
    // finds all slots full.
    if (m_nPages < end || m_bMultiple) {
        ContinueRun();
        return;
    }
    FinishRun(IDOK);
}

void CScanDlg::ContinueRun() {
    CScanNextPageDlg next(m_nPages, parentWidget() ? parentWidget() : this);
    const int answer = next.DoModal();
    if (answer == IDOK) {
        // The run stays open and waits for the user to press Scan; with Preview ticked the new
        // page gets its own prescan first.
        if (m_pPreviewAtOpening->isChecked()) OnPreview();
        else EnableCommands(true);
        return;
    }
    if (answer == kScanNextPageFinish) {
        FinishRun(IDOK);
        return;
    }
    // Any other answer discards the pages of the run but leaves the dialog open.
    m_bRunning = false;
    EnableCommands(true);
    FreePages();
}

void CScanDlg::ScanFromFeeder() {
    UpdateData(true);
    SetStatus("Initializing scanner ...");
    QueueSettings(false);
    EnableCommands(false, false);
    SetStatus(" Scanning images from automatic document feeder ...");
    // A file of our own (never a fixed name in a shared folder), gone on every path.
    const std::optional<std::filesystem::path> file = CreateUniqueFile(PrivateTempFolder(), "scan", ".tif");
    // If no file could be made, nothing is acquired; the queued settings are cleared so they do
    // not reach the next scan.
    const int result = file ? AcquireImageToFile(*file, false, m_pOverrideGray->isChecked(), m_nPagesToScan, true)
                            : (TwainCapQueue().clear(), -1);
    SetStatus("");
    // Shared end of the failure paths: it reports, deletes the file and leaves the dialog open for
    // another try.
    auto fail = [&](const char* text) {
        ScanMessage(text);
        if (file) DeleteFileIfExists(*file);
        EnableCommands(true, false);
    };
    if (result != 0) {
        fail("Scanner not ready in multipage mode.");
        return;
    }
    int count = m_nPagesToScan;
    int inFile = 0;
    if (GetImageFilePageCount(*file, &inFile) != 0 || inFile < 1) {
        FreePages();
        fail("Image loading error.");
        return;
    }
    // The feeder may deliver fewer pages than asked for: 10 wanted and 4 in the file loads 4.
    count = std::min(count, inFile);
    for (int page = 1; page <= count; ++page) {
        SetStatus(QStringLiteral(" Loading page %1 of %2 ...").arg(page).arg(count).toUtf8().constData());
        // Pages in the file count from 1 and slots from 0. The count came from a control limited
        // to kMaxPages, so the index stays inside m_pages.
        if (LoadImagePage(*file, page, &m_pages[page - 1]) != 0) {
            FreePages();
            fail("Image loading error.");
            return;
        }
        m_nPages = page;
    }
    DeleteFileIfExists(*file);
    // Feeder pages are straightened only when Preview is ticked as well; the prescan's angle is
    // not used for them.
    if (m_bDeskew && m_pPreviewAtOpening->isChecked()) {
        SetStatus(" Deskewing image(s) ...");
        DeskewScannedPages(std::span<const ImageHandle>(m_pages, static_cast<std::size_t>(m_nPages)), m_nResolution);
    }
    FinishRun(IDOK);
}

}  // namespace lyr
