// The chord-symbol font of the score views' settings block, whatever bytes
// the settings file held.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/score/ViewSettings.h"

namespace lyr {
namespace {

using namespace vovviewblock;

TEST(ChordFontTest, AnyStoredLogfontGivesASizeWeightAndFaceInRange) {
    const struct {
        std::uint32_t height, weight;
        std::string face;
        int size, shownWeight;
        std::string shown;
    } cases[] = {
        {static_cast<std::uint32_t>(-16), 400, "Times New Roman", 16, 400, "Times New Roman"},
        {24, 700, "Arial", 24, 700, "Arial"},
        // Written ten times over by earlier versions of the font dialog.
        {static_cast<std::uint32_t>(-16), 4000, "Times New Roman", 16, 400, "Times New Roman"},
        {24, 7000, "Arial", 24, 700, "Arial"},
        // FW_DONTCARE: normal.
        {12, 0, "Arial", 12, 400, "Arial"},
        // -2^31 has no positive 32-bit value.
        {0x80000000u, 0xFFFFFFFFu, "", 1000, 1, ""},
        {0x7FFFFFFFu, 0x7FFFFFFFu, "F", 1000, 1000, "F"},
        {0, 1, std::string(40, 'x'), 1, 1, std::string(32, 'x')},
    };
    for (const auto& c : cases) {
        ViewSettingsBlock block;
        block.SetDWord(kChordFont, c.height);
        block.SetDWord(kChordFont + 16, c.weight);
        for (std::size_t i = 0; i < c.face.size() && kChordFont + 28 + i < kSize; ++i) {
            block.SetByte(kChordFont + 28 + i, static_cast<std::uint8_t>(c.face[i]));
        }
        const ChordFontSpec font = ChordFontOf(block);
        EXPECT_EQ(font.pixelSize, c.size) << c.height;
        EXPECT_EQ(font.weight, c.shownWeight) << c.weight;
        EXPECT_EQ(font.face, c.shown);
    }
}

}  // namespace
}  // namespace lyr
