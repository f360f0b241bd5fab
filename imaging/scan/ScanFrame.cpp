/*
 * Turns the raw lines of one page into a library image. Format and depth choose the image type,
 * the sizes are checked in 64-bit arithmetic before any allocation, and then each line is copied
 * from the scanner's stride to the image's. The caller owns the image it gets.
 */
#include "imaging/scan/ScanFrame.h"

#include <algorithm>
#include <cstring>

namespace lyr {

int AssembleScanFrame(const ScanParameters& p, std::span<const std::uint8_t> bytes, ImageObject** out) {
    if (!out) return -1;
    *out = nullptr;
    int type = -1;
    int channels = 1;
    if (p.format == kScanFrameGray && p.depth == 1) type = kImgBilevel;
    else if (p.format == kScanFrameGray && p.depth == 8) type = kImgGray;
    else if (p.format == kScanFrameRgb && p.depth == 8) type = kImgColor, channels = 3;
    if (type < 0 || p.pixelsPerLine <= 0 || p.bytesPerLine <= 0) return -1;
    // A bilevel line of 2550 pixels needs (2550 + 7) / 8 = 319 bytes; bytesPerLine may be larger,
    // never smaller.
    const std::int64_t lineBits = std::int64_t{p.pixelsPerLine} * p.depth * channels;
    const std::int64_t needed = (lineBits + 7) / 8;
    if (p.bytesPerLine < needed) return -1;
    std::int64_t lines = p.lines;
    if (lines < 0) {
        // Length not known before the end: the bytes must be whole lines.
        if (bytes.size() % static_cast<std::size_t>(p.bytesPerLine) != 0) return -1;
        lines = static_cast<std::int64_t>(bytes.size() / static_cast<std::size_t>(p.bytesPerLine));
    }
    // Bounds lines * bytesPerLine to a 32-bit int; zero lines, as from an empty read, also end
    // here.
    if (lines <= 0 || lines > 0x7FFFFFFF / p.bytesPerLine) return -1;
    if (static_cast<std::int64_t>(bytes.size()) < lines * p.bytesPerLine) return -1;

    ImageObject* image = ImgNew();
    if (!image) return -1;
    if (ImgAlloc(image, static_cast<int>(lines), p.pixelsPerLine, type) != 0) {
        // The pixels were not allocated, so only the record is released.
        ImgDeleteRecord(image);
        return -1;
    }
    const int rowBytes = ImgGetBytesPerLine(image);
    for (std::int64_t y = 0; y < lines; ++y) {
        const std::uint8_t* from = bytes.data() + y * p.bytesPerLine;
        std::uint8_t* to = ImgGetRow(image, static_cast<int>(y));
        std::memset(to, 0, static_cast<std::size_t>(rowBytes));
        if (type == kImgColor) {
            // The DIB keeps blue, green, red.
            for (int x = 0; x < p.pixelsPerLine; ++x) {
                to[3 * x] = from[3 * x + 2];
                to[3 * x + 1] = from[3 * x + 1];
                to[3 * x + 2] = from[3 * x];
            }
            continue;
        }
        std::memcpy(to, from, static_cast<std::size_t>(needed));
        // Bits beyond the last pixel are the scanner's padding.
        const int spare = static_cast<int>(needed * 8 - lineBits);
        // For 2550 pixels, 2552 - 2550 = 2 spare bits: the mask 0xFC clears the last two.
        if (spare > 0) to[needed - 1] &= static_cast<std::uint8_t>(0xFF << spare);
    }
    *out = image;
    return 0;
}

}  // namespace lyr
