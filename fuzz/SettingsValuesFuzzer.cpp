// Reads stored settings values. A "Palettes" value: anything but 44 bytes is
// refused; a value taken must write back to the same bytes, every placement
// must unpack and pack to itself, and a frame kept inside a desktop must end
// inside it. A "ZoomWndRect": only 8 bytes holding a rectangle with an area
// are taken, they write back to the same bytes, and a window that fits the
// desktop is moved fully onto it. Every byte read as the score view's zoom
// index gives an entry of the zoom table.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "document/palettes/Placements.h"
#include "document/view/ZoomTable.h"
#include "document/zoom/ZoomWndRows.h"
#include "fuzz/FuzzCheck.h"

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const std::uint8_t stored : bytes) {
        const int index = lyr::ZoomIndexFromByte(stored);
        Check(index >= 0 && index <= 11 && (stored > 11 || index == stored));
        Check(lyr::ScoreZoomRatio(index).num >= 1);
    }
    if (const auto rect = lyr::ReadZoomWndRect(bytes)) {
        Check(size == 8 && rect->right > rect->left && rect->bottom > rect->top);
        const auto back = lyr::ZoomWndRectBytes(*rect);
        Check(std::equal(back.begin(), back.end(), bytes.begin(), bytes.end()));
        const lyr::RECT area{0, 0, 1920, 1052};
        const lyr::RECT moved = lyr::MoveIntoArea(*rect, area);
        Check(moved.right - moved.left == rect->right - rect->left && moved.bottom - moved.top == rect->bottom - rect->top);
        if (rect->right - rect->left <= area.right && rect->bottom - rect->top <= area.bottom) {
            Check(moved.left >= area.left && moved.top >= area.top && moved.right <= area.right && moved.bottom <= area.bottom);
        } else {
            Check(moved.left >= area.left && moved.top >= area.top);
        }
    } else if (size == 8) {
        // Eight bytes are refused only when they hold no area.
        const auto at = [&bytes](std::size_t i) { return static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)); };
        Check(at(4) <= at(0) || at(6) <= at(2));
    }
    const auto set = lyr::ReadPlacements(bytes);
    Check(set.has_value() == (size == 44));
    if (!set) return 0;
    const auto back = lyr::PlacementBytes(*set);
    Check(std::equal(back.begin(), back.end(), bytes.begin(), bytes.end()));
    const lyr::Area desktop{0, 0, 1919, 1051};
    for (std::uint32_t packed : *set) {
        const lyr::Placement p = lyr::UnpackPlacement(packed);
        Check(lyr::PackPlacement(p) == packed);
        int x = p.x, y = p.y;
        const int width = 20 + p.perRow * 24, height = 40;
        lyr::KeepInArea(x, y, width, height, desktop);
        Check(x + width <= desktop.right);
        if (width <= desktop.right - desktop.left) Check(x >= desktop.left);  // else the right edge wins
        Check(y >= desktop.top && y <= desktop.bottom - height / 2);
    }
    return 0;
}
