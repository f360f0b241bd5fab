#pragma once
// Where a new document window opens in the MDI area: down and right of the
// top-left corner by one caption height for every window already there, as
// far as the window still fits; past that the cascade starts again at the
// corner. A window never opens beyond the area's visible part.

#include <QPoint>
#include <QSize>

#include <vector>

namespace lyr {

// The top-left corner for a window of `window` size in an area of `area`
// size, given the corners the other windows take; `step` is the cascade's offset.
QPoint CascadePosition(const QSize& area, const QSize& window, const std::vector<QPoint>& taken, int step);

}  // namespace lyr
