#pragma once
// The score view's own items of the score menu: printing and PDF in File,
// zoom, Zoom Window, layouts, page turning and image associations in View,
// and the Zoom Window in Window.

#include <vector>

#include "platform/ui/Menus.h"

namespace lyr {

std::vector<MenuItem> ScoreViewFileItems();
std::vector<MenuItem> ScoreViewViewItems();
std::vector<MenuItem> ScoreViewWindowItems();

}  // namespace lyr
