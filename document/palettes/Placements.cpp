/*
 * Turns palette placements into packed words and stored bytes and back, and settles where a
 * floating corner may go. Fields are masked on packing, so a corner comes back as 0 to 4095
 * whatever went in.
 */
#include "document/palettes/Placements.h"

#include <algorithm>

namespace lyr {

// Palette 1's built-in entry {true, 2, 0, 316} packs to 0x8213C000: the visible bit, 2 per row, y
// 0x13C and x 0.
std::uint32_t PackPlacement(const Placement& p) {
    return (p.visible ? 0x80000000u : 0u) | (static_cast<std::uint32_t>(p.perRow & 0x7F) << 24) |
           (static_cast<std::uint32_t>(p.y & 0xFFF) << 12) | static_cast<std::uint32_t>(p.x & 0xFFF);
}

Placement UnpackPlacement(std::uint32_t packed) {
    return Placement{(packed & 0x80000000u) != 0, static_cast<int>((packed >> 24) & 0x7F),
                     static_cast<int>(packed & 0xFFF), static_cast<int>((packed >> 12) & 0xFFF)};
}

PlacementSet DefaultPlacements(int left, int top) {
    static constexpr Placement kBuiltIn[tool::kPaletteCount] = {
        {true, 2, 0, 0},     {true, 2, 0, 316},    {false, 2, 58, 74},  {false, 2, 116, 74},
        {true, 2, 0, 478},   {false, 2, 174, 74},  {false, 2, 58, 332}, {false, 1, 232, 74},
        {false, 1, 290, 74}, {false, 2, 365, 74},  {false, 2, 488, 74},
    };
    PlacementSet set{};
    for (int p = 0; p < tool::kPaletteCount; ++p) {
        Placement moved = kBuiltIn[p];
        moved.x += left;
        moved.y += top;
        set[static_cast<std::size_t>(p)] = PackPlacement(moved);
    }
    return set;
}

std::optional<PlacementSet> ReadPlacements(std::span<const std::uint8_t> bytes) {
    PlacementSet set{};
    if (bytes.size() != set.size() * 4) return std::nullopt;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const auto* b = bytes.data() + 4 * i;
        // Each byte is widened before its shift, so a high byte of 0x80 or more never lands in a
        // signed int's sign bit.
        set[i] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                 static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    return set;
}

std::vector<std::uint8_t> PlacementBytes(const PlacementSet& set) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t v : set)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    return bytes;
}

void KeepInArea(int& x, int& y, int width, int height, const Area& area) {
    // The max comes first so that the min has the last word when the bounds cross. In 0 to 1023, a
    // frame 100 wide at x 1000 moves to 923.
    x = std::min(std::max(x, area.left), area.right - width);
    y = std::min(std::max(y, area.top), area.bottom - height / 2);
}

void CascadeCorner(int& x, int& y, std::span<const std::array<int, 2>> taken) {
    // Each move rescans all corners; the moves cannot outnumber the corners.
    for (std::size_t moves = 0; moves <= taken.size(); ++moves) {
        // Corners only grow, so each taken one can clash once at most. With (0, 0) and (16, 16)
        // taken, (0, 0) ends at (32, 32).
        const bool clash = std::any_of(taken.begin(), taken.end(), [&](const auto& c) { return c[0] == x && c[1] == y; });
        if (!clash) return;
        x += 16;
        y += 16;
    }
}

}  // namespace lyr
