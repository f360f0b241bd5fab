/*
 * Gives a score window its splitter client, picks its opening style and, while it is split, sets
 * the upper row's height again on each resize.
 */
#include "document/EMFFrame.h"

#include <QStyle>

#include "model/score/ViewSettings.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

CEMFFrame::CEMFFrame() : m_wndSplitter(new CEMFSplitter) {}

bool CEMFFrame::OnCreateClient(CCreateContext* pContext) {
    return m_wndSplitter->CreateDynamic(this, 2, SIZE{10, 10}, pContext, AFX_IDW_PANE_FIRST);
}

bool CEMFFrame::Create(DWORD dwStyle, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // Without a parent the main window is used, and creation fails when that is not an MDI frame.
    if (pParentWnd == nullptr) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pParentWnd == nullptr) return false;
    // The first score window opens maximised when the view options say so.
    if ((ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kMaximizeWindows) != 0 &&
        pParentWnd->MDIGetActive() == nullptr)
        dwStyle |= WS_MAXIMIZE;
    return CMDIChildWnd::Create(dwStyle, pParentWnd, pContext);
}

// With cy 600 and a scroll bar of 16 the row gets (600 - 16 - 10) >> 1 = 287; with cy 25 the sum
// is -1 and stays -1, where a division would give 0.
int CEMFFrame::SplitRowHeight(int cy, int scrollBarHeight) {
    // An arithmetic shift: a negative height rounds down.
    return (cy - scrollBarHeight - 10) >> 1;
}

void CEMFFrame::OnSize(UINT nType, int cx, int cy) {
    if (m_wndSplitter->GetRowCount() == 2 && !IsIconic()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        m_wndSplitter->SetRowInfo(0, SplitRowHeight(cy, bar), 20);
        m_wndSplitter->RecalcLayout();
    }
    CMDIChildWnd::OnSize(nType, cx, cy);
}

}  // namespace lyr
