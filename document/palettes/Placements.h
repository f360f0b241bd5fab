#pragma once
// Where the palettes float: one packed value per palette (bit 31 visible,
// bits 24-30 buttons per row, bits 12-23 y, bits 0-11 x of the floating
// frame's top-left corner in screen pixels), stored in the settings as the
// 44 bytes of the eleven values, low byte first.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "store/records/ToolIds.h"

namespace lyr {

using PlacementSet = std::array<std::uint32_t, tool::kPaletteCount>;

struct Placement {
    bool visible = false;
    int perRow = 2;
    int x = 0;
    int y = 0;
};

std::uint32_t PackPlacement(const Placement& p);
Placement UnpackPlacement(std::uint32_t packed);

// The built-in placements moved by the desktop area's left and top (12 bits each, wrapping).
PlacementSet DefaultPlacements(int left, int top);

// The stored value; nothing unless it holds exactly 44 bytes.
std::optional<PlacementSet> ReadPlacements(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> PlacementBytes(const PlacementSet& set);

struct Area {
    int left, top, right, bottom;
};
// Keeps a frame of `width` x `height` at (x, y) inside the area: x between
// left and right - width, y between top and bottom - height / 2 (the upper
// bounds win when the frame does not fit).
void KeepInArea(int& x, int& y, int width, int height, const Area& area);

// Moves (x, y) 16 pixels right and down for as long as one of `taken` has exactly that corner.
void CascadeCorner(int& x, int& y, std::span<const std::array<int, 2>> taken);

}  // namespace lyr
