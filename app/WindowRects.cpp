/*
 * Saves and restores a window's place in screen coordinates, so that child windows and top-level
 * windows share one stored form. Child positions are mapped through the parent on the way in and
 * out.
 */
#include "app/WindowRects.h"

#include <QWidget>

#include <algorithm>

#include "app/SettingsStore.h"

namespace lyr {

bool RestoreWindowRect(UINT nID, QWidget& window) {
    RECT stored{};
    if (!ProfileGetRect(nID, stored)) return false;
    RECT area{};
    GetWorkArea(area);
    // The window is cut, not shifted: a stored 1800 to 2200 in an area ending at 1920 comes back
    // 120 wide.
    const RECT cut{std::max(stored.left, area.left), std::max(stored.top, area.top),
                   std::min(stored.right, area.right), std::min(stored.bottom, area.bottom)};
    // Nothing of it on the screen: a window of no size would be lost to the user.
    if (cut.right <= cut.left || cut.bottom <= cut.top) return false;
    QPoint topLeft(cut.left, cut.top);
    if (!window.isWindow() && window.parentWidget() != nullptr) topLeft = window.parentWidget()->mapFromGlobal(topLeft);
    // Painting is held back until the new geometry is set.
    window.setUpdatesEnabled(false);
    window.setGeometry(topLeft.x(), topLeft.y(), cut.right - cut.left, cut.bottom - cut.top);
    window.setUpdatesEnabled(true);
    return true;
}

bool SaveWindowRect(UINT nID, const QWidget& window) {
    if (window.isMaximized() || window.isMinimized()) return false;
    const QRect geometry = window.geometry();
    QPoint topLeft = geometry.topLeft();
    if (!window.isWindow() && window.parentWidget() != nullptr) topLeft = window.parentWidget()->mapToGlobal(topLeft);
    // Built from width and height because QRect's right() and bottom() are one less than a RECT's.
    return ProfileWriteRect(nID, RECT{topLeft.x(), topLeft.y(), topLeft.x() + geometry.width(),
                                      topLeft.y() + geometry.height()});
}

}  // namespace lyr
