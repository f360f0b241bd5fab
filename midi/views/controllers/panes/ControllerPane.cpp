/*
 * Draws an editable value curve as a widget and lets the mouse redraw or zoom it. A time window
 * and a value window are mapped onto the plot rectangle; layout, scrolling and zooming change
 * these windows, and painting and mouse input both convert through them. Painting goes through an
 * off-screen image that is redrawn when the pane is marked dirty or its size changes. A stroke
 * edits the pane's own curve, and releasing the button copies that curve to the linked panes. The
 * active pane and the current tool are shared by all panes in the program.
 */
#include "midi/views/controllers/panes/ControllerPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "document/palettes/ToolImages.h"
#include "document/palettes/PaletteManager.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {

namespace {

// Not an owning pointer: the destructor clears it when the active pane goes away.
CGrCtPane* g_activePane = nullptr;
int g_tool = CGrCtPane::kToolDraw;

constexpr int kZoomCursorId = 20605;
// Limit for zooming in: ZoomValues refuses a zoom that would leave less than this many value units
// per axis step.
constexpr double kMinimumValuePerStep = 0.01;
constexpr int kRulerFontPoints = 7;

// Halves go towards plus infinity on both sides of zero, so 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// Halves each colour channel separately with integer division, so 200 becomes 100 and 255 becomes
// 127.
COLORREF Halved(COLORREF colour) {
    const auto half = [colour](int shift) { return ((colour >> shift) & 0xFF) / 2; };
    return Rgb(half(0), half(8), half(16));
}

QCursor PencilCursor() { return QCursor(Qt::CrossCursor); }

QCursor ZoomCursor() {
    CursorChoice zoom;
    zoom.id = kZoomCursorId;
    return ToolCursor(zoom);
}

}  // namespace

// Picks the smallest listed step that keeps labels about 15 pixels apart. A span of 127 over 60
// pixels needs 127 / 60 * 15 = 31.75, rounded up to 32, so the step is 50. If even 100 is too
// small, 100 is still returned and the labels sit closer together.
int RulerLabelStep(double span, int height) {
    if (height <= 0) return 100;
    const int needed = static_cast<int>(std::ceil(span / height * 15.0));
    for (const int step : {1, 2, 5, 10, 20, 50, 100}) {
        if (step >= needed) return step;
    }
    return 100;
}

CGrCtPane::CGrCtPane(QWidget* parent) : QWidget(parent) {
    const PaneColours active{Rgb(200, 200, 200), Rgb(0, 0, 180), Rgb(0, 0, 0), Rgb(255, 255, 255),
                             Rgb(176, 176, 176)};
    // Index 1 holds the active colours and index 0 the inactive ones, which start as the same
    // palette at half brightness.
    m_colours[1] = active;
    m_colours[0] = PaneColours{Halved(active.window), Halved(active.curve), Halved(active.rulerInk),
                               Halved(active.rulerBackground), Halved(active.plot)};
    // The paint handler covers the widget from its buffer, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events must arrive with no button held too, because the cursor shape and the reported
    // position follow the pointer.
    setMouseTracking(true);
}

// Links are mutual, so each linked pane has to drop its pointer to this one; otherwise its next
// Commit would write through a dangling pointer.
CGrCtPane::~CGrCtPane() {
    if (g_activePane == this) g_activePane = nullptr;
    for (CGrCtPane* other : std::vector<CGrCtPane*>(m_links)) other->Unlink(this);
}

// ---- Set-up ----

void CGrCtPane::SetScrollOptions(bool verticalBar, int leftMargin, int topMargin, double xResolution) {
    m_wantsScrollBar = verticalBar;
    m_leftMargin = leftMargin;
    m_topMargin = topMargin;
    m_curve.m_dResolution = xResolution;
    if (verticalBar && m_scrollBar == nullptr) {
        m_scrollBar = new QScrollBar(Qt::Vertical, this);
        connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) { OnScrolled(position); });
    }
    if (m_scrollBar != nullptr) m_scrollBar->setVisible(verticalBar);
    if (m_laidOut) LayOut();
}

