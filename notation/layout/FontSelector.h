#pragma once
// A scoped point-size font on a device context: selects the font made from a
// face name with style words (points at screen resolution on every device:
// the sizes drawing asks for are device pixels already) and, when the device
// took it, a transparent background, a text colour and an alignment; puts all
// of them back when it ends.

#include <optional>
#include <string_view>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

class CFontSelector {
public:
    CFontSelector(DeviceContext* dc, int tenthsOfPoint, std::string_view face, unsigned align, COLORREF colour);
    ~CFontSelector();
    CFontSelector(const CFontSelector&) = delete;
    CFontSelector& operator=(const CFontSelector&) = delete;

    bool IsSelected() const { return m_oldFont.has_value(); }

private:
    DeviceContext* m_pDC;
    std::optional<FontDesc> m_oldFont;  // empty when the selection failed
    COLORREF m_crOldText = 0;
    int m_nOldBkMode = 0;
    unsigned m_nOldAlign = 0;
};

}  // namespace lyr
