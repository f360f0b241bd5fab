#pragma once
// The desktop's work area, and the part of the main window that its menu
// bar and tool bars leave free.

#include "platform/core/Geometry.h"

namespace lyr {

// The part of the primary screen that windows may use (without panels);
// empty without a screen.
void GetWorkArea(RECT& rect);

// The main window's central area, below its menu bar and clear of its
// tool bars, in screen coordinates; false (and the rectangle untouched)
// while there is no visible main window.
bool GetMainWindowFreeArea(RECT& rect);

}  // namespace lyr
