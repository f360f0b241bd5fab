// The widget, printer and PDF device contexts.

#include <gtest/gtest.h>

#include <QFile>
#include <QPaintEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

#include "platform/gfx/qt/QtPrinterDC.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

class PaintedWidget : public QWidget {
public:
    std::function<void(QtWidgetDC&)> draw;
    RECT clipSeen{};

protected:
    void paintEvent(QPaintEvent* event) override {
        QtWidgetDC dc(this, event->rect());
        dc.GetClipBox(&clipSeen);
        if (draw) draw(dc);
    }
};

TEST(QtOtherDevicesTest, WidgetsPaintInTheirPaintEvent) {
    PaintedWidget widget;
    widget.resize(60, 40);
    widget.draw = [](QtWidgetDC& dc) {
        EXPECT_FALSE(dc.IsPrinting());
        dc.FillRect(RECT{0, 0, 60, 40}, BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
        dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 0, 255)});
        dc.Rectangle(10, 10, 20, 20);
        dc.SetROP2(gdi::R2_XORPEN);
        dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
        dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 0, 255)});
        dc.Rectangle(30, 10, 41, 21);
    };
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(widget.clipSeen, (RECT{0, 0, 60, 40}));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(35, 15), qRgb(255, 255, 0));  // white XOR blue

    // Only the area being repainted can be drawn.
    widget.draw = nullptr;
    widget.grab(QRect(5, 5, 20, 10));
    EXPECT_EQ(widget.clipSeen, (RECT{5, 5, 25, 15}));
}

TEST(QtOtherDevicesTest, PdfFilesArePrintedPages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        QtPdfDC dc(&writer);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.LogPixelsY(), 300);
        RECT box{};
        EXPECT_EQ(dc.GetClipBox(&box), gdi::SIMPLEREGION);
        EXPECT_GT(box.right, 2000);  // a page at 300 pixels per inch
        dc.Rectangle(100, 100, 400, 300);
        dc.SelectFont(FontDesc{"Times New Roman", -60, 400, false}, nullptr);
        dc.TextOut(100, 400, "Lento");
        // Paper has no raster mixes: nothing is drawn, nothing fails.
        dc.SetROP2(gdi::R2_XORPEN);
        EXPECT_TRUE(dc.Rectangle(100, 100, 400, 300));
        EXPECT_TRUE(dc.NewPage());
        dc.TextOut(100, 100, "2");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    EXPECT_GT(file.size(), 500);
}

TEST(QtOtherDevicesTest, PrintersPrint) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    {
        QtPrinterDC dc(&printer);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.LogPixelsY(), printer.resolution());
        dc.Rectangle(100, 100, 400, 300);
        dc.EndDocument();
        EXPECT_TRUE(dc.Rectangle(0, 0, 10, 10));  // after the end: nothing
    }
    EXPECT_GT(QFile(path).size(), 100);
}

}  // namespace
}  // namespace lyr
