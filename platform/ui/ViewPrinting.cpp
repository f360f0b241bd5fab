// The framework's print loop: the view fixes the page range, the print
// dialog (unless the job is direct) chooses printer and pages, then every
// page is prepared and printed into one paged device context.

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>

#include "platform/gfx/qt/QtPrinterDC.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/View.h"

namespace lyr {

bool CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(DeviceContext&, CPrintInfo*) {}
void CView::OnPreparePrintDC(DeviceContext&, CPrintInfo*) {}
void CView::OnPrint(DeviceContext& dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(DeviceContext&, CPrintInfo*) {}

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (pInfo == nullptr) return false;
    // A page count below the first page is raised to it (minimum 1, maximum 0 becomes 1 to 1); the
    // clamps below need the lower bound not above the upper.
    pInfo->m_nMaxPage = std::max(pInfo->m_nMinPage, pInfo->m_nMaxPage);
    // Without a dialog to ask, the whole range is taken.
    if (pInfo->m_bDirect || pInfo->m_bPreview || pInfo->m_pPrinter == nullptr) {
        pInfo->m_nFromPage = pInfo->m_nMinPage;
        pInfo->m_nToPage = pInfo->m_nMaxPage;
        return true;
    }
    QPrintDialog dialog(pInfo->m_pPrinter, this);
    dialog.setMinMax(static_cast<int>(pInfo->m_nMinPage), static_cast<int>(pInfo->m_nMaxPage));
    dialog.setFromTo(static_cast<int>(pInfo->m_nMinPage), static_cast<int>(pInfo->m_nMaxPage));
    if (dialog.exec() != QDialog::Accepted) return false;
    pInfo->m_nFromPage = pInfo->m_nMinPage;
    pInfo->m_nToPage = pInfo->m_nMaxPage;
    if (pInfo->m_pPrinter->printRange() == QPrinter::PageRange) {
        // The end is clamped from the start just found, so the range cannot run backwards: with
        // pages 1 to 10, a choice of 4 to 20 gives 4 to 10, and 8 to 3 gives page 8 alone.
        pInfo->m_nFromPage = std::clamp(static_cast<UINT>(pInfo->m_pPrinter->fromPage()), pInfo->m_nMinPage, pInfo->m_nMaxPage);
        pInfo->m_nToPage = std::clamp(static_cast<UINT>(pInfo->m_pPrinter->toPage()), pInfo->m_nFromPage, pInfo->m_nMaxPage);
    }
    return true;
}

int CView::PrintPages(QtPagedDC& dc, CPrintInfo& info) {
    const UINT from = info.m_nFromPage;
    // At least one page is tried, and the subtraction for the progress range cannot wrap below
    // zero; pages 3 to 5 make 3 steps.
    const UINT to = std::max(from, info.m_nToPage);
    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, static_cast<int>(to - from + 1), this);
    progress.setWindowModality(Qt::WindowModal);
    OnBeginPrinting(dc, &info);
    int printed = 0;
    // The continue flag is read before each page, so a hook that clears it while page 3 is being
    // made still gets page 3 finished, but no page 4.
    for (UINT page = from; page <= to && info.m_bContinuePrinting; ++page) {
        info.m_nCurPage = page;
        OnPreparePrintDC(dc, &info);
        // The preparing hook may have changed the layout in info, so it is passed on before the
        // page is begun.
        dc.SetPageLayout(info.m_pageLayout);
        // The first page needs no break; a failed break ends the loop with the pages printed so
        // far counted.
        if (printed > 0 && !dc.NewPage()) break;
        OnPrint(dc, &info);
        ++printed;
        progress.setValue(printed);
        if (progress.wasCanceled()) break;
    }
    // Reached after a cancel or a failed page break too, so what OnBeginPrinting set up can be
    // released here, while the document is still open.
    OnEndPrinting(dc, &info);
    dc.EndDocument();
    return printed;
}

void CView::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    info.m_pageLayout = printer.pageLayout();
    if (!OnPreparePrinting(&info)) return;
    QtPrinterDC dc(&printer);
    PrintPages(dc, info);
}

void CView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    CPrintInfo range;
    range.m_pPrinter = &printer;
    range.m_bPreview = true;
    if (!OnPreparePrinting(&range)) return;
    QPrintPreviewDialog preview(&printer, this);
    // The preview can ask for painting more than once. Each request works on its own copy of the
    // range, so the current page or a cleared continue flag does not carry over to the next.
    // Capturing range by reference holds because exec below blocks while it is in scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &range](QPrinter* target) {
        CPrintInfo info = range;
        info.m_pPrinter = target;
        info.m_pageLayout = target->pageLayout();
        QtPrinterDC dc(target);
        PrintPages(dc, info);
    });
    preview.exec();
}

}  // namespace lyr
