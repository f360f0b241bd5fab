#pragma once
// The colours in which score drawing shows a symbol's state.

#include "platform/gfx/GdiTypes.h"

namespace lyr {

inline constexpr COLORREF kSelectedColour = 0xFF00FF;  // selected symbols
inline constexpr COLORREF kGreyedColour = 0xC0C0C0;    // symbols a view setting greys out

}  // namespace lyr
