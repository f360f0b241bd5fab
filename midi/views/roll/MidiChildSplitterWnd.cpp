/*
 * Builds a window of two stacked views, links the lower to the upper, and divides every change of
 * height between them in their last ratio. OnCreateClient makes and links the panes and sets the
 * first heights. After that m_nTop, m_nBottom and m_nLastHeight are the baseline:
 * RememberPaneHeights refreshes the pane heights when the splitter reports resized rows, and
 * OnSize scales from them and stores the result. Until m_bCreated is set, both leave the baseline
 * alone.
 */
#include "midi/views/roll/MidiChildSplitterWnd.h"

#include <algorithm>

#include "midi/views/roll/MidView.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/View.h"

namespace lyr {

// The one instance is handed out by reference and read in OnCreateClient, so a replacement affects
// only windows created after it is set.
MidiLowerPane& MidiLowerPaneFactory() {
    // By default an empty piano roll that follows the one above.
    static MidiLowerPane factory{[] { return new CMidView; },
                                 [](CView& upper, CView& lower) {
                                     auto* roll = dynamic_cast<CMidView*>(&upper);
                                     auto* follower = dynamic_cast<CMidView*>(&lower);
                                     if (roll != nullptr && follower != nullptr) roll->SetLinkedView(follower);
                                 }};
    return factory;
}

CMidiChildSplitterWnd::CMidiChildSplitterWnd() : m_wndSplitter(new CMidiSplitter) {
    // A child from the start: it goes with the frame even when no client was made.
    m_wndSplitter->setParent(this);
    m_wndSplitter->m_onRowsResized = [this] { RememberPaneHeights(); };
}

bool CMidiChildSplitterWnd::OnCreateClient(CCreateContext* pContext) {
    if (pContext == nullptr || !m_wndSplitter->CreateStatic(this, 2)) return false;
    const RECT client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (!m_wndSplitter->CreateView(0, 0, pContext->m_pNewViewClass, SIZE{width, height - height / 4}, pContext))
        return false;
    const MidiLowerPane& lower = MidiLowerPaneFactory();
    if (!lower.make || !m_wndSplitter->CreateView(1, 0, lower.make, SIZE{width, height / 4}, pContext)) return false;
    auto* upperView = dynamic_cast<CView*>(m_wndSplitter->GetPane(0, 0));
    auto* lowerView = dynamic_cast<CView*>(m_wndSplitter->GetPane(1, 0));
    if (upperView == nullptr || lowerView == nullptr) return false;
    if (lower.link) lower.link(*upperView, *lowerView);
    m_wndSplitter->SetRowInfo(0, height - height / 4, 5);
    m_wndSplitter->RecalcLayout();
    m_nTop = height - height / 4;
    m_nBottom = height / 4;
    m_nLastHeight = height;
    // Set last, so a failed or half-built client is never laid out by OnSize.
    m_bCreated = true;
    return true;
}

int CMidiChildSplitterWnd::BottomShare(int total, int top, int bottom) {
    if (bottom <= 0) return 0;
    // Rounded to the nearest pixel: with total 600, top 300 and bottom 100, 600 / (3 + 1) gives
    // 150. The early return keeps a bottom of 0 out of the division.
    return static_cast<int>(total / (static_cast<double>(top) / bottom + 1.0) + 0.5);
}

void CMidiChildSplitterWnd::RememberPaneHeights() {
    // A minimised window keeps the old heights, so restoring it brings back the same ratio.
    if (!m_bCreated || IsIconic()) return;
    int cyMin = 0;
    m_wndSplitter->GetRowInfo(0, m_nTop, cyMin);
    m_wndSplitter->GetRowInfo(1, m_nBottom, cyMin);
}

void CMidiChildSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    if (m_bCreated && m_wndSplitter->GetRowCount() == 2 && !IsIconic() && nType != SIZE_MINIMIZED) {
        // The heights the user left the panes at, not what the splitter made
        // of them while the window changed size.
        const int total = m_nTop + m_nBottom + cy - m_nLastHeight;
        // With panes of 300 and 100 and a window growing from 400 to 600, total is 600, the bottom
        // gets 150 and the top 450.
        const int bottom = BottomShare(total, m_nTop, m_nBottom);
        m_wndSplitter->SetRowInfo(0, std::max(0, total - bottom), 5);
        m_wndSplitter->RecalcLayout();
        m_nTop = std::max(0, total - bottom);
        m_nBottom = bottom;
        m_nLastHeight = cy;
    }
    CMidiChildWnd::OnSize(nType, cx, cy);
}

void CMidiChildSplitterWnd::OnClose() { CMDIChildWnd::OnClose(); }

}  // namespace lyr
