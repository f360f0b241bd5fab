#include "document/view/ChordFontSetting.h"

#include <algorithm>
#include <cstring>

#include "model/score/ViewSettings.h"

namespace lyr {

namespace vv = vovviewblock;

// The chord-symbol LOGFONT: height at 0, weight at 16, italic at 20, face at 28.
QFont ChordFont() {
    const ChordFontSpec font = ChordFontOf(ViewSettings());
    QFont result(QString::fromLatin1(font.face.data(), static_cast<qsizetype>(font.face.size())));
    result.setPixelSize(font.pixelSize);
    result.setWeight(static_cast<QFont::Weight>(font.weight));
    result.setItalic(font.italic);
    return result;
}

void StoreChordFont(const QFont& font) {
    ViewSettingsBlock& view = ViewSettings();
    view.SetDWord(vv::kChordFont, static_cast<std::uint32_t>(-std::max(1, font.pixelSize() > 0 ? font.pixelSize() : font.pointSize())));
    // QFont weighs as LOGFONT does (400 normal, 700 bold): stored as it is.
    view.SetDWord(vv::kChordFont + 16, static_cast<std::uint32_t>(std::clamp(static_cast<int>(font.weight()), 1, 1000)));
    view.bytes[vv::kChordFont + 20] = font.italic() ? 1 : 0;
    const QByteArray face = font.family().toLatin1().left(31);
    std::fill_n(&view.bytes[vv::kChordFont + 28], 32, std::uint8_t{0});
    std::memcpy(&view.bytes[vv::kChordFont + 28], face.constData(), static_cast<std::size_t>(face.size()));
}

}  // namespace lyr
