/*
 * Runs a document on a paged Qt device: painting starts at the first call that needs the painter,
 * a layout set after that waits for the next page, and ending the document paints what is gathered
 * and closes the painter.
 */
#include "platform/gfx/qt/QtPrinterDC.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

namespace lyr {

namespace {

QRect PageArea(QPagedPaintDevice* device) { return device ? QRect(0, 0, device->width(), device->height()) : QRect(); }

}  // namespace

QtPagedDC::QtPagedDC(QPagedPaintDevice* device)
    : QtPainterDC(PageArea(device), device ? device->logicalDpiY() : 96, false), m_device(device) {}

void QtPagedDC::Begin() {
    // The flag is set even if begin() fails, so a failed start is not tried again; callers check
    // isActive().
    if (m_begun) return;
    m_begun = true;
    if (m_device && m_painter.begin(m_device)) m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void QtPagedDC::SetPageLayout(const QPageLayout& layout) {
    if (m_device == nullptr) return;
    if (m_begun) {
        m_nextLayout = layout;
        return;
    }
    m_device->setPageLayout(layout);
    ResetDevice(PageArea(m_device));
}

// Gathered shapes have to be painted here, while Painter() still resolves to this class.
QtPagedDC::~QtPagedDC() { EndDocument(); }

bool QtPagedDC::NewPage() {
    // What is gathered belongs to the page being left.
    PaintGathered();
    Begin();
    if (!m_painter.isActive()) return false;
    if (m_nextLayout) {
        m_device->setPageLayout(*m_nextLayout);
        m_nextLayout.reset();
        ResetDevice(PageArea(m_device));
    }
    return m_device->newPage();
}

void QtPagedDC::EndDocument() {
    PaintGathered();
    Begin();  // an empty document still has its page
    if (m_painter.isActive()) m_painter.end();
}

QPainter* QtPagedDC::Painter() {
    Begin();
    return m_painter.isActive() ? &m_painter : nullptr;
}

QtPrinterDC::QtPrinterDC(QPrinter* printer) : QtPagedDC(printer) {}

QtPdfDC::QtPdfDC(QPdfWriter* writer) : QtPagedDC(writer) {}

}  // namespace lyr
