#pragma once
// The main frame's status panes that the score views keep current: part,
// page, pointer, size and zoom. Part and page are shown counted from 1.

#include <string>

namespace lyr {

std::string PartStatusText(int current, int count);
std::string PageStatusText(int current, int count);
std::string PointStatusText(int x, int y);
std::string SizeStatusText(int width, int height);
std::string ZoomStatusText(int percent);

// Each sets its text in its pane (1 to 5) and shows it at once.
void ShowPartStatus(int current, int count);
void ShowPageStatus(int current, int count);
void ShowPointStatus(int x, int y);
void ShowSizeStatus(int width, int height);
void ShowZoomStatus(int percent);

}  // namespace lyr
