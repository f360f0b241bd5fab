/*
 * Shows a track number as a label whose background is the track's colour. Create makes the font
 * and the label, then hands the colour to SetColor, which derives the text colour and puts both
 * into the palette.
 */
#include "app/console/ColorLabel.h"

#include <QPalette>

#include <string>

#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtPainterDC.h"

namespace lyr {
namespace {

constexpr int kLightWeight = 300;

}  // namespace

std::string CMCColorLabel::NumberText(int nNumber) {
    if (nNumber < 0) return {};
    // Widened before adding, so the largest int does not overflow. 4 gives " 5", 99 gives "100",
    // and 1233 is cut to "123".
    std::string text = std::to_string(static_cast<long long>(nNumber) + 1);
    if (text.size() < 2) text.insert(0, 1, ' ');
    return text.substr(0, 3);
}

COLORREF CMCColorLabel::TextColorOn(COLORREF colour) {
    // Green counts double, so the sum runs to 1020: pure red (255) gets white text, pure green
    // (510) black.
    const int lightness = RedOf(colour) + 2 * GreenOf(colour) + BlueOf(colour);
    return lightness <= 384 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
}

bool CMCColorLabel::Create(int nNumber, COLORREF colour, const RECT& rect, CWnd* pParent, UINT nID) {
    m_nNumber = nNumber;
    if (!m_font) {
        InstallFontSubstitutions();
        // Two thirds of the label's height: 18 high asks for 12. A later Create keeps this font
        // whatever its rectangle.
        m_font = MakeQFont(FontDesc{"Arial", (rect.bottom - rect.top) * 2 / 3, kLightWeight, false}, false);
    }
    if (!NotifyingLabel::Create(QString::fromStdString(NumberText(nNumber)), rect, pParent, nID)) return false;
    setFont(*m_font);
    setAutoFillBackground(true);
    SetColor(colour);
    return true;
}

void CMCColorLabel::SetColor(COLORREF colour) {
    // Every device here shows true colour: the nearest colour is the colour.
    m_crBack = colour;
    m_crText = TextColorOn(colour);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(m_crBack));
    colours.setColor(QPalette::WindowText, ToQColor(m_crText));
    setPalette(colours);
}

}  // namespace lyr