void CGrCtPane::SetDrawOptions(bool barStyle, bool useActiveColours, bool discrete, bool automaticLineWidth,
                               bool holdValue) {
    m_barStyle = barStyle;
    m_useActiveColours = useActiveColours;
    m_discrete = discrete;
    m_automaticLineWidth = automaticLineWidth;
    m_holdValue = holdValue;
    MarkDirty();
}

void CGrCtPane::SetRanges(double xMinimum, double xMaximum, std::int32_t valueMinimum, std::int32_t valueMaximum) {
    m_curve.SetRanges(xMinimum, xMaximum, valueMinimum, valueMaximum);
    m_maxX = xMaximum;
    MarkDirty();
}

// Stores the scale without laying out, so it takes effect at the next layout. The top value is
// read by the first layout alone; after that the current top of the window is kept.
void CGrCtPane::SetValueAxis(int pixelStep, double valuePerStep, double topValue) {
    m_valueStep = pixelStep;
    m_valuePerStep = valuePerStep;
    m_topValue = topValue;
}

void CGrCtPane::SetTimeAxis(int pixelStep, double xPerStep, double xStart) {
    m_timeStep = pixelStep;
    m_xPerStep = xPerStep;
    // SetPlotRect restores the window start from this copy whenever the pane is laid out.
    m_savedXStart = xStart;
    m_xStart = xStart;
}

void CGrCtPane::SetColours(int state, const PaneColours& colours) {
    m_colours[state != 0 ? 1 : 0] = colours;
    MarkDirty();
}

void CGrCtPane::SetLineWidth(int width) {
    m_lineWidth = width;
    MarkDirty();
}

// Moves the time window and left margin without a full layout, leaving the value window as it is.
// Returns false when nothing changed. The caller still has to ask for a repaint, since the pane is
// just marked dirty here.
bool CGrCtPane::SetXWindow(int left, double xStart, double xEnd) {
    if (left == m_leftMargin && xStart == m_xStart && xEnd == m_xEnd) return false;
    m_leftMargin = left;
    m_plot.left = left;
    m_xStart = m_savedXStart = xStart;
    m_xEnd = xEnd;
    // One-pixel steps let a later layout reproduce the window: 0 to 4 over 400 pixels stores 0.01
    // per step, and 400 steps lead back to 4. A wider pane then shows more time at the same scale,
    // up to m_maxX.
    m_timeStep = 1;
    const int width = std::max(1, m_plot.right - m_plot.left);
    m_xPerStep = (xEnd - xStart) / width;
    UpdateScrollBar();
    MarkDirty();
    return true;
}

void CGrCtPane::ResetValueWindow() {
    m_valueStart = m_curve.m_nValueMin;
    m_valueEnd = m_curve.m_nValueMax;
    const int height = m_plot.bottom - m_plot.top;
    // The layout below recomputes the window start from this scale, so it must match the full
    // range first. With values 0 to 127, a height of 100 and steps of 10 pixels it is 12.7, and
    // ten steps down from 127 reach 0 again.
    if (height > 0 && m_valueStep > 0) m_valuePerStep = (m_valueEnd - m_valueStart) / height * m_valueStep;
    LayOut();
}

void CGrCtPane::SetTool(bool zoom) {
    const int tool = zoom ? kToolZoom : kToolDraw;
    g_tool = tool;
}

int CGrCtPane::Tool() { return g_tool; }

// Records the link on both sides, so either pane can pass its edits on. Null, the pane itself and
// a link already present are ignored.
void CGrCtPane::Link(CGrCtPane* other) {
    if (other == nullptr || other == this) return;
    if (std::find(m_links.begin(), m_links.end(), other) == m_links.end()) m_links.push_back(other);
    if (std::find(other->m_links.begin(), other->m_links.end(), this) == other->m_links.end())
        other->m_links.push_back(this);
}

