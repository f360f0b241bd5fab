#include "platform/gfx/qt/QtWidgetDC.h"

#include <QWidget>

namespace lyr {

QtWidgetDC::QtWidgetDC(QWidget* widget, const QRect& updateRect)
    : QtPainterDC(widget ? widget->rect() : QRect(), widget ? widget->logicalDpiY() : 96, false) {
    if (widget) m_painter.begin(widget);
    const QRect area = DeviceArea().intersected(updateRect);
    IntersectClipRect(RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
}

QtWidgetDC::~QtWidgetDC() {
    if (m_painter.isActive()) m_painter.end();
}

QPainter* QtWidgetDC::BeginPainting() { return m_painter.isActive() ? &m_painter : nullptr; }

}  // namespace lyr
