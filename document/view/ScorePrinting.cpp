// Printing the score view: one score page per printed page, the range being
// the current score part or (asked when there are several) the whole score,
// each page on paper of its own size and orientation, at 97 % of its true
// size in the middle of the sheet; Save as PDF prints every page straight
// into a PDF file.

#include <QApplication>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <span>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"
#include "notation/layout/DrawColours.h"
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

// The paper of a page frame: the page's size at its resolution, turned by its
// orientation (landscape for 2), the whole sheet drawable. Without a size or
// resolution only the orientation is the frame's.
QPageLayout PaperOf(std::span<const std::uint8_t> frame, QPageLayout current) {
    const bool landscape = fld::U16(frame, layout::frame::kOrientation) == 2;
    const int resolution = fld::U16(frame, layout::frame::kResolution);
    const int width = fld::U16(frame, layout::frame::kWidth);
    const int height = fld::U16(frame, layout::frame::kHeight);
    if (resolution <= 0 || width <= 0 || height <= 0) {
        current.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return current;
    }
    // The frame holds the page as it lies; the paper size is upright.
    const QSizeF inches(std::min(width, height) / static_cast<double>(resolution),
                        std::max(width, height) / static_cast<double>(resolution));
    QPageLayout paper(QPageSize(inches, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                      QMarginsF());
    paper.setMode(QPageLayout::FullPageMode);
    return paper;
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
    score.SyncRow(kEditRow, m_nRow, layout::kDepthPart);
    const int n = static_cast<int>(pInfo->m_nCurPage) - 1;
    if (static_cast<int>(pInfo->GetMaxPage()) > EmfPageCount(data, kEditRow)) {
        // The whole score: the n-th page over every score part.
        int left = n;
        for (int part = 0, parts = EmfPartCount(data, kEditRow); part < parts; ++part) {
            if (EmfSeekPart(data, kEditRow, part) == 0) break;
            const int count = EmfPageCount(data, kEditRow);
            if (left < count) return EmfSeekPage(data, kEditRow, left) != 0 ? 1 : 0;
            left -= count;
        }
        pInfo->m_bContinuePrinting = false;
        return 0;
    }
    return EmfSeekPage(data, kEditRow, n) != 0 ? 1 : 0;
}

void CEMFView::OnPreparePrintDC(DeviceContext&, CPrintInfo* pInfo) {
    // The page about to print gives its paper and orientation.
    if (SeekPrintedPage(pInfo) == 0) return;
    const auto frame = EmfCurrentFrameInfo(GetDocument()->GetScore()->GetData(), kEditRow);
    if (frame.size() < layout::frame::kSize) return;
    pInfo->m_pageLayout = PaperOf(frame, pInfo->m_pageLayout);
}

void CEMFView::OnPrint(DeviceContext& dc, CPrintInfo* pInfo) {
    if (!pInfo->m_bContinuePrinting || SeekPrintedPage(pInfo) == 0) return;
    CEMFDoc* doc = GetDocument();
    CEMFEditScore& score = *doc->GetScore();
    const auto frame = EmfCurrentFrameInfo(score.GetData(), kEditRow);
    if (frame.size() < layout::frame::kSize) return;
    // 97 % of the true size: the printer's resolution over the page's.
    const int resolution = fld::U16(frame, layout::frame::kResolution);
    const ZoomRatio scale{std::max(1, 97 * dc.LogPixelsY()), resolution > 0 ? 100 * resolution : 1};
    // No active staff and no selection on paper; print in black drops the voice colours.
    const PaperDrawing paper;
    ViewSettingsBlock& view = ViewSettings();
    const std::uint16_t flags = view.Word(vovviewblock::kFlags);
    std::uint16_t printing = flags & ~vovviewblock::kGreyOtherStaves;
    if ((flags & kPrintInBlack) != 0) printing &= ~vovviewblock::kColourModeBits;
    view.SetWord(vovviewblock::kFlags, printing);
    // The page in the middle of the sheet: even margins all round.
    RECT sheet{};
    dc.GetClipBox(&sheet);
    const int left = std::max(0, (sheet.right - sheet.left - scale.Scale(fld::U16(frame, layout::frame::kWidth))) / 2);
    const int top = std::max(0, (sheet.bottom - sheet.top - scale.Scale(fld::U16(frame, layout::frame::kHeight))) / 2);
    const POINT origin = dc.SetViewportOrg(left, top);
    pInfo->m_bContinuePrinting = ::lyr::DrawPage(score, 0, &dc, scale, false) != 0;
    dc.SetViewportOrg(origin.x, origin.y);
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
    const std::string path = AskPdfPath(doc->GetPathName(), doc->GetTitle());
    if (path.empty()) return;
    if (!PrintToPdf(path)) {
        ShowMessage(Message{AfxGetAppName(), "There was an error found when converting to PDF.\n\"" + path + "\" could not be written.",
                            MsgIcon::Exclamation, MsgButtons::Ok});
    }
}

}  // namespace lyr
