/*
 * Turns mouse input into scroll messages for the parent and draws the bar from pictures. A hidden
 * QScrollBar holds range, page and position, while the thumb's place is kept here in pixels; the
 * ScrollThumb functions convert between the two. A press outside the thumb starts repeated line
 * steps, a press on it starts a drag, and SetScrollPos brings the inner value and the thumb back
 * in step. Create or ReplaceScrollBar must come before SetBitmaps, because they set the axis and
 * the client size that the track rectangle is measured against.
 */
#include "app/console/MCScrollBar.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/console/ControlNotify.h"
#include "app/console/GdiCache.h"
#include "app/console/PictureDraw.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/AppKeyboardHook.h"

namespace lyr {
namespace {

// The inner bar keeps the 16-bit range of the platform's scroll bars.
int Clamp16(int value) { return std::clamp<int>(value, INT16_MIN, INT16_MAX); }

// Right and bottom edges are outside: a thumb from 40 to 60 contains 59 but not 60, which is why
// OnRepeat compares with the thumb's end by >=.
bool Contains(const RECT& rect, const POINT& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

POINT PointOf(const QMouseEvent* pEvent) {
    const QPoint point = pEvent->position().toPoint();
    return POINT{point.x(), point.y()};
}

}  // namespace

CMCScrollBar::CMCScrollBar() : CMCAutoRepeat(this) {}

CMCScrollBar::CMCScrollBar(DWORD dwStyle, int left, int top, int right, int bottom, CWnd* pParent, UINT nID)
    : CMCScrollBar() {
    Create(dwStyle, left, top, right, bottom, pParent, nID);
}

CMCScrollBar::~CMCScrollBar() {
    Stop();
    DeleteOwnedInner();
}

bool CMCScrollBar::Create(DWORD dwStyle, int left, int top, int right, int bottom, CWnd* pParent, UINT nID) {
    if (pParent == nullptr) return false;
    QWidget* parent = pParent->GetWidget();
    const QRect rect(left, top, right - left, bottom - top);
    const bool bVertical = (dwStyle & SBS_VERT) != 0;
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(nID);
    SetOrientation(bVertical, rect.width(), rect.height());

    // A second Create replaces the inner bar of the first instead of leaving it behind in the
    // parent.
    DeleteOwnedInner();
    auto* inner = new QScrollBar(bVertical ? Qt::Vertical : Qt::Horizontal, parent);
    inner->setGeometry(rect);
    // A new scroll bar control starts with an empty range and no page.
    inner->setRange(0, 0);
    inner->setPageStep(0);
    inner->hide();
    // The inner bar is a sibling of this control, so with the same id a lookup in the parent could
    // find either of them.
    SetDlgItemID(inner, nID * 2);
    m_pInner = inner;
    m_bOwnsInner = 1;
    setVisible((dwStyle & WS_VISIBLE) != 0);
    return true;
}

bool CMCScrollBar::ReplaceScrollBar(QScrollBar* pExisting) {
    // Taking over the present inner bar again would double its id a second time and, if it is
    // owned, delete it below while it is still needed.
    if (pExisting == nullptr || pExisting->parentWidget() == nullptr || pExisting == m_pInner) return false;
    const UINT nID = GetDlgItemID(pExisting);
    SetDlgItemID(pExisting, nID * 2);
    const QRect rect = pExisting->geometry();
    setParent(pExisting->parentWidget());
    setGeometry(rect);
    SetDlgCtrlID(nID);
    SetOrientation(pExisting->orientation() == Qt::Vertical, rect.width(), rect.height());
    DeleteOwnedInner();
    m_pInner = pExisting;
    m_bOwnsInner = 0;
    pExisting->hide();
    show();
    return true;
}

// Sets m_rcClient outright instead of going through OnSize, so the track rectangle isn't shifted
// by the difference from the old size.
void CMCScrollBar::SetOrientation(bool bVertical, int width, int height) {
    m_bHorizontal = bVertical ? 0 : 1;
    // What the size message at creation gives.
    m_rcClient = RECT{0, 0, width, height};
    SpanThumbAcross(width, height);
}

void CMCScrollBar::SpanThumbAcross(int cx, int cy) {
    if (m_bHorizontal) {
        m_rcThumb.top = 0;
        m_rcThumb.bottom = cy;
    } else {
        m_rcThumb.left = 0;
        m_rcThumb.right = cx;
    }
}

// The inner bar is a child of the parent widget, so Qt doesn't delete it together with this
// control. If the parent has deleted it already, the QPointer is null and the delete does nothing.
// A bar taken over by ReplaceScrollBar is only let go: it stays hidden and keeps its doubled id.
void CMCScrollBar::DeleteOwnedInner() {
    if (m_bOwnsInner) delete m_pInner.data();
    m_pInner = nullptr;
    m_bOwnsInner = 0;
}

bool CMCScrollBar::SetBitmaps(UINT trackId, UINT thumbId, int left, int top, int right, int bottom,
                              UINT trackMaskId, UINT thumbMaskId, UINT trackDisabledId, UINT thumbDisabledId) {
    // Has to come before the new track is stored. A size change still pending would otherwise be
    // added to it later: after growing from 100 to 120, a track end given as 110 would become 130.
    FollowSize();
    CGdiCache& cache = CGdiCache::Instance();
    SIZE thumbSize{};
    m_sizeTrack = SIZE{};
    m_pTrack = cache.GetBitmap(trackId, &m_sizeTrack);
    m_pThumb = cache.GetBitmap(thumbId, &thumbSize);
    bool bAll = m_pTrack != nullptr && m_pThumb != nullptr;
    // Id 0 gives no picture and leaves the result alone; a nonzero id that isn't found makes the
    // result false, but the remaining pictures are still loaded.
    const auto optional = [&cache, &bAll](UINT nID) -> Bitmap* {
        if (nID == 0) return nullptr;
        Bitmap* picture = cache.GetBitmap(nID);
        bAll = bAll && picture != nullptr;
        return picture;
    };
    m_pTrackMask = optional(trackMaskId);
    m_pThumbMask = optional(thumbMaskId);
    m_pTrackDisabled = optional(trackDisabledId);
    m_pThumbDisabled = optional(thumbDisabledId);

    m_rcTrack = RECT{left, top, right, bottom};
    m_rcThumbBase = RECT{left, top, left + thumbSize.cx, top + thumbSize.cy};
    // The thumb goes to the start of the track whatever the inner position is; SetScrollPos places
    // it properly.
    MoveThumbTo(m_bHorizontal ? left : top);
    return bAll;
}

// The thumb length comes from m_rcThumbBase, the picture's own size, because MoveThumbTo uses it
// to compute the far edge of m_rcThumb.
ThumbTrack CMCScrollBar::Track() const {
    if (m_bHorizontal) {
        return ThumbTrack{m_rcTrack.left, m_rcTrack.right, m_rcThumbBase.right - m_rcThumbBase.left};
    }
    return ThumbTrack{m_rcTrack.top, m_rcTrack.bottom, m_rcThumbBase.bottom - m_rcThumbBase.top};
}

int CMCScrollBar::Along(const POINT& point) const { return m_bHorizontal ? point.x : point.y; }

int CMCScrollBar::ThumbStart() const { return m_bHorizontal ? m_rcThumb.left : m_rcThumb.top; }

void CMCScrollBar::MoveThumbTo(int start) {
    const int length = Track().thumbLength;
    if (m_bHorizontal) {
        m_rcThumb.left = start;
        m_rcThumb.right = start + length;
    } else {
        m_rcThumb.top = start;
        m_rcThumb.bottom = start + length;
    }
}

// Works from pixels, so it can be coarser than the inner value: with 80 pixels of room and a range
// of 0 to 1000, one pixel is 12.5 positions, and a thumb 33 pixels along gives 413.
int CMCScrollBar::PositionOfThumb() const {
    int nMin = 0;
    int nMax = 0;
    InnerRange(&nMin, &nMax);
    return PositionFromThumb(ThumbStart(), Track(), nMin, nMax);
}

void CMCScrollBar::InnerRange(int* pMin, int* pMax) const {
    *pMin = m_pInner ? m_pInner->minimum() : 0;
    *pMax = m_pInner ? m_pInner->maximum() : 0;
}

int CMCScrollBar::SetScrollPos(int nPos, bool bRedraw) {
    if (!m_pInner) return 0;
    FollowSize();
    const int previous = m_pInner->value();
    m_pInner->setValue(nPos);
    int nMin = 0;
    int nMax = 0;
    InnerRange(&nMin, &nMax);
    // The value is read back because QScrollBar limits it to the range: 150 in a range of 0 to 100
    // places the thumb for 100.
    MoveThumbTo(ThumbFromPosition(m_pInner->value(), Track(), nMin, nMax));
    if (bRedraw) {
        Invalidate();
        UpdateWindow();
    }
    return previous;
}

int CMCScrollBar::InnerPos() const { return m_pInner ? m_pInner->value() : 0; }

int CMCScrollBar::GetScrollPos() const { return InnerPos(); }

void CMCScrollBar::GetScrollRange(int* pMin, int* pMax) const {
    int nMin = 0;
    int nMax = 0;
    InnerRange(&nMin, &nMax);
    if (pMin) *pMin = nMin;
    if (pMax) *pMax = nMax;
}

void CMCScrollBar::SetScrollRange(int nMin, int nMax, bool) {
    if (m_pInner) m_pInner->setRange(Clamp16(nMin), Clamp16(nMax));
}

bool CMCScrollBar::EnableScrollBar(UINT nArrowFlags) {
    if (!m_pInner) return false;
    m_pInner->setEnabled(nArrowFlags != ESB_DISABLE_BOTH);
    return true;
}

bool CMCScrollBar::GetScrollInfo(SCROLLINFO* pInfo, UINT nMask) const {
    if (!m_pInner || pInfo == nullptr) return false;
    pInfo->fMask = nMask;
    if (nMask & SIF_RANGE) InnerRange(&pInfo->nMin, &pInfo->nMax);
    if (nMask & SIF_PAGE) pInfo->nPage = static_cast<UINT>(m_pInner->pageStep());
    if (nMask & SIF_POS) pInfo->nPos = m_pInner->value();
    if (nMask & SIF_TRACKPOS) pInfo->nTrackPos = m_pInner->sliderPosition();
    return true;
}

bool CMCScrollBar::SetScrollInfo(const SCROLLINFO* pInfo, bool) {
    if (!m_pInner || pInfo == nullptr) return false;
    // The range goes first, since setValue limits the position to the range in force: 500 would be
    // cut to 100 if the old range still ended there.
    if (pInfo->fMask & SIF_RANGE) m_pInner->setRange(Clamp16(pInfo->nMin), Clamp16(pInfo->nMax));
    if (pInfo->fMask & SIF_PAGE) m_pInner->setPageStep(static_cast<int>(pInfo->nPage));
    if (pInfo->fMask & SIF_POS) m_pInner->setValue(pInfo->nPos);
    return true;
}

// The last position that still shows a full page: a range ending at 99 with a page of 10 gives 90,
// and with a page of 0 or 1 gives 99.
int CMCScrollBar::GetScrollLimit() const {
    if (!m_pInner) return 0;
    return m_pInner->maximum() - std::max(m_pInner->pageStep() - 1, 0);
}

// Only the low 16 bits of the position travel, so -1 arrives as 0xFFFF and a parent with negative
// ranges has to read the word as signed.
void CMCScrollBar::Notify(UINT code, int nPos) {
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    parent->SendMessage(m_bHorizontal ? WM_HSCROLL : WM_VSCROLL,
                        MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(nPos)), WindowParam(this));
}

// Steps only in the direction chosen at the press, so a thumb that jumps past the mouse doesn't
// turn back. The repeat isn't stopped here: if the mouse moves on in the same direction, stepping
// resumes. The thumb gets nearer only through the parent's SetScrollPos.
void CMCScrollBar::OnRepeat() {
    const int mouse = Along(m_ptMouse);
    if (m_bTowardStart) {
        if (mouse < ThumbStart()) Notify(SB_LINEUP, InnerPos());
    } else {
        const int thumbEnd = m_bHorizontal ? m_rcThumb.right : m_rcThumb.bottom;
        if (mouse >= thumbEnd) Notify(SB_LINEDOWN, InnerPos());
    }
}

void CMCScrollBar::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) return;
    FollowSize();
    const POINT point = PointOf(pEvent);
    m_ptMouse = point;
    if (Contains(m_rcThumb, point)) {
        int nMin = 0;
        int nMax = 0;
        InnerRange(&nMin, &nMax);
        m_nLastDragPos = nMin - 1;  // the first move reports
        m_bDragging = 1;
        // Keeps the grabbed point under the mouse: a press at 46 on a thumb starting at 40 gives
        // 6, and a move to 60 then puts the start at 54.
        m_nDragOffset = Along(point) - ThumbStart();
        SetCapture();
        return;
    }
    Start();
    // The thumb spans the control across the axis, so a press outside it lies either before or
    // after it.
    m_bTowardStart = Along(point) < ThumbStart() ? 1 : 0;
    Notify(m_bTowardStart ? SB_LINEUP : SB_LINEDOWN, InnerPos());
}

