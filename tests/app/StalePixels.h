#pragma once
// Pixels a window shows that a full repaint would draw otherwise: what an
// edit left on the screen because it did not ask for the repaint it needed.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstddef>
#include <ostream>
#include <vector>

#include "tests/app/PianoRollProbes.h"

namespace lyr::test {

// Where the pixels of a window's part that the screen shows (as last
// painted, no paint forced) and those a full repaint of it draws differ;
// the pending repaints are done first.
inline std::vector<bool> Differences(QWidget* port) {
    const QImage shown = ShownPixels(port);
    const QImage fresh = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<bool> differ(static_cast<std::size_t>(fresh.width() * fresh.height()), shown.size() != fresh.size());
    if (shown.size() != fresh.size()) return differ;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differ[static_cast<std::size_t>(y * shown.width() + x)] = shown.pixel(x, y) != fresh.pixel(x, y);
    return differ;
}

// The pixels that differ now and did not when the window was first shown
// (what the screen grab always shows otherwise, such as child windows), and
// the box around them.
struct Stale {
    int pixels = 0;
    QRect box;
};

inline Stale StalePixels(QWidget* port, const std::vector<bool>& settled) {
    const std::vector<bool> now = Differences(port);
    Stale stale;
    const int width = port->width();
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!now[i] || (i < settled.size() && settled[i])) continue;
        ++stale.pixels;
        const int at = static_cast<int>(i);
        stale.box |= QRect(at % width, at / width, 1, 1);
    }
    return stale;
}

inline std::ostream& operator<<(std::ostream& out, const Stale& stale) {
    return out << stale.pixels << " stale pixels in " << stale.box.x() << "," << stale.box.y() << " "
               << stale.box.width() << "x" << stale.box.height();
}

}  // namespace lyr::test
