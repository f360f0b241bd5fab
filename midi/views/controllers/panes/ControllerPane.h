#pragma once
// A controller pane: a child window that shows one point curve as a graph and
// lets the user draw on it with the mouse. Left of the plot an optional value
// ruler, right of it an optional vertical scroll bar over the values; clicks
// zoom the value axis while the zoom tool is on. The graph is drawn through
// our device context into a back buffer that is redrawn only after a change.
//
// The concrete panes (velocities and tempo of a staff, a MIDI track's
// controller) derive from it: they fill the curve from their source, and
// write it back in Commit when a stroke changed it.

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QWidget>

#include "midi/views/controllers/GrCtCurve.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/GdiTypes.h"

class QScrollBar;

namespace lyr {

class DeviceContext;

// The pane's colours of one state (0 normal, 1 active).
struct PaneColours {
    COLORREF window = 0;
    COLORREF curve = 0;
    COLORREF rulerInk = 0;
    COLORREF rulerBackground = 0;
    COLORREF plot = 0;
};

// The value ruler's label step for a visible value span over a plot height.
int RulerLabelStep(double span, int height);

class CGrCtPane : public QWidget {
public:
    // The tools all panes share.
    static constexpr int kToolDraw = 0;
    static constexpr int kToolOutside = 1;
    static constexpr int kToolZoom = 20;
    static constexpr int kDefaultLineWidth = 4;

    explicit CGrCtPane(QWidget* parent = nullptr);
    ~CGrCtPane() override;

    // ---- Set-up, before or after the window shows ----
    void SetScrollOptions(bool verticalBar, int leftMargin, int topMargin, double xResolution);
    void SetDrawOptions(bool barStyle, bool useActiveColours, bool discrete, bool automaticLineWidth, bool holdValue);
    void SetRanges(double xMinimum, double xMaximum, std::int32_t valueMinimum, std::int32_t valueMaximum);
    void SetValueAxis(int pixelStep, double valuePerStep, double topValue);
    void SetTimeAxis(int pixelStep, double xPerStep, double xStart);
    void SetColours(int state, const PaneColours& colours);
    void SetLineWidth(int width);
    // The plot starts at `left`; the visible x window becomes [xStart, xEnd]
    // over the plot's width. False when it was so already.
    bool SetXWindow(int left, double xStart, double xEnd);
    // The visible values become the curve's whole value range.
    void ResetValueWindow();
    static void SetTool(bool zoom);
    static int Tool();
    void Link(CGrCtPane* other);
    void Unlink(CGrCtPane* other);
    const std::vector<CGrCtPane*>& Links() const { return m_links; }

    // ---- The curve ----
    CGrCtCurve& Curve() { return m_curve; }
    const CGrCtCurve& Curve() const { return m_curve; }
    // From the index after `cursor`, the next user point (x rounded half
    // up); the cursor moves to it. False at the end.
    bool NextUserPoint(int& cursor, int& x, int& value) const;
    int CountUserPoints() const;
    // From the cursor on, the point whose x rounds to `x`: true with its
    // value; false when a later point is reached first.
    bool FindPointAtX(int x, int& value, int& cursor) const;
    // A user point; the curve is left unmodified.
    void AddPoint(double x, std::int32_t value);
    bool IsModified() const { return m_curve.m_bModified; }
    void ClearModified() { m_curve.m_bModified = false; }

    // ---- What the concrete panes change ----
    virtual void DrawBackground(DeviceContext& dc, int x, int y);
    virtual double SnapX(double x) const { return x; }
    // Makes this the active pane; the previous one loses the mark. Both
    // repaint when `redraw`.
    virtual void Activate(bool redraw);
    // Paints into `dc` at (x, y), or into the window when `dc` is null; the
    // back buffer is redrawn only when the pane changed or `force`.
    virtual void Paint(DeviceContext* dc, int x, int y, bool force);
    // The clipboard format the pane answers (0: none).
    virtual unsigned ClipboardFormat() const { return 0; }
    // The stroke ended with a changed curve: the linked panes take it.
    virtual void Commit();
    // True (and remembered) when x, the value or whether they lie inside the
    // plot differ from the last report; the kinds show it in the status bar.
    virtual bool ReportPosition(bool insideX, double x, bool insideValue, std::int32_t value);

    // ---- State ----
    static CGrCtPane* ActivePane();
    bool IsActive() const { return ActivePane() == this; }
    bool UsesActiveColours() const { return m_useActiveColours; }
    void SetUseActiveColours(bool use);
    // The pane must redraw its back buffer at the next paint.
    void MarkDirty();
    bool IsDrawn() const { return m_drawn; }
    bool m_shown = false;  // set by the score's manager while the pane is placed

    // Mapping (exposed for the owners and tests).
    RECT PlotRect() const { return m_plot; }
    double XStart() const { return m_xStart; }
    double XEnd() const { return m_xEnd; }
    double ValueStart() const { return m_valueStart; }
    double ValueEnd() const { return m_valueEnd; }
    double ValuePerStep() const { return m_valuePerStep; }
    int LineWidth() const { return m_lineWidth; }
    // Point to pixel; true when both lie inside the window.
    bool PointToPixel(double x, double value, int& px, int& py) const;
    // Pixel to point, only inside the plot rectangle.
    bool PixelToPoint(int px, int py, double& x, std::int32_t& value) const;
    // Zooms the value axis by `factor` around the value at `py`.
    void ZoomValues(int py, double factor);
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    // The back buffer as last drawn.
    const QImage& BackBuffer() const { return m_buffer; }
    // Lays out the plot again for the pane's size (creation and size).
    void LayOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void SetPlotRect(int left, int top, int right, int bottom);
    // The back buffer at the pane's size, drawn again when it changed or `force`.
    void RedrawBuffer(bool force);
    // A stroke segment from the last position to `to` (clamped), with the
    // Shift key's state.
    void StrokeTo(QPoint to, bool shift);
    void DrawCurve(DeviceContext& dc);
    void DrawRuler(DeviceContext& dc);
    void UpdateScrollBar();
    void OnScrolled(int position);
    void ChooseCursor(QPoint at, bool leftHeld);
    const PaneColours& CurrentColours() const;

    CGrCtCurve m_curve;
    bool m_holdValue = false;
    double m_xStart = 0.0, m_xEnd = 1.0, m_valueStart = 0.0, m_valueEnd = 1.0;
    RECT m_plot{0, 0, 0, 0};
    int m_valueStep = 0;
    double m_valuePerStep = 0.0;
    double m_topValue = 0.0;
    int m_timeStep = 0;
    double m_xPerStep = 0.0;
    double m_savedXStart = 0.0;
    double m_maxX = 0.0;
    PaneColours m_colours[2];
    int m_lineWidth = kDefaultLineWidth;
    QImage m_buffer;
    QScrollBar* m_scrollBar = nullptr;
    bool m_wantsScrollBar = false;
    int m_leftMargin = 0;
    int m_topMargin = 0;
    bool m_barStyle = false;
    bool m_automaticLineWidth = false;
    std::vector<CGrCtPane*> m_links;
    bool m_drawn = false;
    bool m_useActiveColours = false;
    double m_lastX = -1.0;
    std::int32_t m_lastValue = -1;
    int m_lastInside = -1;  // bit 0: x inside the plot, bit 1: the value
    bool m_discrete = true;
    QPoint m_lastMouse;
    bool m_drawing = false;
    bool m_settingBar = false;
    bool m_laidOut = false;
};

}  // namespace lyr
