// The score view's answers to document updates (a rectangle, the pane
// query, the controllers, everything), its activation, the status panes it
// keeps current, and scrolling to a place of a page in every layout.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/UpdateHintRect.h"
#include "document/view/EMFView.h"
#include "document/view/StatusPanes.h"
#include "document/view/ViewColours.h"
#include "document/view/ZoomTable.h"
#include "document/zoom/ZoomWnd.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "model/score/ScorePos.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

void CEMFView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    (void)pSender;
    // Bit 2 swallows exactly one update: it is cleared here, and the next one is handled as usual.
    if ((m_dwUpdateFlags & 2) != 0) {
        m_dwUpdateFlags &= ~2u;
        return;
    }
    CEMFDoc* doc = GetDocument();
    const std::uint32_t appFlags = AppFlagWord();
    if ((appFlags & appflag::kNewScoreSources) != 0) {
        // A score being built: only the row follows the cursor.
        if ((appFlags & appflag::kPageSetupRebuild) != 0 && doc != nullptr && doc->GetScore() != nullptr) {
            SetCurrentScore(doc->GetHeader());
            doc->GetScore()->SyncRow(m_nRow, kEditRow, layout::kDepthPage);
        }
        Invalidate(true);
        return;
    }
    // Only the low 16 bits choose the case. Hints without a case of their own lead to a full new
    // layout.
    switch (lHint & 0xFFFF) {
        case 1: {
            if (IsImagePaneOfSplit()) return;
            CZoomWnd& zoom = TheZoomWnd();
            // While the zoom window tracks the mouse, it is told to skip the update that follows
            // from this change.
            if ((zoom.flags() & zoomflag::kMouseTrack) != 0) zoom.SetFlags(zoom.flags() | zoomflag::kSkipNextUpdate);
            m_dwUpdateFlags |= 1;
            auto* hint = dynamic_cast<UpdateHintRect*>(pHint);
            // A missing object, one of another type and an empty rectangle all end in a full
            // repaint.
            if (hint == nullptr || hint->m_rect.right <= hint->m_rect.left || hint->m_rect.bottom <= hint->m_rect.top) {
                Invalidate(true);
                return;
            }
            // Page units become content pixels and then client pixels. At double size with the
            // view scrolled to 150, a left edge of 100 becomes 200 and then 50.
            RECT area = hint->m_rect;
            if (!m_zoom.IsOneToOne()) m_zoom.ScaleRect(&area);
            const POINT origin = GetPixelScrollPos();
            area = RECT{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
            InvalidateRect(&area, hint->m_nErase != 0);
            return;
        }
        case kHintCollectPanes:
            // The document counts its score panes: the view of a row enters itself.
            if (auto* query = dynamic_cast<PaneQuery*>(pHint); query != nullptr && (m_nRow == 1 || m_nRow == 2)) {
                // The row serves as the index, so views of rows other than 1 and 2 must stay out.
                query->panes[static_cast<std::size_t>(m_nRow)] = this;
            }
            return;
        case 3:
            if (IsImagePaneOfSplit()) return;
            if (CWinApp* app = AfxGetApp()) app->m_nAppFlags |= kAppControllersOnly;
            Invalidate(false);
            return;
        default: UpdateLayout(pHint); return;
    }
}

// Adds up the pages of the row's parts along the stacking direction and takes the widest across
// it, in page units. Two pages of 600 by 800 with a margin of 20, stacked downwards, come to 1640
// along and 600 across. Needs a document with a score.
SIZE CEMFView::StackedContentSize() {
    CEMFDoc* doc = GetDocument();
    const ScoreData data = doc->GetScore()->GetData();
    // Declared before the loops, which move the row's cursor from page to page.
    const CScorePos keep(doc->GetScore(), m_nRow, 0);
    long long along = 0;
    int widest = 0;
    const int parts = EmfPartCount(data, m_nRow);
    for (int part = 0; part < parts; ++part) {
        if (EmfSeekPart(data, m_nRow, part) == 0) break;
        const int pages = EmfPageCount(data, m_nRow);
        for (int page = 0; page < pages; ++page) {
            if (EmfSeekPage(data, m_nRow, page) == 0) break;
            const SIZE size = CurrentPageSize();
            const int thickness = m_nTrueScroll == 1 ? size.cx : size.cy;
            const int length = m_nTrueScroll == 1 ? size.cy : size.cx;
            widest = std::max(widest, thickness);
            along += length + m_nPageMargin;
        }
    }
    // The gap and the client area are pixels, while the sums are page units, so they are unscaled
    // before being compared.
    const int gap = m_zoom.Unscale(m_nPageGap);
    const RECT client = GetClientRect();
    const int clientAlong = m_zoom.Unscale(m_nTrueScroll == 1 ? client.bottom - client.top : client.right - client.left);
    const int clientAcross = m_zoom.Unscale(m_nTrueScroll == 1 ? client.right - client.left : client.bottom - client.top);
    // Summed in a wider type and capped, so that a very long score cannot overflow int.
    const int total = static_cast<int>(std::min<long long>(along, 0x7FFFFFFF));
    // The content is never smaller than the client area, which leaves room to centre the pages.
    const int across = std::max(widest + gap, clientAcross);
    const int down = std::max(total, clientAlong);
    return m_nTrueScroll == 1 ? SIZE{across, down} : SIZE{down, across};
}