void CMCScrollBar::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!(pEvent->buttons() & Qt::LeftButton)) return;
    FollowSize();
    const POINT point = PointOf(pEvent);
    m_ptMouse = point;
    TrackInside(Contains(GetClientRect(), point));
    if (!m_bDragging) return;
    const RECT before = m_rcThumb;
    // Computed afresh from the mouse and the offset, so a SetScrollPos from the parent that shifts
    // the thumb during the drag doesn't build up an error. The inner value isn't changed here.
    MoveThumbTo(DraggedThumb(Along(point), m_nDragOffset, Track()));
    if (!(before == m_rcThumb)) {
        Invalidate();
        UpdateWindow();
    }
    const int nPos = PositionOfThumb();
    // Several pixels can stand for one position: with a range of 0 to 4 over 80 pixels a new one
    // comes only about every 20 pixels.
    if (nPos != m_nLastDragPos) {
        m_nLastDragPos = nPos;
        Notify(SB_THUMBTRACK, nPos);
    }
}

void CMCScrollBar::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) return;
    Stop();
    if (!m_bDragging) return;
    FollowSize();
    // Cleared before the parent is told, so that its handler already finds IsDragging false.
    m_bDragging = 0;
    if (CWnd::GetCapture() == this) ReleaseCapture();
    MoveThumbTo(DraggedThumb(Along(PointOf(pEvent)), m_nDragOffset, Track()));
    Notify(SB_THUMBPOSITION, PositionOfThumb());
}

