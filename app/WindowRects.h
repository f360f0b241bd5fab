#pragma once
// Window rectangles kept in the profile (four signed 16-bit numbers, screen
// coordinates) and the desktop's work area.

#include "platform/core/Geometry.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/widgets/WorkArea.h"

class QWidget;

namespace lyr {

// Moves `window` to the stored rectangle cut to the work area (for a child
// window, converted to its parent's coordinates). False, the window left
// where it is, when no rectangle is stored or none of it lies in the work area.
bool RestoreWindowRect(UINT nID, QWidget& window);
// Stores the window's rectangle unless it is maximised or minimised.
bool SaveWindowRect(UINT nID, const QWidget& window);

}  // namespace lyr