void CGrCtPane::Unlink(CGrCtPane* other) { std::erase(m_links, other); }

// ---- The curve ----

bool CGrCtPane::NextUserPoint(int& cursor, int& x, int& value) const {
    for (int i = cursor + 1; i < m_curve.Count(); ++i) {
        const GrCtPoint& point = *m_curve.PointAt(i);
        if ((point.m_bFlags & kPointKindMask) != 0) continue;
        cursor = i;
        x = RoundHalfUp(point.m_dX);
        value = point.m_nValue;
        return true;
    }
    cursor = m_curve.Count();
    return false;
}

int CGrCtPane::CountUserPoints() const {
    int count = 0;
    for (int i = 0; i < m_curve.Count(); ++i) count += (m_curve.PointAt(i)->m_bFlags & kPointKindMask) == 0 ? 1 : 0;
    return count;
}

// Searches from the cursor itself, so queries with rising x can continue where the last one
// stopped. With points at 10, 20 and 30, looking for 15 fails and leaves the cursor at 1, where a
// search for 20 then succeeds. Stopping at the first later point relies on the points being sorted
// by x. The value is left untouched on failure.
bool CGrCtPane::FindPointAtX(int x, int& value, int& cursor) const {
    for (int i = std::max(cursor, 0); i < m_curve.Count(); ++i) {
        const int at = RoundHalfUp(m_curve.PointAt(i)->m_dX);
        if (at == x) {
            cursor = i;
            value = m_curve.PointAt(i)->m_nValue;
            return true;
        }
        if (at > x) {
            cursor = i;
            return false;
        }
    }
    cursor = m_curve.Count();
    return false;
}

void CGrCtPane::AddPoint(double x, std::int32_t value) {
    m_curve.Put(x, value, 0);
    // A point added here does not count as a user's edit. The mark is cleared whatever set it, so
    // points should be added before strokes are made.
    m_curve.m_bModified = false;
    MarkDirty();
}

// ---- State ----

CGrCtPane* CGrCtPane::ActivePane() { return g_activePane; }

// Both the old and the new active pane change colours, so both buffers become stale. Without
// redraw they keep their old look on screen until something else repaints them.
void CGrCtPane::Activate(bool redraw) {
    CGrCtPane* previous = g_activePane;
    g_activePane = this;
    if (previous == this) return;
    MarkDirty();
    if (previous != nullptr) previous->MarkDirty();
    if (redraw) {
        update();
        if (previous != nullptr) previous->update();
    }
}

void CGrCtPane::SetUseActiveColours(bool use) {
    if (use == m_useActiveColours) return;
    m_useActiveColours = use;
    if (IsActive()) {
        MarkDirty();
        update();
    }
}

// Only makes the buffer stale; it schedules no repaint, so callers that want the change on screen
// also call update().
void CGrCtPane::MarkDirty() { m_drawn = false; }

const PaneColours& CGrCtPane::CurrentColours() const {
    return m_colours[IsActive() && m_useActiveColours ? 1 : 0];
}

// ---- Mapping ----

bool CGrCtPane::PointToPixel(double x, double value, int& px, int& py) const {
    bool inside = true;
    if (x < m_xStart) {
        px = m_plot.left - 2 * m_lineWidth;
        inside = false;
    } else if (x > m_xEnd) {
        px = m_plot.right + 2 * m_lineWidth;
        inside = false;
    } else {
        px = m_plot.left + RoundHalfUp((m_plot.right - m_plot.left) * (x - m_xStart) / (m_xEnd - m_xStart));
    }
    if (value < m_valueStart) {
        py = m_plot.bottom + 2 * m_lineWidth;
        inside = false;
    } else if (value > m_valueEnd) {
        py = m_plot.top - 2 * m_lineWidth;
        inside = false;
    } else {
        py = m_plot.bottom -
             RoundHalfUp((value - m_valueStart) * (m_plot.bottom - m_plot.top) / (m_valueEnd - m_valueStart));
    }
    return inside;
}

