/*
 * Draws a page with its margin lines and lets the mouse drag them, changing the attached PageFrame
 * directly. Painting and mouse conversion both work from Scale and PageRect, which are computed
 * afresh from the widget and frame sizes, so picture and hit test agree. A move without a drag
 * finds the edges near the mouse, a left press on them starts the drag, and later moves change the
 * frame and run the callback until release. The frame is not owned and must stay alive while
 * attached.
 */
#include "tools/dialogs/PageLayoutPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "tools/setup/PageFrame.h"

namespace lyr {

namespace {

constexpr double kFill = 0.95;
constexpr int kShadowOffset = 4;

}  // namespace

CPageLayoutPreview::CPageLayoutPreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(140, 160);
    // Without tracking, Qt sends moves only while a button is down, and the edges could not be
    // found before the press.
    setMouseTracking(true);
}

void CPageLayoutPreview::Attach(PageFrame* frame, std::function<void()> dragged) {
    m_frame = frame;
    m_dragged = std::move(dragged);
    update();
}

void CPageLayoutPreview::SetShadow(bool shadow) {
    m_shadow = shadow;
    update();
}

// The tighter direction decides. A page of 850 by 1100 units in a 200 by 220 control gives
// min(0.235, 0.2) * 0.95 = 0.19, so it is drawn 161.5 by 209 pixels. 0 means there is no page to
// show, and ClientToPage tests for it before dividing.
double CPageLayoutPreview::Scale() const {
    if (m_frame == nullptr || m_frame->width <= 0 || m_frame->height <= 0) return 0;
    return kFill * std::min(static_cast<double>(width()) / m_frame->width,
                            static_cast<double>(height()) / m_frame->height);
}

QRectF CPageLayoutPreview::PageRect() const {
    const double scale = Scale();
    if (scale <= 0) return {};
    const double w = m_frame->width * scale, h = m_frame->height * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

QPoint CPageLayoutPreview::ClientToPage(QPointF client) const {
    const double scale = Scale();
    if (scale <= 0) return {};
    const QRectF page = PageRect();
    return {static_cast<int>((client.x() - page.left()) / scale), static_cast<int>((client.y() - page.top()) / scale)};
}

QPointF CPageLayoutPreview::PageToClient(QPoint page) const {
    const QRectF rect = PageRect();
    return {rect.left() + page.x() * Scale(), rect.top() + page.y() * Scale()};
}

void CPageLayoutPreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette colours = palette();
    const QRectF page = PageRect();
    if (m_shadow) {
        painter.fillRect(rect(), colours.color(QPalette::Button));
        painter.fillRect(page.translated(kShadowOffset, kShadowOffset), colours.color(QPalette::Dark));
    }
    // The page is empty when no frame is attached, so this return also protects the m_frame reads
    // below.
    if (page.isEmpty()) return;
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(page);
    const double scale = Scale();
    // Keeps each line on the page even when a margin is larger than the page.
    const auto inside = [](double value, double low, double high) { return std::clamp(value, low, high); };
    const double left = inside(page.left() + scale * m_frame->left, page.left(), page.right());
    const double right = inside(page.right() - scale * m_frame->right, page.left(), page.right());
    const double top = inside(page.top() + scale * m_frame->top, page.top(), page.bottom());
    const double bottom = inside(page.bottom() - scale * m_frame->bottom, page.top(), page.bottom());
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(QPointF(left, page.top()), QPointF(left, page.bottom()));
    painter.drawLine(QPointF(right, page.top()), QPointF(right, page.bottom()));
    painter.drawLine(QPointF(page.left(), top), QPointF(page.right(), top));
    painter.drawLine(QPointF(page.left(), bottom), QPointF(page.right(), bottom));
}

void CPageLayoutPreview::ShowEdgeCursor() {
    // The edges are combined bits: one edge gives a straight arrow, a corner pair a diagonal one,
    // and no edge the normal cursor.
    switch (m_hotEdges) {
        case kEdgeBottom:
        case kEdgeTop: setCursor(Qt::SizeVerCursor); break;
        case kEdgeRight:
        case kEdgeLeft: setCursor(Qt::SizeHorCursor); break;
        case kEdgeBottom | kEdgeRight:
        case kEdgeTop | kEdgeLeft: setCursor(Qt::SizeFDiagCursor); break;
        case kEdgeTop | kEdgeRight:
        case kEdgeBottom | kEdgeLeft: setCursor(Qt::SizeBDiagCursor); break;
        default: unsetCursor(); break;
    }
}

void CPageLayoutPreview::mouseMoveEvent(QMouseEvent* event) {
    if (m_frame == nullptr) return;
    const QPoint at = ClientToPage(event->position());
    if (!m_dragging) {
        // Edges are looked up only between drags, so a dragged line keeps its identity when it
        // comes near another. The lyr:: is needed because the member HotEdges hides the free
        // function.
        m_hotEdges = lyr::HotEdges(*m_frame, at.x(), at.y());
        ShowEdgeCursor();
        return;
    }
    DragEdges(*m_frame, m_hotEdges, at.x(), at.y());
    if (m_dragged) m_dragged();
    update();
}

void CPageLayoutPreview::mousePressEvent(QMouseEvent* event) {
    if (m_frame == nullptr || event->button() != Qt::LeftButton || m_hotEdges == 0) return;
    if (!rect().contains(event->position().toPoint())) return;
    m_dragging = true;
    // The grab keeps moves and the release coming here when the mouse leaves the widget.
    grabMouse();
}

void CPageLayoutPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    m_dragging = false;
    releaseMouse();
    // Outside the widget no further move would refresh the edges, so they are cleared here.
    if (!rect().contains(event->position().toPoint())) {
        m_hotEdges = 0;
        unsetCursor();
    }
}

}  // namespace lyr
