#pragma once
// An array of 32-bit values, kept and stored as a count followed by the
// values (little-endian 32-bit words).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/GrowableArray.h"

namespace lyr {

class CArrayDWord : public GrowableArray<std::uint32_t> {
public:
    // The count and the values.
    std::vector<std::uint8_t> Store() const;
    // Reads a stored array from the start of `bytes`: true with the array
    // replaced and `used` set to the bytes taken; false with `error` set and
    // the array unchanged when the bytes end before the count or the values
    // it announces.
    bool Load(std::span<const std::uint8_t> bytes, std::size_t& used, std::string& error);
};

}  // namespace lyr
