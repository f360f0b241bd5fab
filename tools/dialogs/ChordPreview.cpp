/*
 * Paints a chord's diagram and, when editable, turns mouse events into edits of that chord. A
 * press finds the cell under the pointer and clears its string, starts a barre or applies the
 * current tool; for a barre, m_barreString carries the drag through the moves to the release.
 * Edits end in Changed, which redraws before it calls onChanged. Move and release test
 * m_barreString instead of m_editable, since a drag can start only from an editable press.
 */
#include "tools/dialogs/ChordPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "notation/layout/GuitarChordDrawing.h"
#include "platform/gfx/qt/QtWidgetDC.h"

namespace lyr {

namespace {

// COLORREF keeps red in the low byte: red 255, green 128, blue 0 gives 0x0080FF.
COLORREF ColourRefOf(const QColor& colour) {
    return static_cast<COLORREF>(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

}  // namespace

DiagramTool& CurrentDiagramTool() {
    static DiagramTool tool = DiagramTool::kDot;
    return tool;
}

CChordPreview::CChordPreview(QWidget* parent)
    : QWidget(parent),
      m_lines(ColourRefOf(palette().color(QPalette::WindowText))),
      m_markers(m_lines) {
    // Qt no longer erases the background with this attribute, so paintEvent must fill the whole
    // rectangle before it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CChordPreview::SetChord(CGuitarChordElement* chord) {
    m_chord = chord;
    repaint();
}

void CChordPreview::SetColours(COLORREF lines, COLORREF markers) {
    m_lines = lines;
    m_markers = markers;
    update();
}

void CChordPreview::SetText(const QString& text) {
    m_text = text;
    update();
}

RECT CChordPreview::Client() const { return RECT{0, 0, width(), height()}; }

void CChordPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_chord == nullptr || m_chord->GetGuitarChord() == nullptr) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_text);
        return;
    }
    QtWidgetDC dc(this, painter, event->rect());
    RECT area = ChordDiagramArea(*m_chord, Client());
    DrawDiagram(*m_chord, &dc, area, m_lines, m_markers);
}

void CChordPreview::Changed() {
    repaint();
    if (onChanged) onChanged();
}

void CChordPreview::mousePressEvent(QMouseEvent* event) {
    if (!m_editable || m_chord == nullptr) return;
    const QPoint at = event->position().toPoint();
    const auto cell = HitChordDiagram(*m_chord, Client(), POINT{at.x(), at.y()});
    if (!cell) return;
    if (event->button() == Qt::RightButton) {
        unsetCursor();
        m_chord->ClearString(cell->string);
        Changed();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // A reference, so the assignment below switches the tool for every editor that shares it.
    DiagramTool& tool = CurrentDiagramTool();
    if (tool == DiagramTool::kBarre) {
        // Qt grabs the mouse for the widget while the button is down.
        m_barreString = cell->string;
        StartChordBarre(*m_chord, *cell);
        setCursor(Qt::SizeHorCursor);
        Changed();
        return;
    }
    const DiagramTool after = ClickChordDiagram(*m_chord, tool, *cell);
    if (after != tool) {
        tool = after;
        if (onToolChanged) onToolChanged();
    }
    Changed();
}

void CChordPreview::mouseMoveEvent(QMouseEvent* event) {
    if (m_barreString < 0 || m_chord == nullptr) return;
    RECT grid = ChordDiagramArea(*m_chord, Client());
    int width = 0, height = 0;
    if (!m_chord->ComputeGrid(grid, width, height)) return;
    const int x = event->position().toPoint().x();
    // Rounds to the nearest grid line: with left 40 and width 20, x 49 gives 0 and x 51 gives 1.
    // Integer division truncates towards zero, so x 29 would also give 0; the test makes it -1.
    const int column = x < grid.left - width / 2 ? -1 : (x - grid.left + width / 2) / width;
    if (DragChordBarre(*m_chord, m_barreString, column)) Changed();
}

void CChordPreview::mouseReleaseEvent(QMouseEvent* /*event*/) {
    if (m_barreString < 0 || m_chord == nullptr) return;
    m_barreString = -1;
    unsetCursor();
    EndChordBarre(*m_chord);
    Changed();
}

}  // namespace lyr
