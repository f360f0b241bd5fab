#pragma once
// Small window services of the score views: whether a window is up and
// shown, and the main frame's point pane.

#include "platform/ui/StatusBar.h"

namespace lyr {

class CWnd;

// 1 when the window exists, is not destroyed and is visible.
int IsWindowShown(const CWnd* wnd);

// Empties pane 3 (the point pane), as the controller views do.
void ClearStatusPane();

}  // namespace lyr
