// The score view's scaled scrolling and the page walk of the true-scrolling
// layouts.

#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "document/view/ScaledScroll.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

// Sets the scroll bars for a content size in page units and returns that size in pixels. One
// scroll bar position stands for `scale` pixels and the sub value holds the pixels in between, so
// the true place is position times scale plus sub.
POINT CEMFView::SetScaledScrollSizes(int cx, int cy) {
    const POINT content = m_zoom.ScalePoint(cx, cy);
    const RECT client = GetClientRect();
    const ScaledAxis x = ScaleAxis(content.x, client.right - client.left, m_scroll.scaleX);
    const ScaledAxis y = ScaleAxis(content.y, client.bottom - client.top, m_scroll.scaleY);
    m_scroll.scaleX = x.scale;
    m_scroll.scaleY = y.scale;
    m_scroll.maxSubX = x.maxSub;
    m_scroll.maxSubY = y.maxSub;
    // A size of zero on either axis clears the ranges of both.
    if (cx != 0 && cy != 0) {
        SetScrollSizes(MM_TEXT, SIZE{x.total, y.total}, SIZE{x.page, y.page}, SIZE{x.line, y.line});
    } else {
        SetScrollSizes(MM_TEXT, SIZE{0, 0});
    }
    // Remainders past the new end follow it.
    if (GetScrollPos(SB_HORZ) >= GetScrollLimit(SB_HORZ)) m_scroll.subX = std::min(m_scroll.subX, m_scroll.maxSubX);
    if (GetScrollPos(SB_VERT) >= GetScrollLimit(SB_VERT)) m_scroll.subY = std::min(m_scroll.subY, m_scroll.maxSubY);
    // A remainder must stay below its scale, or it would amount to a whole further position. When
    // the scale falls from 4 to 2, a remainder of 3 becomes 1.
    m_scroll.subX = std::min(m_scroll.subX, m_scroll.scaleX - 1);
    m_scroll.subY = std::min(m_scroll.subY, m_scroll.scaleY - 1);
    // Posted, not sent, so that the size handling runs after the current call has finished.
    PostMessage(WM_SIZE, 0, 0);
    Invalidate(true);
    return content;
}

// Moves both axes. dx and dy are scroll bar positions when `thumb` is set and pixels otherwise.
// With `doScroll` false nothing changes and only the answer is given. False comes back only for a
// thumb move that leaves both places as they were.
bool CEMFView::ScrollByPixels(long long dx, long long dy, bool doScroll, bool thumb) {
    if (!IsScrollBarEnabled(SB_HORZ)) dx = 0;
    if (!IsScrollBarEnabled(SB_VERT)) dy = 0;
    const AxisPlace fromX{GetScrollPos(SB_HORZ), m_scroll.subX};
    const AxisPlace fromY{GetScrollPos(SB_VERT), m_scroll.subY};
    const int limX = GetScrollLimit(SB_HORZ);
    const int limY = GetScrollLimit(SB_VERT);
    AxisStep x;
    AxisStep y;
    if (thumb) {
        x = StepByUnits(fromX, m_scroll.scaleX, limX, m_scroll.maxSubX, dx);
        y = StepByUnits(fromY, m_scroll.scaleY, limY, m_scroll.maxSubY, dy);
        if (x.place == fromX && y.place == fromY) return false;
    } else {
        x = dx != 0 ? StepByPixels(fromX, m_scroll.scaleX, limX, m_scroll.maxSubX, dx) : AxisStep{fromX, 0};
        y = dy != 0 ? StepByPixels(fromY, m_scroll.scaleY, limY, m_scroll.maxSubY, dy) : AxisStep{fromY, 0};
    }
    if (!doScroll) return true;
    // Has to happen before ScrollWindow shifts what is on the screen.
    m_mouse.TakeLedgerCursorAway();
    m_scroll.subX = x.place.sub;
    m_scroll.subY = y.place.sub;
    // The content moves against the scroll direction, hence the minus. The steps are wider than
    // int, so they are clamped before the cast.
    ScrollWindow(static_cast<int>(std::clamp<long long>(-x.pixels, INT_MIN, INT_MAX)),
                 static_cast<int>(std::clamp<long long>(-y.pixels, INT_MIN, INT_MAX)));
    // A move within one position changes the remainder alone. At scale 4, going from pixel 41 to
    // 43 keeps position 10 and turns remainder 1 into 3, so the scroll bar is left alone.
    if (x.place.pos != fromX.pos) SetScrollPos(SB_HORZ, x.place.pos);
    if (y.place.pos != fromY.pos) SetScrollPos(SB_VERT, y.place.pos);
    return true;
}