// A disabled widget gets no mouse events, so the release that would end the repeat may not arrive;
// losing activation ends it as well.
void CMCScrollBar::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::EnabledChange && !isEnabled()) Stop();
    CWndOn<QWidget>::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange && !isActiveWindow()) Stop();
}

void CMCScrollBar::FollowSize() {
    if (width() != m_rcClient.right || height() != m_rcClient.bottom) OnSize(SIZE_RESTORED, width(), height());
}

// With a control 100 wide and a track from 10 to 90, growing to 120 moves the track's end to 110,
// so the margin stays 10. The differences are taken from the old m_rcClient, which may be replaced
// only afterwards.
void CMCScrollBar::OnSize(UINT, int cx, int cy) {
    // The track keeps its margins at the far edges.
    m_rcTrack.right += cx - m_rcClient.right;
    m_rcTrack.bottom += cy - m_rcClient.bottom;
    m_rcClient = RECT{0, 0, cx, cy};
    SpanThumbAcross(cx, cy);
}

void CMCScrollBar::OnTimer(UINT_PTR) { OnTimerTick(); }

void CMCScrollBar::OnDestroy() {
    Stop();
    DeleteOwnedInner();
}

void CMCScrollBar::Paint(DeviceContext& dc) const {
    const RECT client = GetClientRect();
    const int width = client.right;
    const int height = client.bottom;
    Bitmap* track = m_pTrack;
    Bitmap* thumb = m_pThumb;
    // Each disabled picture is optional by itself; without it the normal one is drawn.
    if (!isEnabled()) {
        if (m_pTrackDisabled) track = m_pTrackDisabled;
        if (m_pThumbDisabled) thumb = m_pThumbDisabled;
    }
    // Drawn off the screen first, so the thumb never flickers over the track;
    // directly when no off-screen bitmap can be had.
    Bitmap buffer(width, height, 32);
    std::unique_ptr<DeviceContext> memory = buffer.IsEmpty() ? nullptr : dc.CreateCompatibleDC();
    DeviceContext* target = &dc;
    if (memory) {
        memory->SelectBitmap(&buffer);
        target = memory.get();
    }
    target->FillRect(client, BrushDesc{gdi::BS_SOLID, m_crBack});
    DrawPicture(*target, client, track, m_sizeTrack, m_pTrackMask);
    // This is the picture's size, while m_rcThumb spans the control: a 12 by 20 thumb in a
    // horizontal bar 24 high is stretched to 12 by 24.
    const SIZE thumbSize{m_rcThumbBase.right - m_rcThumbBase.left, m_rcThumbBase.bottom - m_rcThumbBase.top};
    DrawPicture(*target, m_rcThumb, thumb, thumbSize, m_pThumbMask);
    if (memory) {
        dc.BitBlt(0, 0, width, height, memory.get(), 0, 0, gdi::SRCCOPY);
        memory->SelectBitmap(nullptr);
    }
}