// Rebuilds the view after a change of layout, zoom or page: page and content size first, then the
// scroll ranges, then the scroll place and the status panes. The old scroll place must be read
// before SetScaledScrollSizes replaces the ranges it was measured in.
void CEMFView::UpdateLayout(CObject* pHint) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    // The row follows row 0 to its page (a row already there keeps its
    // system and staff; without a page on row 0 the row stays).
    CEMFEditScore& score = *doc->GetScore();
    m_mouse.TakeLedgerCursorAway();
    if (score.GetCurPage(0) >= 0 && score.CompareRows(m_nRow, 0, layout::kDepthPage) != 0) {
        score.SyncRow(m_nRow, kEditRow, layout::kDepthPage);
    }
    const SIZE pageSize = CurrentPageSize();
    m_sizeContent = m_nTrueScroll == 0 ? pageSize : StackedContentSize();
    // Pages have new places: playback following finds its page again.
    m_nPaintPage = -1;
    // The point in the middle of the view stays there (or the hint's corner comes there).
    const POINT oldContent = GetContentPixelSize();
    // Together with the old content size, this records what was shown before the ranges change.
    const POINT oldScroll = GetPixelScrollPos();
    const RECT client = GetClientRect();
    const int clientW = client.right - client.left;
    const int clientH = client.bottom - client.top;
    // Bit 4 remembers whether the row's page has an image.
    if (doc->LocatePageImage(m_nRow)) {
        m_dwUpdateFlags |= 4;
    } else {
        m_dwUpdateFlags &= ~4u;
    }
    // A hint's rectangle (page units) names the point to bring to the centre.
    const auto* hint = dynamic_cast<const UpdateHintRect*>(pHint);
    RECT hintRect{};
    // A rectangle of four zeros names no point, and the centre is kept as if there were no hint.
    const bool toPoint = hint != nullptr && (hint->m_rect.left != 0 || hint->m_rect.top != 0 || hint->m_rect.right != 0 ||
                                             hint->m_rect.bottom != 0);
    if (toPoint) {
        hintRect = hint->m_rect;
        m_zoom.ScaleRect(&hintRect);
    }
    // The middle of what the view showed of the content: on an axis where
    // all of it fitted, the middle of the content, not of the empty space
    // beside it.
    const auto shownMiddle = [](int scroll, int client, int content) {
        // With client 1000 and content 600 at scroll 0, the middle is 300 and not 500. With scroll
        // 200, client 400 and content 2000 it is 400.
        return (scroll + std::max(scroll, std::min(scroll + client, content))) / 2;
    };
    const int middleX = shownMiddle(oldScroll.x, clientW, oldContent.x);
    const int middleY = shownMiddle(oldScroll.y, clientH, oldContent.y);
    // Must run after SetScaledScrollSizes, since CenterOn scales to the content size of that
    // moment.
    const auto keepCentre = [&] {
        if (toPoint) {
            // The hint's point is already in new pixels. Using the new content size as the
            // denominator leaves it unscaled.
            const POINT content = GetContentPixelSize();
            CenterOn(clientW, clientH, content.x, content.y, 0, 0, &hintRect);
        } else {
            // Half the client is taken off because CenterOn adds it again. The old content size is
            // the denominator, so a middle of 400 in 1000 pixels lands at 800 when the content
            // grows to 2000.
            CenterOn(clientW, clientH, oldContent.x, oldContent.y, middleX - clientW / 2, middleY - clientH / 2, nullptr);
        }
    };
    CEMFView* other = GetOtherPane();
    const bool split = m_nPaneCount == 2 && other != nullptr && other != this;
    // The score pane leads: it finds its own place, then gives the other pane its layout, content
    // size and scroll place.
    if (split && !IsImagePaneOfSplit()) {
        SetScaledScrollSizes(m_sizeContent.cx, m_sizeContent.cy);
        keepCentre();
        // Set before the other pane's scroll sizes and place, so that it already has the same
        // layout when it is moved.
        other->m_nTrueScroll = m_nTrueScroll;
        other->m_sizeContent = m_sizeContent;
        other->SetScaledScrollSizes(m_sizeContent.cx, m_sizeContent.cy);
        const POINT scroll = GetPixelScrollPos();
        other->ScrollToPixel(scroll.x, scroll.y);
        other->Invalidate(true);
    } else if (split) {
        // The image pane does not centre itself but takes the score pane's place, so that both
        // show the same part of the page.
        SetScaledScrollSizes(m_sizeContent.cx, m_sizeContent.cy);
        const POINT scroll = other->GetPixelScrollPos();
        ScrollToPixel(scroll.x, scroll.y);
        other->PostMessage(WM_SIZE, 0, 0);
    } else {
        SetScaledScrollSizes(m_sizeContent.cx, m_sizeContent.cy);
        keepCentre();
    }
    Invalidate(true);
    if (TheZoomWnd().IsVisible()) TheZoomWnd().UpdateAt(nullptr, 0, true);
    ShowStatus();
    ShowZoomStatus(kScoreZoomPercents[static_cast<std::size_t>(m_nZoomIndex)]);
}

