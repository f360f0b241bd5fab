#pragma once
// Device contexts of printed output: a printer (QPrinter) and a PDF file
// (Qt's PDF writer). Both report that they print, measure in device pixels of
// their resolution and draw the page's paintable area; raster mixes are not
// available on paper (calls that need one answer false).

#include <QPageLayout>
#include <QPainter>

#include <optional>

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
    // The layout (paper, orientation) of a page: before anything is drawn,
    // of the first page; afterwards of the page the next NewPage starts.
    void SetPageLayout(const QPageLayout& layout);
    // Finishes the document; drawing afterwards does nothing.
    void EndDocument();

protected:
    explicit QtPagedDC(QPagedPaintDevice* device);
    QPainter* Painter() override;
    bool GathersShapes() const override { return true; }

private:
    // The painter starts with the first drawing (or page break), so that the
    // first page can still take its own layout.
    void Begin();

    QPagedPaintDevice* m_device;
    QPainter m_painter;
    bool m_begun = false;
    std::optional<QPageLayout> m_nextLayout;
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