// The reverse of PointToPixel, with both edges of the plot counted as inside. Outside pixels and
// an empty plot return false and leave the outputs unset, so callers clamp the mouse position
// first or test the result.
bool CGrCtPane::PixelToPoint(int px, int py, double& x, std::int32_t& value) const {
    if (px < m_plot.left || px > m_plot.right || py < m_plot.top || py > m_plot.bottom) return false;
    if (m_plot.right <= m_plot.left || m_plot.bottom <= m_plot.top) return false;
    x = m_xStart + (m_xEnd - m_xStart) * (px - m_plot.left) / (m_plot.right - m_plot.left);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    x = std::clamp(x, m_curve.m_dXMin, std::max(m_curve.m_dXMin, m_maxX));
    const double v = m_valueStart + (m_valueEnd - m_valueStart) * (m_plot.bottom - py) / (m_plot.bottom - m_plot.top);
    value = std::clamp(RoundHalfUp(v), m_curve.m_nValueMin, m_curve.m_nValueMax);
    return true;
}

// Fits the plot to whole value steps and derives both windows from it. If either step is unset,
// just the rectangle is stored and the windows stay as they were.
void CGrCtPane::SetPlotRect(int left, int top, int right, int bottom) {
    m_plot = RECT{left, top, right, bottom};
    if (m_valueStep <= 0 || m_timeStep <= 0) return;
    const int e = m_valueStep;
    // Cuts the height to a multiple of the step, but keeps at least one pixel: top 5, bottom 108
    // and step 10 give a bottom of 105.
    m_plot.bottom = std::max(top + e * ((bottom - top) / e), top + 1);
    m_plot.right = std::max(right, left + 1);
    const int width = m_plot.right - m_plot.left;
    const int height = m_plot.bottom - m_plot.top;
    m_xStart = m_savedXStart;
    m_xEnd = std::min(m_xStart + static_cast<double>(width / m_timeStep) * m_xPerStep, m_maxX);
    // A tiny window keeps later divisions by its width from dividing by zero.
    if (m_xEnd <= m_xStart) m_xEnd = m_xStart + 1.0 / 256.0;
    // The end may have been capped, so the scale is worked out again to make the window fill the
    // plot exactly.
    m_xPerStep = m_timeStep * (m_xEnd - m_xStart) / width;
    // Later layouts keep the top reached by scrolling or zooming.
    if (!m_laidOut) m_valueEnd = m_topValue;
    // Counts whole steps down from the top and stops at the curve's minimum. A top of 127 with ten
    // steps of 20 would reach -73, so the start becomes 0 and the scale below shrinks to 12.7 per
    // step for a height of 100.
    m_valueStart = std::max(m_valueEnd - static_cast<double>((e / 2 + height) / e) * m_valuePerStep,
                            static_cast<double>(m_curve.m_nValueMin));
    // A plot lower than half a step counts zero steps, which would leave an empty value window.
    if (m_valueStart >= m_valueEnd) m_valueStart = m_valueEnd - 1;
    m_valuePerStep = (m_valueEnd - m_valueStart) / height * e;
}

void CGrCtPane::LayOut() {
    const int barWidth = m_wantsScrollBar && m_scrollBar != nullptr
                             ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                             : 0;
    if (m_scrollBar != nullptr && m_wantsScrollBar) m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    SetPlotRect(m_leftMargin, m_topMargin, width() - barWidth, height());
    // Must follow SetPlotRect, which uses this flag to recognise the first layout.
    m_laidOut = true;
    // A tenth of the shorter side, held between 2 and 4 pixels; a pane 300 by 35 gets 3.
    if (m_automaticLineWidth) m_lineWidth = std::clamp(std::min(width(), height()) / 10, 2, 4);
    UpdateScrollBar();
    MarkDirty();
    update();
}

// ---- Scrolling and zoom ----

