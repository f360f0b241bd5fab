/*
 * Keeps a view's scroll position, clamps each change to it and mirrors it in the scroll bars. Bar
 * actions become scroll codes, which OnScroll turns into distances; wheel turns become distances
 * directly. OnScrollBy clamps a distance, shifts the pixels and stores the position through
 * SetScrollPos. UpdateBars recomputes the ranges when the total size, the client size or the pane
 * changes. SetScrollPos and UpdateBars block the bars' signals while they set them, so the view
 * stays the owner of the position. Inside a CSplitterWnd the horizontal bar belongs to the
 * splitter, so bars are looked up through GetScrollBarCtrl.
 */
#include "platform/ui/ScrollView.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/SplitterWnd.h"

namespace lyr {
namespace {

// An action without a counterpart gives SB_NONE, which OnScrollBarAction takes as nothing to
// scroll.
UINT ScrollCodeOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum: return SB_TOP;
        case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
        case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
        default: return SB_NONE;
    }
}

// Lets callers add positions and distances in 64 bits and narrow the result without overflow; low
// must not exceed high.
int Clamp64(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

// Any nBar other than SB_HORZ selects cy, so callers check the bar number first where it can be
// something else.
int& Axis(SIZE& size, int nBar) { return nBar == SB_HORZ ? size.cx : size.cy; }
int Axis(const SIZE& size, int nBar) { return nBar == SB_HORZ ? size.cx : size.cy; }

}  // namespace

