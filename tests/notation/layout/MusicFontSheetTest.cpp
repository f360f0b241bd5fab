// The music font made by the build, drawn through the notation layer: every
// glyph code measures, and a sheet of all of them shows ink in every cell.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>

#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/support/MusicFontEnvironment.h"
#include "tests/support/TestPaths.h"

namespace lyr {
namespace {

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::MusicFontEnvironment);

// A staff whose line spacing is `spacing` pixels, at the origin.
CStaffGeometry StaffOfSpacing(int spacing) {
    CStaffGeometry g;
    g.m_nSpacing = g.m_nZoomSpacing = spacing;
    g.m_nHeight = g.m_nZoomHeight = 4 * spacing;
    g.m_nSpaces = 4;
    g.m_nLines = 5;
    return g;
}

bool HasInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
    }
    return false;
}

class MusicFontSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(test::MusicFontEnvironment::family, "Vireli05");
        ClearSymbolExtentCache();
    }
    void TearDown() override { ClearSymbolExtentCache(); }
};

TEST_F(MusicFontSheetTest, EveryGlyphCodeMeasuresABlackBox) {
    for (int spacing : {6, 10, 25}) {
        QImage image(8, 8, QImage::Format_RGB32);
        QtImageDC dc(&image);
        MusicFontDC font(&dc, 0, spacing, 0, gdi::TRANSPARENT);
        ASSERT_TRUE(font.IsSelected());
        const CStaffGeometry staff = StaffOfSpacing(spacing);
        const SymbolMetrics metrics(&staff);
        for (int code = 0; code < kGlyphCodeCount; ++code) {
            const SIZE box = metrics.GetSymbolSize(&dc, code);
            EXPECT_GE(box.cx, 1) << code;
            EXPECT_GE(box.cy, 1) << code;
            EXPECT_GT(box.cx * box.cy, 1) << "code " << code << " at spacing " << spacing;
        }
        // Measured and table sizes agree roughly: the black notehead is a space high.
        EXPECT_NEAR(metrics.GetSymbolHeight(&dc, 13), metrics.GlyphMetricY(13, 1), spacing / 4 + 1) << spacing;
        EXPECT_NEAR(metrics.GetSymbolHeight(&dc, 24), metrics.GlyphMetricY(24, 1), spacing) << spacing;
    }
}

TEST_F(MusicFontSheetTest, EveryGlyphsInkFitsItsTableBox) {
    // Drawn ink, the symbols' rectangles and their hit areas agree when the
    // measured black box is within 10 % (and a pixel of rounding) of the box
    // the metric table gives.
    constexpr int kSpacing = 60;
    QImage image(8, 8, QImage::Format_RGB32);
    QtImageDC dc(&image);
    MusicFontDC font(&dc, 0, kSpacing, 0, gdi::TRANSPARENT);
    ASSERT_TRUE(font.IsSelected());
    const CStaffGeometry staff = StaffOfSpacing(kSpacing);
    const SymbolMetrics metrics(&staff);
    for (int code = 0; code < kGlyphCodeCount; ++code) {
        const SIZE ink = metrics.GetSymbolSize(&dc, code);
        const int width = metrics.GlyphMetricX(code, 1), height = metrics.GlyphMetricY(code, 1);
        EXPECT_NEAR(ink.cx, width, width / 10 + 1) << "width of code " << code;
        EXPECT_NEAR(ink.cy, height, height / 10 + 1) << "height of code " << code;
    }
}

TEST_F(MusicFontSheetTest, TextSymbolsMeasureInTheirFont) {
    QImage image(8, 8, QImage::Format_RGB32);
    QtImageDC dc(&image);
    MusicFontDC font(&dc, 1, 10, 0, gdi::TRANSPARENT);
    const CStaffGeometry staff = StaffOfSpacing(10);
    const SymbolMetrics metrics(&staff);
    for (int code = kTextSymbolFirst; code < kTextSymbolFirst + kTextSymbolCount; ++code) {
        EXPECT_GT(metrics.GetSymbolWidth(&dc, code), 0) << code;
        EXPECT_EQ(metrics.GetSymbolOrigin(&dc, code), POINT{}) << code;
    }
}

