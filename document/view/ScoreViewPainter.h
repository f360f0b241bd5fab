#pragma once
// How the score view paints its notation: one page at a time (through the
// back buffer when a full repaint is pending, scrolling is scaled or the
// controllers are fixed in the window), or every page of every score part
// stacked down or across with the workspace colour between them, a frame and
// a shadow (through the back buffer, or straight into the window when the
// paint covers all of it: the buffer would be filled and copied whole). The
// view owns one; the paint rectangle it works on is the view's (the image
// pane paints on it too).

#include "document/view/ViewBackBuffer.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CEMFView;
class DeviceContext;

class ScoreViewPainter {
public:
    explicit ScoreViewPainter(CEMFView& view) : m_view(view) {}
    ScoreViewPainter(const ScoreViewPainter&) = delete;
    ScoreViewPainter& operator=(const ScoreViewPainter&) = delete;

    // The page's paper and the workspace around it, before the drawing.
    void EraseBackground(DeviceContext& dc, const RECT& update);
    // The score in the view's layout: one page, or the pages stacked down or across.
    void DrawPage(DeviceContext& dc);
    void DrawPagesStacked(DeviceContext& dc, bool across);

    // The back buffer of double buffering, sized to the client area.
    ViewBackBuffer& BackBuffer() { return m_backBuffer; }

private:
    void DrawPageContent(DeviceContext& dc);
    void DrawSelectionOutline(DeviceContext& dc);
    void DrawControllersOnly(DeviceContext& dc);
    // Whether the stacked pages go straight into the window: the paint covers
    // it all and its device context then draws text as the back buffer does.
    bool PaintsStraight(DeviceContext& dc);

    CEMFView& m_view;
    ViewBackBuffer m_backBuffer;
};

}  // namespace lyr
