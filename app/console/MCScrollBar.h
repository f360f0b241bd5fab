#pragma once
// The console's skinned scroll bar: a track picture stretched over the whole
// control and a thumb picture moving along the track, each with an optional
// mask and disabled picture. The range and position live in an ordinary
// scroll bar kept hidden (the inner bar, with the 16-bit range of the
// platform's scroll bars); the user's actions reach the parent as WM_HSCROLL
// or WM_VSCROLL (code in the low word, position in the high word, the bar in
// lParam): a line toward either end at once and, held, with auto-repeat
// until the thumb reaches the mouse; thumb tracking while dragging and the
// thumb position at release. The thumb moves only when the parent answers
// with SetScrollPos.
//
// CMCLargeScrollBar takes ranges beyond 16 bits by shifting every range value
// and position right before it reaches the inner bar.

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "app/console/AutoRepeat.h"
#include "app/console/ScrollThumb.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Wnd.h"

namespace lyr {

// What GetScrollInfo and SetScrollInfo carry.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
// EnableScrollBar.
inline constexpr UINT ESB_ENABLE_BOTH = 0;
inline constexpr UINT ESB_DISABLE_BOTH = 3;

class CMCScrollBar : public CWndOn<QWidget>, public CMCAutoRepeat {
public:
    // Not yet a control: Create or ReplaceScrollBar makes it one.
    CMCScrollBar();
    CMCScrollBar(DWORD dwStyle, int left, int top, int right, int bottom, CWnd* pParent, UINT nID);
    ~CMCScrollBar() override;

    // Keys pressed here go to the program's keyboard hook first.
    bool PreTranslateMessage(const KeyMsg& msg) override;

    // A child of `pParent` (shown with WS_VISIBLE, vertical with SBS_VERT)
    // with a new hidden inner bar of id 2 x nID. False without a parent.
    bool Create(DWORD dwStyle, int left, int top, int right, int bottom, CWnd* pParent, UINT nID);
    // Takes the place of an existing scroll bar, which becomes the hidden
    // inner bar with its id doubled; this control gets its old id.
    bool ReplaceScrollBar(QScrollBar* pExisting);

    // The pictures (0 = none for the last four) and the track's rectangle;
    // true when every picture asked for was found.
    bool SetBitmaps(UINT trackId, UINT thumbId, int left, int top, int right, int bottom, UINT trackMaskId = 0,
                    UINT thumbMaskId = 0, UINT trackDisabledId = 0, UINT thumbDisabledId = 0);
    void SetBackgroundColor(COLORREF colour) { m_crBack = colour; }

    // Sets the position and moves the thumb there (repainting at once with
    // `bRedraw`); answers the previous position, 0 without inner bar.
    virtual int SetScrollPos(int nPos, bool bRedraw = true);
    virtual int GetScrollPos() const;
    virtual void GetScrollRange(int* pMin, int* pMax) const;
    // Does not move the thumb: follow it with SetScrollPos.
    virtual void SetScrollRange(int nMin, int nMax, bool bRedraw = true);
    bool EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
    bool GetScrollInfo(SCROLLINFO* pInfo, UINT nMask = SIF_ALL) const;
    // Does not move the thumb: follow it with SetScrollPos.
    bool SetScrollInfo(const SCROLLINFO* pInfo, bool bRedraw = true);
    int GetScrollLimit() const;

    // A repeat of a held line: toward the mouse while the thumb is not there.
    void OnRepeat() override;
    // What the control's paint draws (through an off-screen bitmap).
    void Paint(DeviceContext& dc) const;

    bool IsHorizontal() const { return m_bHorizontal != 0; }
    bool IsDragging() const { return m_bDragging != 0; }
    const RECT& ThumbRect() const { return m_rcThumb; }
    const RECT& TrackRect() const { return m_rcTrack; }
    QScrollBar* InnerBar() const { return m_pInner.data(); }

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

    // The inner bar's own range and position (what the notifications carry).
    void InnerRange(int* pMin, int* pMax) const;
    int InnerPos() const;

private:
    // Qt tells a hidden widget of its new size only when it is shown: the
    // control follows its size whenever it uses its rectangles, so that a bar
    // placed while hidden is right at once.
    void FollowSize();
    void SetOrientation(bool bVertical, int width, int height);
    // The thumb spans the whole control across the axis.
    void SpanThumbAcross(int cx, int cy);
    void DeleteOwnedInner();
    ThumbTrack Track() const;
    int Along(const POINT& point) const;
    int ThumbStart() const;
    void MoveThumbTo(int start);
    int PositionOfThumb() const;
    void Notify(UINT code, int nPos);

    QPointer<QScrollBar> m_pInner;
    int m_bOwnsInner = 0;
    int m_bTowardStart = 0;
    int m_bHorizontal = 1;
    RECT m_rcClient{};
    RECT m_rcTrack{};
    RECT m_rcThumbBase{};
    RECT m_rcThumb{};
    int m_nDragOffset = 0;
    int m_nLastDragPos = 0;
    int m_bDragging = 0;
    COLORREF m_crBack = 0;
    SIZE m_sizeTrack{};
    Bitmap* m_pTrack = nullptr;
    Bitmap* m_pThumb = nullptr;
    Bitmap* m_pTrackMask = nullptr;
    Bitmap* m_pThumbMask = nullptr;
    Bitmap* m_pTrackDisabled = nullptr;
    Bitmap* m_pThumbDisabled = nullptr;
    POINT m_ptMouse{};  // where the mouse was last seen, for the repeats
};

class CMCLargeScrollBar : public CMCScrollBar {
public:
    using CMCScrollBar::CMCScrollBar;

    int SetScrollPos(int nPos, bool bRedraw = true) override;
    int GetScrollPos() const override;
    void GetScrollRange(int* pMin, int* pMax) const override;
    // The shift becomes the number of halvings that bring nMax to 32767 or
    // less (none for a negative maximum).
    void SetScrollRange(int nMin, int nMax, bool bRedraw = true) override;

    int GetShift() const { return m_nShift; }

private:
    int m_nShift = 0;
};

}  // namespace lyr
