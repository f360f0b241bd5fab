// The 32-bit value array's reader on any bytes: a load either refuses with a
// message and leaves the array as it was, or takes exactly the count and
// the values it announces, and storing what it read gives those bytes back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/core/ArrayDWord.h"

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    lyr::CArrayDWord array;
    array.Add(0x12345678);
    std::size_t used = 0;
    std::string error;
    if (!array.Load(bytes, used, error)) {
        Check(!error.empty());
        Check(array.GetSize() == 1 && array[0] == 0x12345678);
        return 0;
    }
    Check(used == 4 + 4 * static_cast<std::size_t>(array.GetSize()) && used <= size);
    const std::vector<std::uint8_t> stored = array.Store();
    Check(stored.size() == used);
    for (std::size_t i = 0; i < used; ++i) Check(stored[i] == data[i]);
    return 0;
}
