#pragma once
// A scope that selects one of eight fixed notation fonts (the music font or a
// text face) into a device context, with the font's text alignment, a text
// colour and a background mode, and puts the context back as it was when it
// ends.

#include <optional>
#include <string>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

// The base face name of the music font, and the face actually installed
// ("Vireli" and a two-digit version). Start-up sets the installed face when it
// finds the font; it is Vireli05 until then.
inline constexpr const char* kMusicFontFamily = "Vireli";
std::string& MusicFontFace();

class MusicFontDC {
public:
    static constexpr int kFontCount = 8;

    // Selects font `fontIndex` 0..7 sized for `size` (the zoomed line spacing).
    MusicFontDC(DeviceContext* dc, int fontIndex, int size, COLORREF colour, int bkMode);
    ~MusicFontDC();
    MusicFontDC(const MusicFontDC&) = delete;
    MusicFontDC& operator=(const MusicFontDC&) = delete;

    // 1 when the font is in the DC: face of the table (the music font's base
    // name replaced by the installed face), (4 x size x factor) / 10 tenths of
    // a point at screen resolution; the DC's font, background mode, text
    // alignment and colour are saved and set. 0, changing nothing, when the
    // font cannot be selected or the index is outside the table. A font this
    // scope selected before is put back first.
    int Select(int fontIndex, int size, COLORREF colour, int bkMode);
    // Puts back text colour, alignment, background mode and font when a font
    // was selected.
    void Restore();

    bool IsSelected() const { return m_oldFont.has_value(); }
    const FontDesc& Font() const { return m_font; }

private:
    DeviceContext* m_pDC;
    FontDesc m_font;
    std::optional<FontDesc> m_oldFont;  // empty when nothing was selected
    int m_nOldBkMode = 0;
    unsigned m_nOldTextAlign = 0;
    COLORREF m_crOldTextColor = 0;
};

}  // namespace lyr
