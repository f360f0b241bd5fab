#pragma once
// The text of a fixed-width field of the score's tables: up to its first zero byte.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace lyr {

inline std::string FieldText(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

}  // namespace lyr