void CGrCtPane::UpdateScrollBar() {
    if (m_scrollBar == nullptr || !m_wantsScrollBar) return;
    const double span = m_valueEnd - m_valueStart;
    const int whole = RoundHalfUp((m_curve.m_nValueMax - m_curve.m_nValueMin - span) * 10.0);
    // Setting the range or value can emit valueChanged; the flag makes OnScrolled ignore it, which
    // would otherwise round the window to tenths.
    m_settingBar = true;
    m_scrollBar->setRange(0, std::max(0, whole));
    m_scrollBar->setSingleStep(std::max(1, RoundHalfUp(span)));  // 0.1 of the span, in tenths
    m_scrollBar->setPageStep(std::max(1, RoundHalfUp(span * 9.0)));
    m_scrollBar->setValue(RoundHalfUp((m_curve.m_nValueMax - m_valueEnd) * 10.0));
    m_scrollBar->setEnabled(span < m_curve.m_nValueMax - m_curve.m_nValueMin - 0.001);
    m_settingBar = false;
}

void CGrCtPane::OnScrolled(int position) {
    if (m_settingBar) return;
    const double span = m_valueEnd - m_valueStart;
    // Limits the top so that the whole span stays within the curve's range; the span itself never
    // changes by scrolling.
    m_valueEnd = std::clamp(m_curve.m_nValueMax - position / 10.0, m_curve.m_nValueMin + span,
                            static_cast<double>(m_curve.m_nValueMax));
    m_valueStart = m_valueEnd - span;
    MarkDirty();
    update();
}

// Divides the value span by the factor and centres it on the clicked value, then shifts it back
// into range. In a window of 0 to 127, a click at 100 with factor 2 gives a span of 63.5; the end
// would be 131.75, so it is held at 127 and the start becomes 63.5. Factors below 1 zoom out, at
// most to the full range.
void CGrCtPane::ZoomValues(int py, double factor) {
    const int height = m_plot.bottom - m_plot.top;
    if (height <= 0 || factor <= 0) return;
    const double clicked = m_valueStart + (m_valueEnd - m_valueStart) * (m_plot.bottom - py) / height;
    const double span = (m_valueEnd - m_valueStart) / factor;
    if (span / height * std::max(1, m_valueStep) < kMinimumValuePerStep) return;
    double end = std::min(clicked + span / 2, static_cast<double>(m_curve.m_nValueMax));
    double start = end - span;
    if (start < m_curve.m_nValueMin) {
        start = m_curve.m_nValueMin;
        end = std::min(start + span, static_cast<double>(m_curve.m_nValueMax));
    }
    m_valueStart = start;
    m_valueEnd = end;
    m_valuePerStep = (end - start) / height * std::max(1, m_valueStep);
    UpdateScrollBar();
    MarkDirty();
    update();
}

// ---- Painting ----

void CGrCtPane::DrawBackground(DeviceContext& dc, int /*x*/, int /*y*/) {
    const PaneColours& colours = CurrentColours();
    dc.FillRect(RECT{0, 0, m_plot.right + (m_scrollBar && m_wantsScrollBar ? m_scrollBar->width() : 0), height()},
                BrushDesc{gdi::BS_SOLID, colours.window});
    // The plot colour runs to the bottom of the widget, covering the strip that rounding to whole
    // steps leaves under the plot.
    dc.FillRect(RECT{m_leftMargin, m_topMargin, m_plot.right, height()}, BrushDesc{gdi::BS_SOLID, colours.plot});
}

