#include "platform/gfx/qt/QtPrinterDC.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

namespace lyr {

namespace {

QRect PageArea(QPagedPaintDevice* device) { return device ? QRect(0, 0, device->width(), device->height()) : QRect(); }

}  // namespace

QtPagedDC::QtPagedDC(QPagedPaintDevice* device)
    : QtPainterDC(PageArea(device), device ? device->logicalDpiY() : 96, false), m_device(device) {
    if (m_device && m_painter.begin(m_device)) m_painter.setRenderHint(QPainter::Antialiasing, false);
}

QtPagedDC::~QtPagedDC() { EndDocument(); }

bool QtPagedDC::NewPage() {
    PaintGathered();
    return m_painter.isActive() && m_device->newPage();
}

void QtPagedDC::EndDocument() {
    PaintGathered();
    if (m_painter.isActive()) m_painter.end();
}

QPainter* QtPagedDC::Painter() { return m_painter.isActive() ? &m_painter : nullptr; }

QtPrinterDC::QtPrinterDC(QPrinter* printer) : QtPagedDC(printer) {}

QtPdfDC::QtPdfDC(QPdfWriter* writer) : QtPagedDC(writer) {}

}  // namespace lyr
