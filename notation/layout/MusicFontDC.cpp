/*
 * Puts a font from a fixed table into a device context for the life of an object. Select saves the
 * context's state before changing it, and Restore, called by the destructor and by each new
 * Select, puts it back. The saved font doubles as the flag that there is something to restore, so
 * the context must outlive the object.
 */
#include "notation/layout/MusicFontDC.h"

#include <array>
#include <string_view>

#include "platform/gfx/PointFont.h"

namespace lyr {

namespace {

struct FontEntry {
    const char* face;
    int factor;
    unsigned align;
};

// Index: face, size factor, text alignment.
constexpr std::array<FontEntry, MusicFontDC::kFontCount> kFonts = {{
    {kMusicFontFamily, 116, gdi::TA_BASELINE},
    {"Times New Roman Bold Italic", 40, gdi::TA_LEFT | gdi::TA_TOP},
    {"Arial", 30, gdi::TA_CENTER},
    {"Times New Roman Bold", 72, gdi::TA_CENTER},
    {"Times New Roman Italic", 48, gdi::TA_RIGHT},
    {kMusicFontFamily, 72, gdi::TA_CENTER},
    {"Arial Bold", 30, gdi::TA_LEFT | gdi::TA_TOP},
    {"Times New Roman Bold Italic", 32, gdi::TA_BASELINE},
}};

}  // namespace

std::string& MusicFontFace() {
    static std::string face = std::string(kMusicFontFamily) + "05";
    return face;
}

MusicFontDC::MusicFontDC(DeviceContext* dc, int fontIndex, int size, COLORREF colour, int bkMode) : m_pDC(dc) {
    Select(fontIndex, size, colour, bkMode);
}

MusicFontDC::~MusicFontDC() { Restore(); }

int MusicFontDC::Select(int fontIndex, int size, COLORREF colour, int bkMode) {
    // Putting the first font back now means the state saved below is the caller's, not that of an
    // earlier selection.
    Restore();
    if (!m_pDC || fontIndex < 0 || fontIndex >= kFontCount) return 0;
    const FontEntry& entry = kFonts[static_cast<std::size_t>(fontIndex)];
    const std::string face =
        std::string_view(entry.face) == kMusicFontFamily ? MusicFontFace() : std::string(entry.face);
    // Sized at screen resolution on every device: the size is already in
    // the device's pixels.
    FontDesc font;
    // Size 8 with factor 116 gives 3712 / 10 = 371 tenths of a point; multiplying first keeps the
    // rounding to the last step.
    if (!CreatePointFontFromName(&font, 4 * size * entry.factor / 10, face, nullptr)) return 0;
    FontDesc previous;
    if (!m_pDC->SelectFont(font, &previous)) return 0;
    m_font = font;
    m_oldFont = previous;
    m_nOldBkMode = m_pDC->SetBkMode(bkMode);
    m_nOldTextAlign = m_pDC->SetTextAlign(entry.align);
    m_crOldTextColor = m_pDC->SetTextColor(colour);
    return 1;
}

void MusicFontDC::Restore() {
    if (!m_oldFont || !m_pDC) return;
    m_pDC->SetTextColor(m_crOldTextColor);
    m_pDC->SetTextAlign(m_nOldTextAlign);
    m_pDC->SetBkMode(m_nOldBkMode);
    m_pDC->SelectFont(*m_oldFont, nullptr);
    // Clearing the saved font makes a second call, such as the destructor's, do nothing.
    m_oldFont.reset();
}

}  // namespace lyr