void CGrCtPane::DrawCurve(DeviceContext& dc) {
    const PaneColours& colours = CurrentColours();
    const int saved = dc.SaveDC();
    // Values outside the window are mapped beyond the plot edge, so clipping is needed to keep
    // their lines off the ruler and margins.
    dc.IntersectClipRect(m_plot);
    const int width = m_barStyle ? m_lineWidth / 2 + 1 : m_lineWidth;
    const PenDesc previousPen = dc.SelectPen(PenDesc{gdi::PS_SOLID, width, colours.curve});
    if (m_barStyle) {
        for (int i = 0; i < m_curve.Count(); ++i) {
            const GrCtPoint& point = *m_curve.PointAt(i);
            if ((point.m_bFlags & kPointKindMask) != 0 || point.m_dX < m_xStart || point.m_dX > m_xEnd) continue;
            int px = 0, py = 0;
            PointToPixel(point.m_dX, point.m_nValue, px, py);
            // Wide bars are filled as rectangles from the value down to the bottom. Widths come
            // from half the line width plus one, so a line width of 8 gives 5 and takes this path.
            if (width > 4) {
                dc.FillRect(RECT{px - width / 2, py, px - width / 2 + width, m_plot.bottom},
                            BrushDesc{gdi::BS_SOLID, colours.curve});
            } else {
                dc.MoveTo(px, py);
                dc.LineTo(px, m_plot.bottom);
            }
        }
    } else {
        int px = 0, py = 0;
        // The line starts at the value in force at the left edge, which may come from a point
        // before the window.
        PointToPixel(m_xStart, m_curve.ValueAt(m_xStart, m_curve.m_nDefault), px, py);
        dc.MoveTo(m_plot.left, py);
        for (int i = 0; i < m_curve.Count(); ++i) {
            const GrCtPoint& point = *m_curve.PointAt(i);
            if (point.m_dX < m_xStart || point.m_dX > m_xEnd) continue;
            int x = 0, y = 0;
            PointToPixel(point.m_dX, point.m_nValue, x, y);
            // Draws a staircase: level at the previous value up to the point's time, then straight
            // up or down to the new value.
            dc.LineTo(x, py);
            dc.LineTo(x, y);
            py = y;
        }
        dc.LineTo(m_plot.right, py);
    }
    dc.SelectPen(previousPen);
    dc.RestoreDC(saved);
}

void CGrCtPane::DrawRuler(DeviceContext& dc) {
    const PaneColours& colours = CurrentColours();
    dc.FillRect(RECT{0, m_plot.top, m_leftMargin, m_plot.bottom}, BrushDesc{gdi::BS_SOLID, colours.rulerBackground});
    FontDesc previous;
    FontDesc font;
    font.face = "Arial";
    // A negative height asks for the character height. The 36 rounds the division by 72: at 96
    // dots per inch, (7 * 96 + 36) / 72 gives 9.
    font.height = -(kRulerFontPoints * dc.LogPixelsY() + 36) / 72;
    dc.SelectFont(font, &previous);
    char widest[16];
    std::snprintf(widest, sizeof widest, "%d", m_curve.m_nValueMax);
    SIZE extent{};
    dc.GetTextExtent(widest, &extent);
    // Ticks end left of the widest expected label: a margin of 40 and a text width of 18 leave 12.
    const int tickEnd = std::max(0, m_leftMargin - extent.cx - 10);
    const int step = RulerLabelStep(m_valueEnd - m_valueStart, m_plot.bottom - m_plot.top);
    const PenDesc previousPen = dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, colours.rulerInk});
    dc.SetTextColor(colours.rulerInk);
    dc.SetBkMode(gdi::TRANSPARENT);
    const unsigned align = dc.SetTextAlign(gdi::TA_RIGHT | gdi::TA_TOP);
    TextMetrics metrics{};
    dc.GetTextMetrics(&metrics);
    const int first = static_cast<int>(std::ceil(m_valueStart));
    // Starts at the first multiple of the step: from 27 with step 10, 36 / 10 * 10 gives 30. A
    // label exactly at the top of the window is left out.
    for (int value = (first + step - 1) / step * step; value < m_valueEnd; value += step) {
        int px = 0, py = 0;
        PointToPixel(m_xStart, value, px, py);
        dc.MoveTo(1, py);
        dc.LineTo(tickEnd, py);
        char label[16];
        std::snprintf(label, sizeof label, "%d", value);
        dc.TextOut(m_leftMargin - 3, py - metrics.height / 2, label);
    }
    dc.SetTextAlign(align);
    dc.SelectPen(previousPen);
    dc.SelectFont(previous, nullptr);
}

