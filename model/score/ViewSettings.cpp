#include "model/score/ViewSettings.h"

#include <algorithm>

namespace lyr {

ViewSettingsBlock& ViewSettings() {
    static ViewSettingsBlock block;
    return block;
}

ChordFontSpec ChordFontOf(const ViewSettingsBlock& block) {
    using namespace vovviewblock;
    ChordFontSpec font;
    for (std::size_t i = 0; i < 32 && block.Byte(kChordFont + 28 + i) != 0; ++i) {
        font.face += static_cast<char>(block.Byte(kChordFont + 28 + i));
    }
    // A LOGFONT height is negative for a character height, positive for a
    // cell height: either is taken as the size (in 64 bits: -INT32_MIN has
    // no 32-bit value).
    const std::int64_t height = static_cast<std::int32_t>(block.DWord(kChordFont));
    font.pixelSize = static_cast<int>(std::clamp<std::int64_t>(height < 0 ? -height : height, 1, kMaxChordFontPixels));
    const std::int64_t weight = static_cast<std::int32_t>(block.DWord(kChordFont + 16));
    // LOGFONT weights run 1 to 1000 (0: the default, normal). Earlier versions
    // of the font dialog stored them ten times over: such a value still reads.
    const std::int64_t logfont = weight > 1000 ? weight / 10 : weight;
    font.weight = logfont == 0 ? 400 : static_cast<int>(std::clamp<std::int64_t>(logfont, 1, 1000));
    font.italic = block.Byte(kChordFont + 20) != 0;
    return font;
}

ApplicationSettingsBlock& AppSettingsBlock() {
    static ApplicationSettingsBlock block;
    return block;
}

}  // namespace lyr
