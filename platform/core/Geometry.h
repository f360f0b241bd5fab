#pragma once
// 32-bit points and rectangles in the platform's drawing convention: right
// and bottom are exclusive.

#include <cstdint>

namespace lyr {

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

// The empty rectangle at a point (a hit test's probe).
inline RECT PointRect(std::int32_t x, std::int32_t y) { return RECT{x, y, x, y}; }

}  // namespace lyr
