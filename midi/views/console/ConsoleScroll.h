#pragma once
// The step of the console's value bars (volumes, pan, tempo): a line is 1,
// a page 10, the thumb gives its value, top and bottom the ends; the
// result stays within the bar's range and other codes keep the value.

#include <algorithm>

#include "platform/ui/WinDefs.h"

namespace lyr {

inline int ConsoleScrollStep(int value, int code, int thumb, int low, int high) {
    switch (static_cast<UINT>(code)) {
    case SB_LINEUP: value -= 1; break;
    case SB_LINEDOWN: value += 1; break;
    case SB_PAGEUP: value -= 10; break;
    case SB_PAGEDOWN: value += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: value = thumb; break;
    case SB_TOP: value = low; break;
    case SB_BOTTOM: value = high; break;
    default: break;
    }
    return std::clamp(value, low, high);
}

}  // namespace lyr
