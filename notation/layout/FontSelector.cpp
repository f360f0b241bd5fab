#include "notation/layout/FontSelector.h"

#include "platform/gfx/PointFont.h"

namespace lyr {

CFontSelector::CFontSelector(DeviceContext* dc, int tenthsOfPoint, std::string_view face, unsigned align,
                             COLORREF colour)
    : m_pDC(dc) {
    if (!dc) return;
    FontDesc font;
    CreatePointFontFromName(&font, tenthsOfPoint, face, dc);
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