CScrollView::CScrollView() {
    for (int nBar : {SB_HORZ, SB_VERT}) {
        QScrollBar* bar = nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
        // Qt emits actionTriggered after it has moved the slider position but before it changes
        // the value, so sliderPosition is where the user wants to go. These are the view's own
        // bars; the shared bar of a splitter reaches the same handlers through
        // CSplitterWnd::OnHorizontalBarAction.
        QObject::connect(bar, &QScrollBar::actionTriggered, this,
                         [this, bar, nBar](int action) { OnScrollBarAction(nBar, action, bar->sliderPosition()); });
        QObject::connect(bar, &QScrollBar::sliderReleased, this,
                         [this, bar, nBar] { OnScrollBarReleased(nBar, bar->sliderPosition()); });
    }
    // Hidden in a splitter's row, the bar keeps its room: what shares its column stays where it was.
    QSizePolicy policy = verticalScrollBar()->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    verticalScrollBar()->setSizePolicy(policy);
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, SIZE sizePage, SIZE sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = SIZE{std::max(0, sizeTotal.cx), std::max(0, sizeTotal.cy)};
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    // The page is filled in before the line because the line is derived from it: a total of 1000
    // with no other sizes gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalLog.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalLog;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// Pixels move against the scroll direction: going from y 30 to y 50 shifts the window's content by
// -20. The distance is taken before SetScrollPos overwrites the old position.
void CScrollView::ScrollToPosition(POINT pt) {
    const int x = Clamp64(pt.x, 0, GetScrollLimit(SB_HORZ));
    const int y = Clamp64(pt.y, 0, GetScrollLimit(SB_VERT));
    const int dx = x - m_nPos[SB_HORZ];
    const int dy = y - m_nPos[SB_VERT];
    if (dx == 0 && dy == 0) return;
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    ScrollWindow(-dx, -dy);
}

int CScrollView::GetScrollPos(int nBar) const { return nBar == SB_HORZ || nBar == SB_VERT ? m_nPos[nBar] : 0; }

// The sole writer of m_nPos, which keeps the position between 0 and the limit. The last parameter
// has no effect, and a bar number other than the two axes changes nothing and answers 0.
int CScrollView::SetScrollPos(int nBar, int nPos, bool) {
    if (nBar != SB_HORZ && nBar != SB_VERT) return 0;
    const int previous = m_nPos[nBar];
    m_nPos[nBar] = std::clamp(nPos, 0, GetScrollLimit(nBar));
    if (QScrollBar* bar = GetScrollBarCtrl(nBar)) {
        // Without the block, setValue would announce a change that the view itself has just made.
        const QSignalBlocker block(bar);
        bar->setValue(m_nPos[nBar]);
        bar->setSliderPosition(m_nPos[nBar]);
    }
    return previous;
}

// A total of 1000 in a client area of 300 gives a limit of 700; content that fits gives 0.
int CScrollView::GetScrollLimit(int nBar) const {
    if (nBar != SB_HORZ && nBar != SB_VERT) return 0;
    return std::max(0, Axis(m_totalLog, nBar) - ClientExtent(nBar));
}

bool CScrollView::IsScrollBarEnabled(int nBar) const {
    const QScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar != nullptr && bar->isEnabled();
}

void CScrollView::ScrollWindow(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    // Qt moves the existing pixels and asks for a paint of the strip that is uncovered.
    viewport()->scroll(dx, dy);
}

// Works out a target for each axis from its byte of the code and passes on the difference from the
// current position. A code that is not listed, SB_NONE and SB_THUMBPOSITION among them, targets
// the current position and so moves nothing.
bool CScrollView::OnScroll(UINT nScrollCode, UINT nPos, bool bDoScroll) {
    const auto target = [&](int nBar, UINT code) -> long long {
        const long long current = GetScrollPos(nBar);
        switch (code) {
            case SB_TOP: return 0;
            // Deliberately far past the end; OnScrollBy cuts it back to the limit.
            case SB_BOTTOM: return INT_MAX;
            case SB_LINEUP: return current - Axis(m_lineDev, nBar);
            case SB_LINEDOWN: return current + Axis(m_lineDev, nBar);
            case SB_PAGEUP: return current - Axis(m_pageDev, nBar);
            case SB_PAGEDOWN: return current + Axis(m_pageDev, nBar);
            case SB_THUMBTRACK: return static_cast<long long>(nPos);
            default: return current;
        }
    };
    const long long dx = target(SB_HORZ, LOBYTE(nScrollCode)) - GetScrollPos(SB_HORZ);
    const long long dy = target(SB_VERT, HIBYTE(nScrollCode)) - GetScrollPos(SB_VERT);
    const bool bResult = OnScrollBy(SIZE{Clamp64(dx, INT_MIN, INT_MAX), Clamp64(dy, INT_MIN, INT_MAX)}, bDoScroll);
    if (bResult && bDoScroll) UpdateWindow();
    return bResult;
}

// With bDoScroll false this is a question: it answers whether the view would move and changes
// nothing. At position 90 with a limit of 100, a distance of 50 moves by 10 and answers true; a
// second call answers false.
bool CScrollView::OnScrollBy(SIZE sizeScroll, bool bDoScroll) {
    if (!IsScrollBarEnabled(SB_HORZ)) sizeScroll.cx = 0;
    if (!IsScrollBarEnabled(SB_VERT)) sizeScroll.cy = 0;
    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    const int x = Clamp64(static_cast<long long>(xOrig) + sizeScroll.cx, 0, GetScrollLimit(SB_HORZ));
    const int y = Clamp64(static_cast<long long>(yOrig) + sizeScroll.cy, 0, GetScrollLimit(SB_VERT));
    if (x == xOrig && y == yOrig) return false;
    if (bDoScroll) {
        ScrollWindow(-(x - xOrig), -(y - yOrig));
        if (x != xOrig) SetScrollPos(SB_HORZ, x);
        if (y != yOrig) SetScrollPos(SB_VERT, y);
    }
    return true;
}

bool CScrollView::OnMouseWheel(UINT, short zDelta, POINT) {
    const bool bVert = IsScrollBarEnabled(SB_VERT);
    const bool bHorz = IsScrollBarEnabled(SB_HORZ);
    if (!bVert && !bHorz) return false;
    const int nBar = bVert ? SB_VERT : SB_HORZ;
    // A positive delta means the wheel turned away from the user, hence the minus sign. One notch,
    // with three lines per notch and a line size of 10, gives a distance of -30, which is upwards.
    const long long lines = static_cast<long long>(-zDelta) * QApplication::wheelScrollLines() / WHEEL_DELTA;
    // A page of at least 1 keeps the clamp's lower bound below its upper one; the clamp stops a
    // fast turn from skipping more than a page at once.
    const int page = std::max(1, Axis(m_pageDev, nBar));
    const int distance = Clamp64(lines * Axis(m_lineDev, nBar), -page, page);
    SIZE scroll{};
    Axis(scroll, nBar) = distance;
    const bool bResult = OnScrollBy(scroll, true);
    if (bResult) UpdateWindow();
    return bResult;
}

// At a scroll position of 40 the origin is -40, so content at 40 is drawn at the top or left edge
// of the viewport.
void CScrollView::OnPrepareDC(DeviceContext& dc) {
    dc.SetViewportOrg(-m_nPos[SB_HORZ], -m_nPos[SB_VERT]);
    CView::OnPrepareDC(dc);
}

QScrollBar* CScrollView::GetScrollBarCtrl(int nBar) const {
    if (nBar == SB_VERT) return verticalScrollBar();
    if (nBar != SB_HORZ) return nullptr;
    // The panes of a splitter share its horizontal bar.
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    return splitter != nullptr && splitter->IsChildPane(this, nullptr, nullptr) ? splitter->GetScrollBar(SB_HORZ, 0)
                                                                               : horizontalScrollBar();
}

void CScrollView::OnPaneChanged() { UpdateBars(); }

// Handles an action of either bar by putting the code in that axis's byte and SB_NONE in the
// other. The final setSliderPosition matters because Qt takes the bar's value from the slider
// position once this returns: a step that OnScroll clamped, refused or sized differently would
// otherwise leave bar and view apart.
void CScrollView::OnScrollBarAction(int nBar, int action, int sliderPosition) {
    const UINT code = ScrollCodeOf(action);
    if (code != SB_NONE) {
        const UINT nScrollCode = nBar == SB_HORZ ? MAKEWORD(static_cast<BYTE>(code), SB_NONE)
                                                 : MAKEWORD(SB_NONE, static_cast<BYTE>(code));
        OnScroll(nScrollCode, static_cast<UINT>(std::max(0, sliderPosition)), true);
    }
    // The bar shows the view's position, whatever Qt made of the action.
    if (QScrollBar* bar = GetScrollBarCtrl(nBar)) bar->setSliderPosition(GetScrollPos(nBar));
}

// Tells OnScroll that a drag has ended. The base OnScroll does not move for this code, since the
// SB_THUMBTRACK steps of the drag have already placed the view; an override can act on it.
void CScrollView::OnScrollBarReleased(int nBar, int sliderPosition) {
    const UINT nScrollCode = nBar == SB_HORZ ? MAKEWORD(SB_THUMBPOSITION, SB_NONE) : MAKEWORD(SB_NONE, SB_THUMBPOSITION);
    OnScroll(nScrollCode, static_cast<UINT>(std::max(0, sliderPosition)), true);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::wheelEvent(QWheelEvent* pEvent) {
    UINT nFlags = 0;
    if (pEvent->modifiers().testFlag(Qt::ShiftModifier)) nFlags |= MK_SHIFT;
    if (pEvent->modifiers().testFlag(Qt::ControlModifier)) nFlags |= MK_CONTROL;
    if (pEvent->buttons().testFlag(Qt::LeftButton)) nFlags |= MK_LBUTTON;
    if (pEvent->buttons().testFlag(Qt::RightButton)) nFlags |= MK_RBUTTON;
    if (pEvent->buttons().testFlag(Qt::MiddleButton)) nFlags |= MK_MBUTTON;
    const QPoint at = pEvent->position().toPoint();
    // A wheel that reports only sideways motion is used through its x delta. The clamp makes the
    // cast to short lossless.
    const int delta = std::clamp(pEvent->angleDelta().y() != 0 ? pEvent->angleDelta().y() : pEvent->angleDelta().x(),
                                 -32768, 32767);
    OnMouseWheel(nFlags, static_cast<short>(delta), POINT{at.x(), at.y()});
    // Accepted even when nothing moved, so the turn is not passed on to a parent widget.
    pEvent->accept();
}

bool CScrollView::InSplitter() const {
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    return splitter != nullptr && splitter->IsChildPane(this, nullptr, nullptr);
}

int CScrollView::ClientExtent(int nBar) const {
    const RECT client = GetClientRect();
    return nBar == SB_HORZ ? client.right - client.left : client.bottom - client.top;
}

// Decides which bars are shown, then sets their ranges, then moves a position that no longer fits.
// The flag is needed because changing a bar policy resizes the viewport, which can come back here
// through OnSize.
void CScrollView::UpdateBars() {
    if (m_bInUpdateBars || IsDestroyed()) return;
    m_bInUpdateBars = true;
    // Own bars appear only when the content does not fit; each one shown
    // takes room from the other axis. Inside a splitter the row's bar column
    // always keeps its room (the view's own buttons sit in it, and the panes
    // keep one width), and the horizontal bar is the splitter's.
    bool bNeedH = false;
    bool bNeedV = InSplitter();
    if (!bNeedV) {
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        bNeedH = m_totalLog.cx > width();
        bNeedV = m_totalLog.cy > height();
        // The second pass allows for the room the other bar takes. With a 100 by 100 view,
        // 15-pixel bars and content of 95 by 200, only the vertical bar is needed at first; it
        // leaves 85 across, so the horizontal one is needed too.
        bNeedH = m_totalLog.cx > width() - (bNeedV ? extent : 0);
        bNeedV = m_totalLog.cy > height() - (bNeedH ? extent : 0);
    }
    // The scroll area lays out its viewport at once.
    setHorizontalScrollBarPolicy(bNeedH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bNeedV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Only the wanted position is collected here. m_nPos keeps the old one until ScrollToPosition
    // at the end, which needs it to work out how far to shift the pixels.
    POINT move{m_nPos[SB_HORZ], m_nPos[SB_VERT]};
    for (int nBar : {SB_HORZ, SB_VERT}) {
        const int limit = GetScrollLimit(nBar);
        if (QScrollBar* bar = GetScrollBarCtrl(nBar)) {
            const QSignalBlocker block(bar);
            bar->setRange(0, limit);
            bar->setPageStep(std::max(1, ClientExtent(nBar)));
            bar->setSingleStep(std::max(1, Axis(m_lineDev, nBar)));
            // This state also steers scrolling: OnScrollBy ignores an axis whose bar is disabled,
            // and OnMouseWheel uses it to choose the axis.
            bar->setEnabled(limit > 0);
            bar->setValue(std::min(m_nPos[nBar], limit));
        }
        (nBar == SB_HORZ ? move.x : move.y) = std::min(m_nPos[nBar], limit);
    }
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent()); splitter != nullptr && InSplitter()) {
        // A bar with nothing to scroll is not drawn: a tall window would
        // spend its first paint on an empty bar's gradients.
        verticalScrollBar()->setVisible(GetScrollLimit(SB_VERT) > 0);
        splitter->UpdateSharedBar();
    }
    m_bInUpdateBars = false;
    // A position past the new limit moves back to it.
    if (move.x != m_nPos[SB_HORZ] || move.y != m_nPos[SB_VERT]) ScrollToPosition(move);
}

}  // namespace lyr
