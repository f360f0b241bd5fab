// Printing the score view: one score page per printed page, the range being
// the current score part or (asked when there are several) the whole score,
// each page in its own orientation at 97 % of its true size; Save as PDF
// prints every page straight into a PDF file.

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/qt/QtPrinterDC.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// Pages of every score part of the row's score, the row left where it was.
int CountAllPages(ScoreData data, int row) {
    const int part = EmfCurPart(data, row);
    int pages = 0;
    for (int p = 0, n = EmfPartCount(data, row); p < n; ++p) {
        if (EmfSeekPart(data, row, p) != 0) pages += std::max(0, EmfPageCount(data, row));
    }
    if (part >= 0) EmfSeekPart(data, row, part);
    return pages;
}

}  // namespace

void CEMFView::MapPrintCommands() {
    MapCommand(ID_FILE_PRINT, [this] { OnPrintCommand(); });
    MapCommand(viewcmd::kSaveAsPdf, [this] { OnSaveAsPdf(); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnPrintPreview(); });
    MapCommand(viewcmd::kReturnToMainView, [this] { OnReturnToMainView(); });
    MapUpdate(viewcmd::kReturnToMainView, [this](CCmdUI& ui) { ui.Enable(InPrintPreview()); });
}

void CEMFView::OnPrintCommand() {
    // Shift and Ctrl held: the standard preview instead.
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if ((keys & Qt::ShiftModifier) != 0 && (keys & Qt::ControlModifier) != 0) {
        QApplication::beep();
        return OnFilePrintPreview();
    }
    OnFilePrint();
}

bool CEMFView::OnPreparePrinting(CPrintInfo* pInfo) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr || pInfo == nullptr) return false;
    // One print path on this system: no driver to choose, the stored choice stays.
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    pInfo->SetMinPage(1);
    const int pages = std::max(1, EmfPageCount(data, m_nRow));
    if (EmfPartCount(data, m_nRow) < 2) {
        pInfo->SetMaxPage(static_cast<UINT>(pages));
    } else {
        const int scope = ScoreToolDialog().PrintScope();
        if (scope < 0) return false;
        pInfo->SetMaxPage(static_cast<UINT>(scope == 1 ? std::max(1, CountAllPages(data, m_nRow)) : pages));
    }
    if (m_bPrintToPdf) pInfo->m_bDirect = true;
    return DoPreparePrinting(pInfo);
}

int CEMFView::SeekPrintedPage(CPrintInfo* pInfo) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    const ScoreData data = score.GetData();
    score.SyncRow(0, m_nRow, layout::kDepthPart);
    const int n = static_cast<int>(pInfo->m_nCurPage) - 1;
    if (static_cast<int>(pInfo->GetMaxPage()) > EmfPageCount(data, 0)) {
        // The whole score: the n-th page over every score part.
        int left = n;
        for (int part = 0, parts = EmfPartCount(data, 0); part < parts; ++part) {
            if (EmfSeekPart(data, 0, part) == 0) break;
            const int count = EmfPageCount(data, 0);
            if (left < count) return EmfSeekPage(data, 0, left) != 0 ? 1 : 0;
            left -= count;
        }
        pInfo->m_bContinuePrinting = false;
        return 0;
    }
    return EmfSeekPage(data, 0, n) != 0 ? 1 : 0;
}

void CEMFView::OnPreparePrintDC(DeviceContext&, CPrintInfo* pInfo) {
    // The page about to print gives its orientation (landscape for 2).
    if (SeekPrintedPage(pInfo) == 0) return;
    const auto frame = EmfCurrentFrameInfo(GetDocument()->GetScore()->GetData(), 0);
    if (frame.size() < layout::frame::kSize) return;
    pInfo->m_pageLayout.setOrientation(fld::U16(frame, layout::frame::kOrientation) == 2 ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
}

void CEMFView::OnPrint(DeviceContext& dc, CPrintInfo* pInfo) {
    if (!pInfo->m_bContinuePrinting || SeekPrintedPage(pInfo) == 0) return;
    CEMFDoc* doc = GetDocument();
    CEMFEditScore& score = *doc->GetScore();
    const auto frame = EmfCurrentFrameInfo(score.GetData(), 0);
    if (frame.size() < layout::frame::kSize) return;
    // 97 % of the true size: the printer's resolution over the page's.
    const int resolution = fld::U16(frame, layout::frame::kResolution);
    const ZoomRatio scale{std::max(1, 97 * dc.LogPixelsY()), resolution > 0 ? 100 * resolution : 1};
    // No active staff on paper; print in black drops the voice colours.
    ViewSettingsBlock& view = ViewSettings();
    const std::uint16_t flags = view.Word(vovviewblock::kFlags);
    std::uint16_t printing = flags & ~vovviewblock::kGreyOtherStaves;
    if ((flags & kPrintInBlack) != 0) printing &= ~vovviewblock::kColourModeBits;
    view.SetWord(vovviewblock::kFlags, printing);
    pInfo->m_bContinuePrinting = ::lyr::DrawPage(score, 0, &dc, scale, false) != 0;
    view.SetWord(vovviewblock::kFlags, flags);
}

bool CEMFView::PrintToPdf(const std::string& path) {
    CPrintInfo info;
    m_bPrintToPdf = true;
    const bool prepared = OnPreparePrinting(&info);
    m_bPrintToPdf = false;
    if (!prepared) return false;
    {
        // A file that cannot be written is reported before anything is drawn.
        QFile probe(QString::fromStdString(path));
        if (!probe.open(QIODevice::WriteOnly)) return false;
    }
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Lyrandelle"));
    info.m_pageLayout = writer.pageLayout();
    int printed = 0;
    {
        QtPdfDC dc(&writer);
        printed = PrintPages(dc, info);
    }
    return printed > 0;
}

void CEMFView::OnSaveAsPdf() {
    // Shift and Ctrl held: the standard preview, as for Print.
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if ((keys & Qt::ShiftModifier) != 0 && (keys & Qt::ControlModifier) != 0) {
        QApplication::beep();
        return OnFilePrintPreview();
    }
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    std::string name = std::filesystem::path(doc->GetPathName()).stem().string();
    if (name.empty()) name = doc->GetTitle();
    CFileDialog dialog(false, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, {FileFilter{"PDF Files (*.pdf)", "*.pdf"}});
    dialog.m_strTitle = "Save as PDF";
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!PrintToPdf(path)) {
        ShowMessage(Message{AfxGetAppName(), "There was an error found when converting to PDF.\n\"" + path + "\" could not be written.",
                            MsgIcon::Exclamation, MsgButtons::Ok});
    }
}

}  // namespace lyr
