#include "platform/gfx/qt/QtWidgetDC.h"

#include <QWidget>

namespace lyr {

QtWidgetDC::QtWidgetDC(QWidget* widget, const QRect& updateRect)
    : QtPainterDC(widget ? widget->rect() : QRect(), widget ? widget->logicalDpiY() : 96, false),
      m_pPainter(&m_ownPainter) {
    // Qt lets a widget be painted in its paint event only: elsewhere this fails.
    if (widget && widget->testAttribute(Qt::WA_WState_InPaintEvent)) m_ownPainter.begin(widget);
    ClipToUpdate(updateRect);
}

QtWidgetDC::QtWidgetDC(QWidget* widget, QPainter& painter, const QRect& updateRect)
    : QtPainterDC(widget ? widget->rect() : QRect(), widget ? widget->logicalDpiY() : 96, false),
      m_pPainter(&painter) {
    // The caller's painter gets its state back at the end.
    if (m_pPainter->isActive()) m_pPainter->save();
    ClipToUpdate(updateRect);
}

void QtWidgetDC::ClipToUpdate(const QRect& updateRect) {
    const QRect area = DeviceArea().intersected(updateRect);
    IntersectClipRect(RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
}

QtWidgetDC::~QtWidgetDC() {
    if (m_ownPainter.isActive()) {
        m_ownPainter.end();
    } else if (m_pPainter != &m_ownPainter && m_pPainter->isActive()) {
        m_pPainter->restore();
    }
}

QPainter* QtWidgetDC::Painter() {
    if (!m_pPainter->isActive()) return nullptr;
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    return m_pPainter;
}

}  // namespace lyr