// The low byte of the code is the horizontal action and the high byte the vertical one. Each
// becomes a signed step for ScrollByPixels.
bool CEMFView::OnScroll(UINT nScrollCode, UINT nPos, bool bDoScroll) {
    bool thumb = false;
    const auto delta = [&](int nBar, UINT code, const SIZE& line, const SIZE& page) -> long long {
        const long long current = GetScrollPos(nBar);
        const int scale = nBar == SB_HORZ ? m_scroll.scaleX : m_scroll.scaleY;
        const int sub = nBar == SB_HORZ ? m_scroll.subX : m_scroll.subY;
        const int lineStep = nBar == SB_HORZ ? line.cx : line.cy;
        const int pageStep = nBar == SB_HORZ ? page.cx : page.cy;
        switch (code) {
            case SB_LINEUP: return -lineStep;
            case SB_LINEDOWN: return lineStep;
            case SB_PAGEUP: return -pageStep;
            case SB_PAGEDOWN: return pageStep;
            // The step is in positions here, not pixels. Setting `thumb` makes ScrollByPixels read
            // it that way.
            case SB_THUMBTRACK: thumb = true; return static_cast<long long>(nPos) - current;
            // The whole way back in pixels: position 10 at scale 4 with remainder 1 gives -41.
            case SB_TOP: return -(current * scale + sub);
            // Deliberately too far; the scroll limit passed to the step function sets the end.
            case SB_BOTTOM: return INT_MAX - current;
            default: return 0;
        }
    };
    int mapMode = 0;
    SIZE total{}, page{}, line{};
    GetDeviceScrollSizes(mapMode, total, page, line);
    // The end of a thumb drag needs no move, since SB_THUMBTRACK has already followed it.
    if (LOBYTE(nScrollCode) == SB_THUMBPOSITION || HIBYTE(nScrollCode) == SB_THUMBPOSITION) return false;
    const long long dx = delta(SB_HORZ, LOBYTE(nScrollCode), line, page);
    // SB_LINEUP is zero, so an idle axis needs a code outside the list. A high byte of 8 or more
    // means no vertical action.
    const long long dy = nScrollCode >= 0x800 ? 0 : delta(SB_VERT, HIBYTE(nScrollCode), line, page);
    // A thumb drag moves by positions on its own axis only.
    const bool scrolled = ScrollByPixels(dx, dy, bDoScroll, thumb);
    if (scrolled && bDoScroll) UpdateWindow();
    if (scrolled && bDoScroll && dy != 0) AfterVerticalScroll();
    return scrolled;
}

bool CEMFView::OnScrollBy(SIZE sizeScroll, bool bDoScroll) {
    const bool scrolled = ScrollByPixels(sizeScroll.cx, sizeScroll.cy, bDoScroll, false);
    if (scrolled && bDoScroll && sizeScroll.cy != 0) AfterVerticalScroll();
    return scrolled;
}

// Brings the other pane to the same height and keeps its horizontal place. It goes through
// ScrollToPixel, which does not call this method, so the two panes do not answer each other
// endlessly.
void CEMFView::AfterVerticalScroll() {
    CEMFView* other = GetOtherPane();
    if (other == nullptr || other == this) return;
    // An image pane moves the score pane only when its row has a page image.
    if (IsImagePaneOfSplit()) {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || !doc->HasPageImage(m_nRow)) return;
    }
    const POINT at = GetPixelScrollPos();
    other->ScrollToPixel(other->GetPixelScrollPos().x, at.y);
    other->PostMessage(WM_SIZE, 0, 0);
    other->UpdateWindow();
}

// The part of the pixel place that the scroll position alone does not cover. Position 10 at scale
// 4 with remainder 1 gives 31, and 31 + 10 is pixel 41.
POINT CEMFView::GetExtraOrigin() const {
    return POINT{GetScrollPos(SB_HORZ) * (m_scroll.scaleX - 1) + m_scroll.subX,
                 GetScrollPos(SB_VERT) * (m_scroll.scaleY - 1) + m_scroll.subY};
}

POINT CEMFView::GetPixelScrollPos() const {
    return POINT{m_scroll.scaleX * GetScrollPos(SB_HORZ) + m_scroll.subX, m_scroll.scaleY * GetScrollPos(SB_VERT) + m_scroll.subY};
}

POINT CEMFView::GetContentPixelSize() const {
    int mapMode = 0;
    SIZE total{}, page{}, line{};
    GetDeviceScrollSizes(mapMode, total, page, line);
    const RECT client = GetClientRect();
    // The client area counts once, not `scale` times. For a total of 1000, a client of 400, scale
    // 2 and largest remainder 1, this gives 1 + 2000 - 400 = 1601.
    return POINT{m_scroll.maxSubX + total.cx * m_scroll.scaleX - (client.right - client.left) * (m_scroll.scaleX - 1),
                 m_scroll.maxSubY + total.cy * m_scroll.scaleY - (client.bottom - client.top) * (m_scroll.scaleY - 1)};
}

void CEMFView::ScrollToPixel(int x, int y) {
    // Widened before subtracting, so that distant targets cannot overflow int.
    const POINT now = GetPixelScrollPos();
    ScrollByPixels(static_cast<long long>(x) - now.x, static_cast<long long>(y) - now.y, true, false);
}

