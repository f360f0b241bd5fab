#include "platform/gfx/qt/QtFonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/PointFont.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

// The black notehead's box in the music font at `em` pixels to the em.
GlyphMetrics BlackHeadAt(QtImageDC& dc, int em) {
    dc.SelectFont(FontDesc{"Vireli05", -em, 400, false}, nullptr);
    GlyphMetrics gm;
    EXPECT_TRUE(dc.GetGlyphMetrics(0x4D, &gm));
    return gm;
}

TEST(QtFontsTest, PlatformFacesBecomeTheirLiberationTwins) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"Times New Roman", "Liberation Serif", false, false},
        {"Times New Roman Bold Italic", "Liberation Serif", true, true},
        {"Arial", "Liberation Sans", false, false},
        {"Arial Bold", "Liberation Sans", true, false},
        {"MS Sans Serif", "Liberation Sans", false, false},
    };
    for (const Case& c : cases) {
        FontDesc desc;
        ASSERT_TRUE(CreatePointFontFromName(&desc, 120, c.name, nullptr));
        const QFontInfo info(MakeQFont(desc, false));
        EXPECT_EQ(info.family().toStdString(), c.family) << c.name;
        EXPECT_EQ(info.bold(), c.bold) << c.name;
        EXPECT_EQ(info.italic(), c.italic) << c.name;
    }
}

TEST(QtFontsTest, HeightsAreCharacterOrCellHeights) {
    QImage image = test::WhiteImage(10, 10);
    QtImageDC dc(&image);
    TextMetrics tm;
    dc.SelectFont(FontDesc{"Arial", -40, 400, false}, nullptr);
    EXPECT_EQ(dc.CurrentQFont().pixelSize(), 40);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_GE(tm.height, 40);
    dc.SelectFont(FontDesc{"Arial", 40, 400, false}, nullptr);
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.height, 40, 1);
    SIZE extent;
    dc.GetTextExtent("iii", &extent);
    SIZE wider;
    dc.GetTextExtent("WWW", &wider);
    EXPECT_GT(wider.cx, extent.cx);
    EXPECT_EQ(extent.cy, tm.height);
}

TEST(QtFontsTest, TheMusicFontIsRegisteredOnceAndMeasuresItsGlyphs) {
    const QString family = RegisterFontFile(QString::fromUtf8(kBuildMusicFontFile));
    ASSERT_EQ(family.toStdString(), "Vireli05");
    EXPECT_EQ(RegisterFontFile(QString::fromUtf8(kBuildMusicFontFile)), family);
    EXPECT_TRUE(RegisterFontFile(QStringLiteral("/nonexistent/font.ttf")).isEmpty());

    QImage image = test::WhiteImage(10, 10);
    QtImageDC dc(&image);
    dc.SelectFont(FontDesc{"Vireli05", -62, 400, false}, nullptr);
    EXPECT_EQ(QFontInfo(dc.CurrentQFont()).family(), family);
    // 0x4D is the black notehead: about a staff space (62 / 6.19 = 10 pixels) high.
    GlyphMetrics head;
    ASSERT_TRUE(dc.GetGlyphMetrics(0x4D, &head));
    EXPECT_NEAR(static_cast<int>(head.blackBoxY), 11, 1);
    EXPECT_NEAR(static_cast<int>(head.blackBoxX), 13, 1);
    EXPECT_EQ(head.glyphOrigin.x, 0);
    // A byte above 0x7F goes through code page 1252 (0x8F is a tremolo stroke).
    GlyphMetrics stroke;
    EXPECT_TRUE(dc.GetGlyphMetrics(0x8F, &stroke));
    EXPECT_GT(stroke.blackBoxX, 1u);
    // A character the font lacks cannot be measured.
    EXPECT_FALSE(dc.GetGlyphMetrics('A', &stroke));
}

// Glyph boxes are measured once per face and size: a glyph measured at one
// size, then at twice that size, then again at the first, keeps each box.
TEST(QtFontsTest, AGlyphKeepsTheBoxOfEachSizeItIsMeasuredAt) {
    RegisterFontFile(QString::fromUtf8(kBuildMusicFontFile));
    QImage image = test::WhiteImage(10, 10);
    QtImageDC dc(&image);
    const auto head = [&dc](int em) { return BlackHeadAt(dc, em); };
    const GlyphMetrics small = head(62);
    const GlyphMetrics large = head(124);
    EXPECT_NEAR(static_cast<int>(large.blackBoxY), 2 * static_cast<int>(small.blackBoxY), 2);
    EXPECT_NEAR(large.cellIncX, 2 * small.cellIncX, 2);
    EXPECT_TRUE(head(62) == small);
}

// A glyph measured while the music font is not installed is measured in the
// face that stands in for it; once the font is installed, the glyph answers
// the music font's own box, not the stand-in's.
TEST(QtFontsTest, AStandInFacesBoxIsNotAnsweredForTheFontOnceItIsInstalled) {
    QImage image = test::WhiteImage(10, 10);
    QtImageDC dc(&image);
    const auto head = [&dc](int em) { return BlackHeadAt(dc, em); };
    ASSERT_EQ(RegisterFontFile(QString::fromUtf8(kBuildMusicFontFile)), QStringLiteral("Vireli05"));
    const GlyphMetrics small = head(62);

    QFontDatabase::removeAllApplicationFonts();
    ASSERT_NE(QFontInfo(QFont(QStringLiteral("Vireli05"))).family(), QStringLiteral("Vireli05"));
    (void)head(93);  // the stand-in's 'M'

    ASSERT_EQ(RegisterFontFile(QString::fromUtf8(kBuildMusicFontFile)), QStringLiteral("Vireli05"));
    const GlyphMetrics large = head(93);
    // The black notehead at one and a half times the size.
    EXPECT_NEAR(static_cast<int>(large.blackBoxY), 3 * static_cast<int>(small.blackBoxY) / 2, 2);
    EXPECT_NEAR(static_cast<int>(large.blackBoxX), 3 * static_cast<int>(small.blackBoxX) / 2, 2);
    EXPECT_EQ(large.glyphOrigin.x, 0);
}

}  // namespace
}  // namespace lyr
