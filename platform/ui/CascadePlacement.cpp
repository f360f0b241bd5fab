#include "platform/ui/CascadePlacement.h"

#include <algorithm>

namespace lyr {

QPoint CascadePosition(const QSize& area, const QSize& window, const std::vector<QPoint>& taken, int step) {
    step = std::max(step, 1);
    // The number of cascade places on which the window still fits.
    const int across = std::max(0, area.width() - window.width()) / step;
    const int down = std::max(0, area.height() - window.height()) / step;
    const int places = std::min(across, down) + 1;
    for (int place = 0; place < places; ++place) {
        const QPoint at(place * step, place * step);
        if (std::find(taken.begin(), taken.end(), at) == taken.end()) return at;
    }
    // Every place is taken: the cascade goes round again.
    const int place = static_cast<int>(taken.size() % static_cast<std::size_t>(places));
    return QPoint(place * step, place * step);
}

}  // namespace lyr
