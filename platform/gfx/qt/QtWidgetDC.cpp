#include "platform/gfx/qt/QtWidgetDC.h"

#include <QWidget>

namespace lyr {

QtWidgetDC::QtWidgetDC(QWidget* widget, const QRect& updateRect)
    : QtPainterDC(widget ? widget->rect() : QRect(), widget ? widget->logicalDpiY() : 96, false),
      m_pPainter(&m_ownPainter) {
    if (widget) m_ownPainter.begin(widget);
    ClipToUpdate(updateRect);
}

QtWidgetDC::QtWidgetDC(QWidget* widget, QPainter& painter, const QRect& updateRect)
    : QtPainterDC(widget ? widget->rect() : QRect(), widget ? widget->logicalDpiY() : 96, false),
      m_pPainter(&painter) {
    ClipToUpdate(updateRect);
}

void QtWidgetDC::ClipToUpdate(const QRect& updateRect) {
    const QRect area = DeviceArea().intersected(updateRect);
    IntersectClipRect(RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
}

QtWidgetDC::~QtWidgetDC() {
    if (m_ownPainter.isActive()) m_ownPainter.end();
}

QPainter* QtWidgetDC::BeginPainting() { return m_pPainter->isActive() ? m_pPainter : nullptr; }

}  // namespace lyr
