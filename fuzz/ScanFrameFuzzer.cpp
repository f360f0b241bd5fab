// Feeds the frame assembler a scanner's frame parameters and the bytes read
// for them, as a device might deliver them: each frame either is refused or
// becomes an image whose size its parameters give; no block is left behind.
//
// Input: format, depth (one byte each), pixels per line, bytes per line,
// lines (signed 32-bit little-endian each), then the frame's bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanFrame.h"

using namespace lyr;

using lyr::fuzz::Check;

namespace {

std::int32_t Int32At(const std::uint8_t* data) {
    return static_cast<std::int32_t>(std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                     std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 14;
    if (size < kHeader) return 0;
    ScanParameters parameters;
    parameters.format = data[0];
    parameters.depth = data[1];
    parameters.pixelsPerLine = Int32At(data + 2);
    parameters.bytesPerLine = Int32At(data + 6);
    parameters.lines = Int32At(data + 10);
    const std::span<const std::uint8_t> bytes(data + kHeader, size - kHeader);
    ImageObject* image = nullptr;
    if (AssembleScanFrame(parameters, bytes, &image) != 0) {
        Check(image == nullptr);
        return 0;
    }
    Check(image != nullptr);
    Check(ImgGetWidth(image) == parameters.pixelsPerLine);
    if (parameters.lines >= 0) Check(ImgGetHeight(image) == parameters.lines);
    Check(static_cast<std::size_t>(ImgGetHeight(image)) * static_cast<std::size_t>(parameters.bytesPerLine) <=
          bytes.size());
    ImgDelete(image);
    return 0;
}