// Does nothing when the buffer is current, unless forced. A size change replaces the image and
// makes it stale, and an empty size gives a null image, which callers must test for.
void CGrCtPane::RedrawBuffer(bool force) {
    if (m_buffer.size() != size()) {
        m_buffer = QImage(size(), QImage::Format_RGB32);
        m_drawn = false;
    }
    if (m_buffer.isNull() || (m_drawn && !force)) return;
    QtImageDC buffer(&m_buffer);
    DrawBackground(buffer, 0, 0);
    if (m_plot.right > m_plot.left && m_plot.bottom > m_plot.top) {
        DrawCurve(buffer);
        if (m_leftMargin > 0) DrawRuler(buffer);
    }
    m_drawn = true;
}

// With a device context, the buffer is copied to it at the given position. Without one, the widget
// repaints at once through paintEvent, which never forces, so a forced redraw has to be passed on
// by clearing m_drawn.
void CGrCtPane::Paint(DeviceContext* dc, int x, int y, bool force) {
    if (size().isEmpty()) return;
    if (dc == nullptr) {
        if (force) m_drawn = false;
        repaint();
        return;
    }
    RedrawBuffer(force);
    if (m_buffer.isNull()) return;
    QtImageDC source(&m_buffer);
    dc->BitBlt(x, y, m_buffer.width(), m_buffer.height(), &source, 0, 0, gdi::SRCCOPY);
}

void CGrCtPane::paintEvent(QPaintEvent* /*event*/) {
    RedrawBuffer(false);
    QPainter painter(this);
    if (!m_buffer.isNull()) painter.drawImage(0, 0, m_buffer);
}

// Axes and ranges should be set before the first resize arrives, because the first layout takes
// its top value from them.
void CGrCtPane::resizeEvent(QResizeEvent* /*event*/) { LayOut(); }

// ---- The mouse ----

void CGrCtPane::Commit() {
    for (CGrCtPane* other : m_links) {
        other->m_curve.CopyFrom(m_curve);
        other->MarkDirty();
        other->update();
    }
}

// Remembers the last position and returns true if it changed. Bit 1 means the pointer is within
// the plot's time range, bit 2 within its value range.
bool CGrCtPane::ReportPosition(bool insideX, double x, bool insideValue, std::int32_t value) {
    const int inside = (insideX ? 1 : 0) | (insideValue ? 2 : 0);
    if (x == m_lastX && value == m_lastValue && inside == m_lastInside) return false;
    m_lastX = x;
    m_lastValue = value;
    m_lastInside = inside;
    return true;
}

// Applies one stretch of a stroke, from the last mouse position to this one. Positions are clamped
// to the plot, so a drag that leaves it goes on along the edge.
void CGrCtPane::StrokeTo(QPoint to, bool shift) {
    to.setX(std::clamp(to.x(), static_cast<int>(m_plot.left), static_cast<int>(m_plot.right)));
    to.setY(std::clamp(to.y(), static_cast<int>(m_plot.top), static_cast<int>(m_plot.bottom)));
    // Shift reverses the hold setting: with holding on it frees the value, with holding off it
    // freezes it. A frozen stroke keeps the previous height.
    if (m_holdValue != shift) to.setY(m_lastMouse.y());
    const QPoint from = m_lastMouse;
    m_lastMouse = to;
    double x1 = 0, x2 = 0;
    std::int32_t v1 = 0, v2 = 0;
    if (!PixelToPoint(from.x(), from.y(), x1, v1) || !PixelToPoint(to.x(), to.y(), x2, v2)) return;
    if (m_discrete) {
        x1 = SnapX(x1);
        x2 = SnapX(x2);
        // Old points under the stretch go first, so that the comparisons below see the curve
        // without them.
        m_curve.RemoveRange(std::min(x1, x2), std::max(x1, x2));
        if (v1 != v2 && from.x() != to.x()) {
            const int direction = to.x() > from.x() ? 1 : -1;
            std::int32_t previous = m_curve.ValueAt(x1, m_curve.m_nDefault);
            // Walks the pixel columns in the direction of the stroke, both ends included, and puts
            // a point where the value changes. A rise from 60 to 63 over 31 columns therefore adds
            // at most four points.
            for (int column = from.x();; column += direction) {
                const double y = from.y() + static_cast<double>(to.y() - from.y()) * (column - from.x()) /
                                                (to.x() - from.x());
                double x = 0;
                std::int32_t value = 0;
                if (PixelToPoint(column, RoundHalfUp(y), x, value) && value != previous) {
                    m_curve.Put(SnapX(x), value, kPointEdited);
                    m_curve.m_bModified = true;
                    previous = value;
                }
                if (column == to.x()) break;
            }
        } else if (v1 != m_curve.ValueAt(x1, m_curve.m_nDefault)) {
            m_curve.Put(x1, v1, kPointEdited);
            m_curve.m_bModified = true;
        }
    } else if (x1 <= x2) {
        m_curve.Interpolate(x1, x2, v1, v2);
    } else {
        // Interpolate is given the earlier time first, so a stroke to the left swaps both ends.
        m_curve.Interpolate(x2, x1, v2, v1);
    }
    MarkDirty();
    update();
}

