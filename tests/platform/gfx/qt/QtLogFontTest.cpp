// Stored font descriptions as Qt fonts and back.

#include "platform/gfx/qt/QtLogFont.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace lyr {
namespace {

using LogFont = std::array<std::uint8_t, kLogFontSize>;

// Lays the fields out by byte offset: height at 0, weight at 16, both low byte first, italic at 20
// and the face name from 28. The face must fit in what is left of the array, as its length is not
// checked.
LogFont Described(std::int32_t height, std::int32_t weight, bool italic, const char* face) {
    LogFont bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Going through unsigned keeps the bit pattern of a negative height: -16 becomes F0 FF FF
        // FF.
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
        bytes[16 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(weight) >> (8 * i));
    }
    bytes[20] = italic ? 1 : 0;
    bytes[23] = 0xEE;  // the character set: not Qt's, kept
    // The terminator is not copied; the array starts zeroed, so the name is followed by zeros.
    std::memcpy(bytes.data() + 28, face, std::strlen(face));
    return bytes;
}

TEST(QtLogFontTest, DescriptionsBecomeFontsOfTheirSizeAndComeBackUnchanged) {
    struct Case {
        std::int32_t height, weight;
        bool italic;
        const char* face;
        double points;
    };
    // Points are the pixel height times 72 / 96: 32 gives 24, and 29 gives the fractional 21.75.
    const Case cases[] = {
        {-32, 400, false, "Times New Roman", 24.0},
        {-16, 700, true, "Arial", 12.0},
        {-29, 700, false, "Liberation Serif", 21.75},
    };
    for (const Case& c : cases) {
        const LogFont bytes = Described(c.height, c.weight, c.italic, c.face);
        const QFont font = QFontOfLogFont(bytes);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points) << c.face;
        EXPECT_EQ(font.weight(), c.weight) << c.face;
        EXPECT_EQ(font.italic(), c.italic) << c.face;
        EXPECT_EQ(font.family().toStdString(), c.face);
        // Starts blank except for the character set, so the comparison shows both that the font's
        // fields are written and that byte 23 is left alone.
        LogFont back = Described(0, 0, false, "");
        back[23] = 0xEE;
        StoreQFontInLogFont(font, back);
        EXPECT_EQ(back, bytes) << c.face;
    }
    QFont underlined(QStringLiteral("Arial"));
    underlined.setPointSize(18);
    underlined.setUnderline(true);
    underlined.setStrikeOut(true);
    LogFont stored{};
    StoreQFontInLogFont(underlined, stored);
    // 18 points are 24 pixels at 96 to the inch, and the low byte of -24 is 0xE8.
    EXPECT_EQ(stored[0], 0xE8) << "-24 pixels";
    EXPECT_EQ(stored[21], 1);
    EXPECT_EQ(stored[22], 1);
}

}  // namespace
}  // namespace lyr
