#pragma once
// The desktop's work area.

#include "platform/core/Geometry.h"

namespace lyr {

// The part of the primary screen that windows may use (without panels);
// empty without a screen.
void GetWorkArea(RECT& rect);

}  // namespace lyr