// The zoom tool stays until SetTool changes it, while the draw and outside tools follow the
// pointer. With the left button held, leaving the plot keeps the draw tool, though the arrow is
// shown there.
void CGrCtPane::ChooseCursor(QPoint at, bool leftHeld) {
    const bool inside = at.x() >= m_plot.left && at.x() <= m_plot.right && at.y() >= m_plot.top &&
                        at.y() <= m_plot.bottom;
    if (g_tool != kToolZoom) {
        if (inside) g_tool = kToolDraw;
        else if (!leftHeld) g_tool = kToolOutside;
    }
    if (g_tool == kToolZoom) setCursor(ZoomCursor());
    else if (g_tool == kToolDraw && inside) setCursor(PencilCursor());
    else setCursor(QCursor(Qt::ArrowCursor));
}

void CGrCtPane::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool inside = at.x() >= m_plot.left && at.x() <= m_plot.right && at.y() >= m_plot.top &&
                        at.y() <= m_plot.bottom;
    if (!inside) return;
    Activate(true);
    if (g_tool == kToolZoom) {
        if (event->button() == Qt::LeftButton) ZoomValues(at.y(), 2.0);
        if (event->button() == Qt::RightButton) ZoomValues(at.y(), 0.5);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    m_drawing = true;
    m_lastMouse = at;
    // Start and end are the same here, so a plain click already sets a value.
    StrokeTo(at, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void CGrCtPane::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool leftHeld = (event->buttons() & Qt::LeftButton) != 0;
    ChooseCursor(at, leftHeld);
    if (m_drawing && leftHeld) StrokeTo(at, (event->modifiers() & Qt::ShiftModifier) != 0);
    // The position is clamped so that it can still be converted outside the plot; the inside flags
    // are taken from the real pointer position.
    const int cx = std::clamp(at.x(), static_cast<int>(m_plot.left), static_cast<int>(m_plot.right));
    const int cy = std::clamp(at.y(), static_cast<int>(m_plot.top), static_cast<int>(m_plot.bottom));
    double x = 0;
    std::int32_t value = 0;
    if (PixelToPoint(cx, cy, x, value)) {
        ReportPosition(at.x() >= m_plot.left && at.x() <= m_plot.right, x,
                       at.y() >= m_plot.top && at.y() <= m_plot.bottom, value);
    }
}

void CGrCtPane::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_drawing || event->button() != Qt::LeftButton) return;
    // The last stretch is applied before the curve is passed on, so linked panes receive the
    // finished stroke.
    StrokeTo(event->position().toPoint(), (event->modifiers() & Qt::ShiftModifier) != 0);
    m_drawing = false;
    if (m_curve.m_bModified) Commit();
}

}  // namespace lyr