// Centres a point measured on a denX by denY plane, scaling it to the present content size. A
// rectangle supplies the point by its top left corner. Otherwise x and y are the corner of a box
// of the given size, and its middle is used.
void CEMFView::CenterOn(int width, int height, int denX, int denY, int x, int y, const RECT* rect) {
    if (rect != nullptr) {
        x = rect->left;
        y = rect->top;
    } else {
        x += width / 2;
        y += height / 2;
    }
    m_mouse.TakeLedgerCursorAway();
    const POINT content = GetContentPixelSize();
    const auto centre = [this](int nBar, int box, int size, int den, int coordinate, int scale, int maxSub, int& sub) {
        // A zero denominator would scale to nothing: the axis stays.
        if (box >= size || den == 0) return;
        // For coordinate 500 of 1000, content 2000 and box 400 this is 1000 - 200 = 800. At scale
        // 3 that splits into position 266 and remainder 2.
        const long long c = std::max<long long>(0, MulDivRounded(coordinate, size, den) - box / 2);
        int pos = static_cast<int>(c / scale);
        int rest = static_cast<int>(c % scale);
        if (pos >= GetScrollLimit(nBar)) {
            pos = GetScrollLimit(nBar);
            rest = std::min(rest, maxSub);
        }
        sub = rest;
        SetScrollPos(nBar, pos, true);
    };
    centre(SB_HORZ, width, content.x, denX, x, m_scroll.scaleX, m_scroll.maxSubX, m_scroll.subX);
    centre(SB_VERT, height, content.y, denY, y, m_scroll.scaleY, m_scroll.maxSubY, m_scroll.subY);
    // The scroll bars were set without moving any pixels, so the whole view has to be painted
    // again.
    Invalidate(true);
}

// Measures the page the row's cursor is on, so callers must seek it first and must have checked
// the document and score. The extent runs along the stacking direction and includes the margin;
// the thickness runs across it and does not.
void CEMFView::StepTrueScrollPage(int* centreOffset, int* extent, int* thickness) {
    CEMFDoc* doc = GetDocument();
    const auto frame = EmfCurrentFrameInfo(doc->GetScore()->GetData(), m_nRow);
    const int w = fld::U16(frame, layout::frame::kWidth);
    const int h = fld::U16(frame, layout::frame::kHeight);
    const POINT content = GetContentPixelSize();
    if (m_nTrueScroll == 1) {
        *centreOffset = std::max(0, (content.x - m_zoom.Scale(w)) / 2 - m_nPageGap);
        *extent = m_zoom.Scale(h + m_nPageMargin);
        *thickness = m_zoom.Scale(w);
    } else {
        *centreOffset = std::max(0, (content.y - m_zoom.Scale(h)) / 2 - m_nPageGap);
        *extent = m_zoom.Scale(w + m_nPageMargin);
        *thickness = m_zoom.Scale(h);
    }
}

// Walks from the first page of the first part to the page at a pixel point, or, when x is -1, past
// y pages. Returns 1 with the row's cursor left on that page, and 0 when the pages run out.
int CEMFView::WalkPages(int x, int y, int* offset, int* extent, int* centreOffset, int* thickness) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    if (EmfSeekPart(data, m_nRow, 0) == 0 || EmfSeekPage(data, m_nRow, 0) == 0) return 0;
    *offset = 0;
    StepTrueScrollPage(centreOffset, extent, thickness);
    int passed = 0;
    for (;;) {
        // With extents of 500 and y at 1200, the offsets 0 and 500 are passed and the walk stops
        // at 1000, on the third page.
        const bool further = x == -1 ? passed < y : (m_nTrueScroll == 1 ? y >= *offset + *extent : x >= *offset + *extent);
        if (!further) return 1;
        if (NextPage(offset, extent, centreOffset, thickness) == 0) return 0;
        ++passed;
    }
}

// Steps the row to the next page, or to the first page of the next part. The offset grows by the
// extent of the page being left, so this must come before StepTrueScrollPage overwrites the
// extent. After the last page it returns 0 with the offset already moved past that page.
int CEMFView::NextPage(int* offset, int* extent, int* centreOffset, int* thickness) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    *offset += *extent;
    const int page = EmfCurPage(data, m_nRow);
    if (page + 1 < EmfPageCount(data, m_nRow)) {
        if (EmfSeekPage(data, m_nRow, page + 1) == 0) return 0;
    } else {
        const int part = EmfCurPart(data, m_nRow);
        if (part + 1 >= EmfPartCount(data, m_nRow)) return 0;
        if (EmfSeekPart(data, m_nRow, part + 1) == 0 || EmfSeekPage(data, m_nRow, 0) == 0) return 0;
    }
    StepTrueScrollPage(centreOffset, extent, thickness);
    return 1;
}

}  // namespace lyr
