/*
 * Checks how a face name with style words and a size in tenths of a point turn into a font
 * description. The height is tenths x dpi / 720, rounded and negated, with 96 dpi when no device
 * context is given: 120 tenths give -16.
 */
#include "platform/gfx/PointFont.h"

#include <gtest/gtest.h>

#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

TEST(PointFontTest, StyleWordsAndSize) {
    struct Case {
        const char* name;
        int tenths;
        int dpi;  // 0: no device context (the screen)
        FontDesc expected;
    };
    const Case cases[] = {
        {"Times New Roman Bold Italic", 120, 0, FontDesc{"Times New Roman", -16, 700, true}},
        {"Times New Roman Italic", 480, 0, FontDesc{"Times New Roman", -64, 400, true}},
        {"Arial Bold", 300, 0, FontDesc{"Arial", -40, 700, false}},
        {"Vireli05", 464, 0, FontDesc{"Vireli05", -62, 400, false}},  // 61.87 rounds up
        {"Arial", 100, 600, FontDesc{"Arial", -83, 400, false}},     // on a 600 dpi printer
        {"A face name that is much longer than thirty-one", 100, 0,
         FontDesc{"A face name that is much longer", -13, 400, false}},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        dc.SetLogPixelsY(c.dpi);
        FontDesc font;
        // The context is passed just for cases with a dpi of their own; the long name is cut to 31
        // characters.
        ASSERT_TRUE(CreatePointFontFromName(&font, c.tenths, c.name, c.dpi ? &dc : nullptr));
        EXPECT_EQ(font, c.expected) << c.name;
    }
    EXPECT_FALSE(CreatePointFontFromName(nullptr, 100, "Arial", nullptr));
}

}  // namespace
}  // namespace lyr
