// Reads a stored "Palettes" settings value: anything but 44 bytes is refused;
// a value taken must write back to the same bytes, every placement must
// unpack and pack to itself, and a frame kept inside a desktop must end
// inside it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "document/palettes/Placements.h"

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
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
