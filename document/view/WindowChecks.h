#pragma once
// Small window services of the score views: whether a window is up and
// shown, and the main frame's status bar with its panes.

#include <string_view>

namespace lyr {

class CStatusBar;
class CWnd;

// 1 when the window exists, is not destroyed and is visible.
int IsWindowShown(const CWnd* wnd);

// The main window's status bar (id AFX_IDW_STATUS_BAR), null without one.
CStatusBar* MainStatusBar();
// Sets a pane's text and shows it at once; false without that pane.
bool SetStatusPaneText(int pane, std::string_view text);
// Empties pane 3 (the point pane), as the controller views do.
void ClearStatusPane();

}  // namespace lyr
