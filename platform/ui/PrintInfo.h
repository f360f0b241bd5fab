#pragma once
// The state of one print job as the framework's print loop and the view
// share it: the page range (minimum and maximum, the chosen from and to),
// the page being printed, whether the loop goes on, whether the print
// dialog is skipped, and the layout of the page being printed.

#include <QPageLayout>

#include "platform/ui/WinDefs.h"

class QPrinter;

namespace lyr {

struct CPrintInfo {
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }

    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1;
    UINT m_nToPage = 0xFFFF;
    UINT m_nCurPage = 1;
    bool m_bContinuePrinting = true;
    // No print dialog: every page from the minimum to the maximum.
    bool m_bDirect = false;
    bool m_bPreview = false;
    // The printer the dialog sets up; null for a PDF file.
    QPrinter* m_pPrinter = nullptr;
    // The current page's layout; the view's page preparation may change it.
    QPageLayout m_pageLayout;
};

}  // namespace lyr
