// The message a second start hands the running program: whatever arrives on
// its socket either is refused or reads as files that write back to exactly
// the bytes that came.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/program/HandOverMessage.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto files = lyr::DecodeHandOver(bytes);
    if (!files) return 0;
    lyr::fuzz::Check(files->size() <= lyr::kHandOverMaxFiles);
    const std::vector<std::uint8_t> again = lyr::EncodeHandOver(*files);
    lyr::fuzz::Check(again.size() == size && std::equal(again.begin(), again.end(), bytes.begin()));
    return 0;
}
