/*
 * Draws the structure graph into a cached image and copies that image to the widget. Redraw only
 * marks the image stale and schedules a paint; the next call of Picture, from a paint or from
 * outside, composes it. Several redraw requests in a row therefore cost one composition. The
 * geometry in m_graph depends on the widget size and must be renewed before composing after a
 * resize.
 */
#include "structure/dialogs/StructureView.h"

#include <QApplication>
#include <QPainter>

#include "platform/gfx/PointFont.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {

namespace {

constexpr COLORREF kBox = Rgb(240, 255, 240);
constexpr COLORREF kSelectedBox = Rgb(240, 240, 255);
constexpr COLORREF kSelection = Rgb(0, 0, 255);

COLORREF ColorOf(const QColor& color) { return Rgb(color.red(), color.green(), color.blue()); }

}  // namespace

CStructureView::CStructureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("1119"));
    // Promises Qt that paintEvent covers each pixel, so Qt does not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a mouse button is held, which is all a drag
    // needs.
    setMouseTracking(false);
}

void CStructureView::SetModel(const CStructureModel* model) {
    m_model = model;
    Redraw();
}

// ForView builds a new geometry, so the scroll position is carried over by hand. This does not
// mark the picture stale; a caller must follow it with Redraw.
void CStructureView::TakeClientSize() {
    const int scroll = m_graph.scroll;
    m_graph = StructureGraph::ForView(width(), height());
    m_graph.scroll = scroll;
}

void CStructureView::Redraw() {
    m_stale = true;
    update();
}

const QImage& CStructureView::Picture() {
    if (m_stale) Compose();
    return m_image;
}

void CStructureView::Compose() {
    m_stale = false;
    // The last column and row of the client area stay out of the picture.
    const int width = std::max(1, this->width() - 1);
    const int height = std::max(1, this->height() - 1);
    if (m_image.size() != QSize(width, height)) m_image = QImage(width, height, QImage::Format_RGB32);
    QtImageDC dc(&m_image);
    // Filling comes before the model check, because a new QImage holds undefined pixels and
    // without a model this background is the whole picture.
    dc.FillRect(RECT{0, 0, width, height}, BrushDesc{gdi::BS_SOLID, ColorOf(palette().color(QPalette::Base))});
    if (!m_model) return;
    FontDesc font;
    CreatePointFontFromName(&font, 80, QApplication::font().family().toStdString(), &dc);
    dc.SelectFont(font, nullptr);
    dc.SetBkMode(gdi::TRANSPARENT);
    const PenDesc pen{gdi::PS_SOLID, 0, Rgb(0, 0, 0)};
    dc.SelectPen(pen);
    const GraphPicture picture = DrawGraph(*m_model, m_graph);
    auto line = [&dc, height](POINT from, POINT to) {
        // The band reaches 2 pixels past the top and bottom, leaving room for the wide selection
        // pen at the cut ends.
        if (!ClipToBand(from, to, -2, height + 2)) return;
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    };
    for (const GraphLink& link : picture.links) {
        if (link.selected) {
            // A selected link gets a wide blue line first and the normal black one on top. The
            // black pen must be selected again, as later links and the box outlines use it too.
            dc.SelectPen(PenDesc{gdi::PS_SOLID, 2, kSelection});
            line(link.from, link.to);
            dc.SelectPen(pen);
        }
        line(link.from, POINT{link.to.x - 1, link.to.y});
    }
    // Boxes follow the links so that they cover the line ends.
    for (const GraphBox& box : picture.boxes) {
        const RECT& r = box.box;
        // Filling one pixel beyond the box on each side leaves a blue frame once the box is drawn
        // over it.
        if (box.selected) dc.FillRect(RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, BrushDesc{gdi::BS_SOLID, kSelection});
        dc.SelectBrush(BrushDesc{gdi::BS_SOLID, box.selected ? kSelectedBox : kBox});
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
        dc.SetTextColor(box.color);
        // A box from 10 to 60 starts its text at 12 and cuts it at 58, so a long name stays off
        // the right border.
        const RECT clip{r.left, r.top, r.right - 2, r.bottom};
        dc.ExtTextOut(r.left + 2, r.top + 1, gdi::ETO_CLIPPED, &clip, box.name);
    }
}

void CStructureView::paintEvent(QPaintEvent*) {
    const QImage& picture = Picture();
    QPainter painter(this);
    // Covers the last column and row, which the picture leaves out.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.drawImage(0, 0, picture);
}

void CStructureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    TakeClientSize();
    Redraw();
}

}  // namespace lyr