void CEMFView::ShowStatus() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    // Parts and pages count from zero inside the score and from one in the status panes.
    ShowPartStatus(EmfCurPart(data, m_nRow) + 1, EmfPartCount(data, m_nRow));
    ShowPageStatus(EmfCurPage(data, m_nRow) + 1, EmfPageCount(data, m_nRow));
    const SIZE size = CurrentPageSize();
    ShowSizeStatus(size.cx, size.cy);
}

void CEMFView::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate) {
        ShowStatus();
        ShowZoomStatus(kScoreZoomPercents[static_cast<std::size_t>(m_nZoomIndex)]);
        if (CEMFDoc* doc = GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
            // The score pane follows playback.
            CEMFView* follow = IsImagePaneOfSplit() ? GetOtherPane() : this;
            // In a split the image pane names the other pane here, so playback is followed there
            // even when the image pane is the active one.
            MidiLink().SetFollowWindow(doc->GetHeader(), doc->GetScore()->GetData(), follow);
            SetCurrentScore(doc->GetHeader());
            // The edit row takes on the part of the row now active, so editing goes on in the part
            // the user sees.
            doc->GetScore()->SyncRow(kEditRow, m_nRow, layout::kDepthPart);
        }
        if (ImageFrameHooks* hooks = ImageFrameSlot().Get()) hooks->NotifyMainFrameViewKind(1);
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Finds where the row's current page starts in the stacked layout, in zoomed pixels. Part, page
// and size are read first, because the loops move the row's cursor.
POINT CEMFView::StackedPagePlace(int row) {
    CEMFDoc* doc = GetDocument();
    const ScoreData data = doc->GetScore()->GetData();
    const int part = EmfCurPart(data, row);
    const int page = EmfCurPage(data, row);
    const SIZE own = CurrentPageSize();
    const CScorePos keep(doc->GetScore(), row, 0);
    // Starts with the half margin that lies before the first page.
    long long down = m_nPageMargin / 2;
    long long across = m_nPageMargin / 2;
    for (int p = 0; p <= part; ++p) {
        if (EmfSeekPart(data, row, p) == 0) break;
        // Earlier parts count in full, the current one only up to its page. For the second page of
        // the second part, after a first part of two pages, three pages are passed: with 800 high
        // pages and a margin of 20 that is 10 + 3 * 820 = 2470.
        const int pages = p == part ? page : EmfPageCount(data, row);
        for (int g = 0; g < pages; ++g) {
            if (EmfSeekPage(data, row, g) == 0) break;
            const SIZE size = CurrentPageSize();
            down += m_nPageMargin + size.cy;
            across += m_nPageMargin + size.cx;
        }
    }
    // Across the stacking direction the page is centred.
    if (m_nTrueScroll == 1) across = (m_sizeContent.cx - own.cx) / 2;
    // Both sums were built up in the loop; the one that does not run along the stacking is
    // replaced by the centred place.
    if (m_nTrueScroll == 2) down = (m_sizeContent.cy - own.cy) / 2;
    return POINT{m_zoom.Scale(static_cast<int>(across)), m_zoom.Scale(static_cast<int>(down))};
}

// Outside the stacked layouts x and y are content pixels as they stand. In the stacked ones they
// are relative to the page of `row`, and the start of that page is added.
void CEMFView::ScrollToPosition(int row, int x, int y) {
    if (m_nTrueScroll == 0) return ScrollToPixel(x, y);
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    const POINT place = StackedPagePlace(row);
    ScrollToPixel(x + place.x, y + place.y);
}

}  // namespace lyr
