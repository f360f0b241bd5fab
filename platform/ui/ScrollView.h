#pragma once
// A view that scrolls over a larger area. Positions are in the view's own
// units (logical units, one per pixel for the base; a view whose content is
// too large for the scroll bars chooses units of several pixels and adds the
// remainder to the origin itself). The scroll state lives in the view; the
// scroll bars show it: the scroll area's own bars, or inside a splitter the
// bars the splitter shares among its panes, so a view keeps its position
// when it moves to another pane.
//
// As with the platform's scroll bars: the range is the total size, a bar's
// limit is the total less the client size, a bar is disabled and hidden when
// the content fits (a splitter's bars keep their room: see CSplitterWnd).

#include "platform/ui/View.h"

class QScrollBar;
class QWheelEvent;

namespace lyr {

class CScrollView : public CView {
public:
    CScrollView();

    // Total, page and line sizes; page and line sizes of 0 take a tenth of
    // the total and a tenth of the page.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, SIZE sizePage = {}, SIZE sizeLine = {});
    SIZE GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;

    POINT GetScrollPosition() const { return POINT{m_nPos[0], m_nPos[1]}; }
    POINT GetDeviceScrollPosition() const { return GetScrollPosition(); }
    // Scrolls the window to a position (clamped to the limits).
    void ScrollToPosition(POINT pt);

    int GetScrollPos(int nBar) const;
    // Sets a position (clamped) without moving the window's pixels; answers the previous one.
    int SetScrollPos(int nBar, int nPos, bool bRedraw = true);
    int GetScrollLimit(int nBar) const;
    // A scroll bar exists for the axis and is enabled.
    bool IsScrollBarEnabled(int nBar) const;
    // Moves the pixels of the client area.
    void ScrollWindow(int dx, int dy);

    // A scroll-bar action: low byte the horizontal code, high byte the
    // vertical one (SB_NONE for no change); nPos for SB_THUMBTRACK.
    virtual bool OnScroll(UINT nScrollCode, UINT nPos, bool bDoScroll = true);
    // Scrolls by a distance, clamped to the limits; an axis without an enabled
    // bar does not move. Answers whether anything moved.
    virtual bool OnScrollBy(SIZE sizeScroll, bool bDoScroll = true);
    // The wheel scrolls the vertical bar (the horizontal one when that is the only one).
    virtual bool OnMouseWheel(UINT nFlags, short zDelta, POINT pt);

    // Viewport origin = minus the scroll position.
    void OnPrepareDC(DeviceContext& dc) override;

    QScrollBar* GetScrollBarCtrl(int nBar) const override;
    void OnPaneChanged() override;

    // A bar the view scrolls with did a Qt action (QAbstractSlider::SliderAction).
    void OnScrollBarAction(int nBar, int action, int sliderPosition);
    void OnScrollBarReleased(int nBar, int sliderPosition);

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    // The view moves its pixels itself (ScrollWindow).
    void scrollContentsBy(int, int) override {}
    // Brings the bars up to date with the sizes and the client area.
    void UpdateBars();

private:
    bool InSplitter() const;
    int ClientExtent(int nBar) const;

    int m_nMapMode = 0;
    SIZE m_totalLog{};
    SIZE m_pageDev{};
    SIZE m_lineDev{};
    int m_nPos[2] = {0, 0};
    bool m_bInUpdateBars = false;
};

}  // namespace lyr
