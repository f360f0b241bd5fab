#pragma once
// Reading the score's bytes in place: a text field up to its first zero byte,
// a record's 16-bit words, its tag and its hidden bit (0 or false past its end).

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/ByteFields.h"

namespace lyr {

inline std::string FieldText(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

inline int Word(std::span<const std::uint8_t> record, std::size_t at) {
    return ReadLE<std::int16_t>(record, at).value_or(0);
}

inline std::uint32_t TagOf(std::span<const std::uint8_t> record) { return ReadLE<std::uint32_t>(record, 0).value_or(0); }

inline bool Hidden(std::span<const std::uint8_t> record) { return record.size() > 5 && (record[5] & 0x02) != 0; }

}  // namespace lyr
