#include "notation/layout/FontSelector.h"

#include "platform/gfx/PointFont.h"

namespace lyr {

CFontSelector::CFontSelector(DeviceContext* dc, int tenthsOfPoint, std::string_view face, unsigned align,
                             COLORREF colour)
    : m_pDC(dc) {
    if (!dc) return;
    FontDesc font;
    // The sizes drawing asks for are in the device's pixels already: made at
    // screen resolution, a printer's resolution does not enlarge them again.
    CreatePointFontFromName(&font, tenthsOfPoint, face, nullptr);
    FontDesc previous;
    if (!dc->SelectFont(font, &previous)) return;
    m_oldFont = previous;
    m_nOldBkMode = dc->SetBkMode(gdi::TRANSPARENT);
    m_crOldText = dc->SetTextColor(colour);
    m_nOldAlign = dc->SetTextAlign(align);
}

CFontSelector::~CFontSelector() {
    if (!m_oldFont) return;
    m_pDC->SetTextAlign(m_nOldAlign);
    m_pDC->SetTextColor(m_crOldText);
    m_pDC->SetBkMode(m_nOldBkMode);
    m_pDC->SelectFont(*m_oldFont, nullptr);
}

}  // namespace lyr
