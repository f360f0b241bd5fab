// The widget, printer and PDF device contexts.

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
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

// The compressed streams of a PDF file, inflated: the page contents first,
// then the fonts.
QList<QByteArray> InflatedStreams(const QByteArray& pdf) {
    QList<QByteArray> out;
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
        out.push_back(qUncompress(zipped));
    }
    return out;
}

QByteArray PageContents(const QByteArray& pdf) { return InflatedStreams(pdf).join(); }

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

// Operators `op` in `contents` before the first `before`.
int CountBefore(const QByteArray& contents, const QByteArray& op, const QByteArray& before) {
    const qsizetype end = contents.indexOf(before);
    return CountOperator(end < 0 ? contents : contents.left(end), op);
}

// A page of consecutive like shapes, as an engraved page draws them: the PDF
// gets one path or one text block for each run of them, in the order drawn,
// and no state between them.
TEST(QtOtherDevicesTest, PdfPagesPaintRunsOfLikeShapesTogether) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("runs.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(96);
        QtPdfDC dc(&writer);
        dc.SetBkMode(gdi::TRANSPARENT);
        const auto hairlines = [&dc](int top) {
            for (int i = 0; i < 30; ++i) {
                dc.MoveTo(20 + i * 20, top + i % 4);
                EXPECT_TRUE(dc.LineTo(120 + i * 20, top + 30 + i % 3));
            }
        };
        hairlines(20);  // path 1
        dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
        dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0});
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(dc.Rectangle(30 + i * 22, 100, 33 + i * 22, 140 + i % 5));  // fill 1
        dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, Rgb(200, 0, 0)});
        hairlines(160);  // path 2, red
        dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
        hairlines(220);  // path 3, black again: not merged with path 1
        dc.SelectFont(FontDesc{"Arial", -30, gdi::FW_NORMAL, false}, nullptr);
        for (int i = 0; i < 25; ++i) EXPECT_TRUE(dc.TextOut(20 + i * 24, 320 + i % 5 * 4, "o"));  // text 1
        dc.SelectFont(FontDesc{"Arial", -14, gdi::FW_NORMAL, false}, nullptr);
        EXPECT_TRUE(dc.TextOut(20, 380, "Allegro"));  // text 2
        EXPECT_TRUE(dc.TextOut(120, 380, "moderato"));
        // A clip change paints the lines drawn before it, unclipped.
        hairlines(420);  // path 4
        EXPECT_EQ(dc.IntersectClipRect(RECT{0, 400, 300, 500}), gdi::SIMPLEREGION);
        hairlines(440);  // path 5, clipped
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const QList<QByteArray> streams = InflatedStreams(pdf);
    ASSERT_FALSE(streams.isEmpty());
    const QByteArray& contents = streams.front();
    // Every line is there, and the four sides of the clip path.
    EXPECT_EQ(CountOperator(contents, "l"), 5 * 30 + 4);
    EXPECT_EQ(CountOperator(contents, "S"), 5);
    EXPECT_EQ(CountOperator(contents, "re"), 20);
    EXPECT_EQ(CountOperator(contents, "f"), 1);
    EXPECT_EQ(CountOperator(contents, "BT"), 2);
    EXPECT_EQ(CountOperator(contents, "Tj"), 25 + 15);
    EXPECT_EQ(CountBefore(contents, "S", "W* n"), 4);
    // Painted one call at a time the contents were 6.5 KB (a text block and
    // its state per glyph, a stroke per line, a fill per rectangle); 4.6 KB now.
    EXPECT_LT(contents.size(), 5000);
}

// Shapes gathered before a new page are painted on the page they were drawn on.
TEST(QtOtherDevicesTest, GatheredShapesStayOnTheirPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(96);
        QtPdfDC dc(&writer);
        dc.MoveTo(10, 10);
        EXPECT_TRUE(dc.LineTo(200, 50));
        EXPECT_TRUE(dc.NewPage());
        dc.SelectFont(FontDesc{"Arial", -20, gdi::FW_NORMAL, false}, nullptr);
        EXPECT_TRUE(dc.TextOut(20, 100, "two"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> streams = InflatedStreams(file.readAll());
    ASSERT_GE(streams.size(), 2);
    EXPECT_EQ(CountOperator(streams[0], "S"), 1);
    EXPECT_EQ(CountOperator(streams[0], "BT"), 0);
    EXPECT_EQ(CountOperator(streams[1], "S"), 0);
    EXPECT_EQ(CountOperator(streams[1], "BT"), 1);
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