void CMCScrollBar::paintEvent(QPaintEvent* pEvent) {
    FollowSize();
    QtWidgetDC dc(this, pEvent->rect());
    Paint(dc);
}

// The low bits are lost: with a shift of 2, position 1003 is stored as 250 and read back as 1000.
// Messages to the parent carry the stored value, 250.
int CMCLargeScrollBar::SetScrollPos(int nPos, bool bRedraw) {
    return CMCScrollBar::SetScrollPos(nPos >> m_nShift, bRedraw) << m_nShift;
}

int CMCLargeScrollBar::GetScrollPos() const { return CMCScrollBar::GetScrollPos() << m_nShift; }

void CMCLargeScrollBar::GetScrollRange(int* pMin, int* pMax) const {
    int nMin = 0;
    int nMax = 0;
    CMCScrollBar::GetScrollRange(&nMin, &nMax);
    if (pMin) *pMin = nMin << m_nShift;
    if (pMax) *pMax = nMax << m_nShift;
}

// A maximum of 100000 is halved to 50000 and 25000, giving a shift of 2. The stored position isn't
// rescaled, so 250 reads as 1000 under a shift of 2 but as 250 under 0, until SetScrollPos is
// called.
void CMCLargeScrollBar::SetScrollRange(int nMin, int nMax, bool bRedraw) {
    m_nShift = 0;
    for (int top = nMax; top > 32767; top >>= 1) ++m_nShift;
    CMCScrollBar::SetScrollRange(nMin >> m_nShift, nMax >> m_nShift, bRedraw);
}

bool CMCScrollBar::PreTranslateMessage(const KeyMsg& msg) { return CallAppKeyboardHook(msg); }

}  // namespace lyr