// A character of the music font drawn with its black box's top-left at
// (20, 20) on white; false when the font has no glyph for it.
bool DrawAlone(unsigned char ch, int spacing, QImage* image, GlyphMetrics* box) {
    image->fill(Qt::white);
    QtImageDC dc(image);
    MusicFontDC font(&dc, 0, spacing, 0, gdi::TRANSPARENT);
    if (!font.IsSelected() || !dc.GetGlyphMetrics(ch, box)) return false;
    dc.TextOut(20 - box->glyphOrigin.x, 20 + box->glyphOrigin.y, std::string(1, static_cast<char>(ch)));
    return true;
}

TEST_F(MusicFontSheetTest, TheCharactersOutsideTheTableHaveTheirShapes) {
    constexpr int kSpacing = 40;
    QImage image(400, 400, QImage::Format_RGB32);
    GlyphMetrics box{};

    // The tempo mark's notes: a head at the bottom, a stem up its right edge,
    // nothing else along the top (an empty box would have its edge there).
    struct Note {
        const char* name;
        unsigned char ch;
        bool filled;
    };
    for (const Note& note : {Note{"quarter", kTempoQuarterChar, true}, Note{"half", kTempoHalfChar, false}}) {
        SCOPED_TRACE(note.name);
        ASSERT_TRUE(DrawAlone(note.ch, kSpacing, &image, &box));
        const int w = static_cast<int>(box.blackBoxX), h = static_cast<int>(box.blackBoxY);
        EXPECT_GT(h, 2 * w);
        const int head = 20 + h - h / 8;  // the head's middle row
        EXPECT_TRUE(HasInk(image, QRect(20 + w - w / 10, 20 + h / 3, 1, 1)));      // the stem
        EXPECT_FALSE(HasInk(image, QRect(20, 20 + 2, w - w / 5, h / 2)));          // beside the stem
        EXPECT_TRUE(HasInk(image, QRect(20, head - 2, w / 6, 5)));                 // the head's left side
        EXPECT_EQ(HasInk(image, QRect(20 + w / 2 - 1, head - 1, 3, 3)), note.filled);  // its middle
    }

    // The page number's dash: a bar at half the height of the figures.
    GlyphMetrics one{};
    ASSERT_TRUE(DrawAlone('1', kSpacing, &image, &one));
    ASSERT_TRUE(DrawAlone(kPageNumberDashChar, kSpacing, &image, &box));
    EXPECT_GT(box.blackBoxX, 2 * box.blackBoxY);
    const double figureMiddle = one.glyphOrigin.y - one.blackBoxY / 2.0;
    EXPECT_NEAR(box.glyphOrigin.y - box.blackBoxY / 2.0, figureMiddle, one.blackBoxY / 10.0);

    // The brace: 0.9 of the em high, narrow, its point at half its height
    // reaching further left than its arms.
    ASSERT_TRUE(DrawAlone(kBraceChar, kSpacing, &image, &box));
    TextMetrics tm{};
    {
        QtImageDC dc(&image);
        MusicFontDC font(&dc, 0, kSpacing, 0, gdi::TRANSPARENT);
        dc.GetTextMetrics(&tm);
    }
    const int em = tm.height - tm.internalLeading;
    const int w = static_cast<int>(box.blackBoxX), h = static_cast<int>(box.blackBoxY);
    EXPECT_NEAR(h, em * 9 / 10, em / 30 + 1);
    EXPECT_LT(w * 6, h);
    const auto leftmost = [&image, w](int y) {
        for (int x = 20; x < 20 + w; ++x) {
            if (HasInk(image, QRect(x, y, 1, 1))) return x - 20;
        }
        return w;
    };
    EXPECT_LE(leftmost(20 + h / 2), 1);
    EXPECT_GT(leftmost(20 + h / 4), w / 4);
    EXPECT_GT(leftmost(20 + 3 * h / 4), w / 4);
}

