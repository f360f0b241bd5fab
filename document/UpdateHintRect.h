#pragma once
// The hint object of score-view updates: the rectangle to repaint (page
// units) and two words, whether to erase it and the extra word.

#include "platform/ui/Object.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class UpdateHintRect : public CObject {
public:
    UpdateHintRect(const RECT* rect, int erase, int extra)
        : m_rect(rect != nullptr ? *rect : RECT{}), m_nErase(erase), m_nExtra(extra) {}

    RECT m_rect;
    int m_nErase;
    int m_nExtra;
};

}  // namespace lyr
