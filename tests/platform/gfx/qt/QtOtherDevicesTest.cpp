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
        // Paper has no raster mixes: nothing is drawn and the call says so.
        dc.SetROP2(gdi::R2_XORPEN);
        EXPECT_FALSE(dc.Rectangle(100, 100, 400, 300));
        EXPECT_FALSE(dc.PatBlt(0, 0, 10, 10, gdi::DSTINVERT));
        dc.SetROP2(gdi::R2_COPYPEN);
        EXPECT_TRUE(dc.NewPage());
        dc.TextOut(100, 100, "2");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    EXPECT_GT(file.size(), 500);
}

// The page contents of a PDF file, inflated.
QByteArray PageContents(const QByteArray& pdf) {
    QByteArray out;
    for (qsizetype at = pdf.indexOf("/FlateDecode"); at >= 0; at = pdf.indexOf("/FlateDecode", at + 1)) {
        qsizetype start = pdf.indexOf("stream", at);
        const qsizetype end = pdf.indexOf("endstream", start);
        if (start < 0 || end < 0) break;
        start += 6;
        while (pdf[start] == '\r' || pdf[start] == '\n') ++start;
        // qUncompress wants the inflated size first; an upper bound will do.
        QByteArray zipped(4, '\0');
        zipped[1] = 0x10;  // 1 MB, grown when short
        zipped += pdf.mid(start, end - start);
        out += qUncompress(zipped);
    }
    return out;
}

int CountOperator(const QByteArray& contents, const QByteArray& op) {
    int n = 0;
    for (const QByteArray& line : contents.split('\n')) n += line.endsWith(" " + op) || line == op ? 1 : 0;
    return n;
}

TEST(QtOtherDevicesTest, PdfFilesGetLinesCurvesAndText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shapes.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(96);
        QtPdfDC dc(&writer);
        // Forty hairlines, each slanted: drawn as pixel runs they would be
        // hundreds of rectangles.
        for (int i = 0; i < 40; ++i) {
            dc.MoveTo(10 + i * 15, 20);
            EXPECT_TRUE(dc.LineTo(300 + i * 5, 600));
        }
        EXPECT_TRUE(dc.Arc(RECT{100, 650, 500, 800}, 500, 725, 100, 725));
        const POINT slur[] = {{100, 900}, {200, 850}, {400, 850}, {500, 900}};
        EXPECT_TRUE(dc.PolyBezier(slur, 4));
        dc.SelectFont(FontDesc{"Arial", -20, gdi::FW_NORMAL, false}, nullptr);
        EXPECT_TRUE(dc.TextOut(100, 950, "Caf\xE9 \x80 5"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = PageContents(file.readAll());
    EXPECT_GE(CountOperator(contents, "l"), 40);
    EXPECT_GE(CountOperator(contents, "c"), 2);
    EXPECT_LE(CountOperator(contents, "re"), 5);
    EXPECT_TRUE(contents.contains("Tj") || contents.contains("TJ"));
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
        EXPECT_FALSE(dc.Rectangle(0, 0, 10, 10));  // after the end: nothing, and it says so
    }
    EXPECT_GT(QFile(path).size(), 100);
}

}  // namespace
}  // namespace lyr