// The voice buttons draw two characters by their bytes: ">" a note with its
// stem up, "?" one with its stem down; both stand on the baseline.
TEST_F(MusicFontSheetTest, TheVoiceButtonsNotesAreInTheFont) {
    QFont face(QString::fromStdString(test::MusicFontEnvironment::family));
    face.setPixelSize(60);
    const QFontMetrics metrics(face);
    for (const char ch : {'>', '?'}) {
        EXPECT_TRUE(metrics.inFontUcs4(static_cast<uint>(ch))) << ch;
        QImage image(80, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(face);
        painter.setPen(Qt::black);
        constexpr int kBaseline = 80;
        painter.drawText(10, kBaseline, QString(QChar(ch)));
        painter.end();
        // The head is the widest part of the ink: below for ">", above for "?".
        int top = image.height(), bottom = -1, widestRow = -1, widest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int width = 0;
            for (int x = 0; x < image.width(); ++x) width += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            if (width > 0) top = std::min(top, y), bottom = y;
            if (width > widest) widest = width, widestRow = y;
        }
        ASSERT_GE(bottom, 0) << ch;
        EXPECT_NEAR(bottom, kBaseline, 2) << ch;
        EXPECT_EQ(widestRow > (top + bottom) / 2, ch == '>') << ch;
    }
}

TEST_F(MusicFontSheetTest, ASheetOfAllGlyphs) {
    constexpr int kSpacing = 14;
    constexpr int kColumns = 12;
    constexpr int kCellWidth = 130, kCellHeight = 150, kLabel = 18;
    const int rows = (kGlyphCodeCount + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QtImageDC dc(&sheet);
    const CStaffGeometry staff = StaffOfSpacing(kSpacing);
    const SymbolMetrics metrics(&staff);

    // Cell frames and code numbers.
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, Rgb(200, 200, 200)});
    dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
    for (int code = 0; code < kGlyphCodeCount; ++code) {
        const int x = code % kColumns * kCellWidth, y = code / kColumns * kCellHeight;
        dc.Rectangle(x, y, x + kCellWidth + 1, y + kCellHeight + 1);
    }
    dc.SelectFont(FontDesc{"Arial", -12, gdi::FW_NORMAL, false}, nullptr);
    dc.SetTextColor(Rgb(128, 128, 128));
    dc.SetBkMode(gdi::TRANSPARENT);
    for (int code = 0; code < kGlyphCodeCount; ++code) {
        const int x = code % kColumns * kCellWidth, y = code / kColumns * kCellHeight;
        dc.TextOut(x + 4, y + 3, std::to_string(code));
    }

    MusicFontDC font(&dc, 0, kSpacing, 0, gdi::TRANSPARENT);
    ASSERT_TRUE(font.IsSelected());
    for (int code = 0; code < kGlyphCodeCount; ++code) {
        const int x = code % kColumns * kCellWidth, y = code / kColumns * kCellHeight;
        const SIZE box = metrics.GetSymbolSize(&dc, code);
        // Centred in the cell below the label.
        const int left = x + (kCellWidth - box.cx) / 2;
        const int top = y + kLabel + (kCellHeight - kLabel - box.cy) / 2;
        metrics.DrawSymbol(&dc, left, top, code, nullptr);
        const QRect glyphArea(x + 1, y + kLabel, kCellWidth - 1, kCellHeight - kLabel);
        EXPECT_TRUE(HasInk(sheet, glyphArea)) << code;
        // The black box is where the ink is.
        EXPECT_TRUE(HasInk(sheet, QRect(left, top, box.cx, box.cy))) << code;
        EXPECT_FALSE(HasInk(sheet, QRect(left, top - 3, box.cx, 2))) << "ink above the box of " << code;
    }
    ASSERT_TRUE(sheet.save(QString::fromStdString(test::BuildPath("tests/notation/layout/music-font-sheet.png").string())));
}

}  // namespace
}  // namespace lyr
