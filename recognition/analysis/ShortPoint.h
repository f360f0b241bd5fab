#pragma once
// A point of page pixels in two signed 16-bit values.

#include <cstdint>

namespace lyr {

struct ShortPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const ShortPoint&, const ShortPoint&) = default;
};

}  // namespace lyr
