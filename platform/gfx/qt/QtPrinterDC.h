#pragma once
// Device contexts of printed output: a printer (QPrinter) and a PDF file
// (Qt's PDF writer). Both report that they print, measure in device pixels of
// their resolution and draw the page's paintable area; raster mixes are not
// available on paper (calls that need one answer false).

#include <QPainter>

#include "platform/gfx/qt/QtPainterDC.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace lyr {

class QtPagedDC : public QtPainterDC {
public:
    ~QtPagedDC() override;

    bool IsPrinting() const override { return true; }
    // Ends the page and starts the next one.
    bool NewPage();
    // Finishes the document; drawing afterwards does nothing.
    void EndDocument();

protected:
    explicit QtPagedDC(QPagedPaintDevice* device);
    QPainter* Painter() override;
    bool GathersShapes() const override { return true; }

private:
    QPagedPaintDevice* m_device;
    QPainter m_painter;
};

// Starts the print job at once (the printer must be set up).
class QtPrinterDC : public QtPagedDC {
public:
    explicit QtPrinterDC(QPrinter* printer);
};

// Starts the PDF file at once; it is complete after EndDocument or the DC's end.
class QtPdfDC : public QtPagedDC {
public:
    explicit QtPdfDC(QPdfWriter* writer);
};

}  // namespace lyr
