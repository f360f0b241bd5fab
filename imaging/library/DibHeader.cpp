/*
 * Moves bitmap headers between structs and byte blocks one field at a time, so struct padding does
 * not reach the stored form. The order and width of the reader and writer calls are therefore the
 * stored layout, and each read must match its write. Row sizes are worked out here too.
 */
#include "imaging/library/DibHeader.h"

#include "platform/core/ByteFields.h"

namespace lyr {

std::optional<BitmapInfoHeader> ReadInfoHeader(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    BitmapInfoHeader h;
    h.biSize = in.U32();
    h.biWidth = in.I32();
    h.biHeight = in.I32();
    h.biPlanes = in.U16();
    h.biBitCount = in.U16();
    h.biCompression = in.U32();
    h.biSizeImage = in.U32();
    h.biXPelsPerMeter = in.I32();
    h.biYPelsPerMeter = in.I32();
    h.biClrUsed = in.U32();
    h.biClrImportant = in.U32();
    // Checked once, after the last field: a short block yields nothing, not a half-filled header.
    if (!in.Ok()) return std::nullopt;
    return h;
}

bool WriteInfoHeader(std::span<std::uint8_t> bytes, const BitmapInfoHeader& h) {
    ByteWriter out(bytes);
    out.U32(h.biSize);
    out.I32(h.biWidth);
    out.I32(h.biHeight);
    out.U16(h.biPlanes);
    out.U16(h.biBitCount);
    out.U32(h.biCompression);
    out.U32(h.biSizeImage);
    out.I32(h.biXPelsPerMeter);
    out.I32(h.biYPelsPerMeter);
    out.U32(h.biClrUsed);
    out.U32(h.biClrImportant);
    return out.Ok();
}

std::optional<BitmapFileHeader> ReadFileHeader(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    BitmapFileHeader h;
    h.bfType = in.U16();
    h.bfSize = in.U32();
    h.bfReserved1 = in.U16();
    h.bfReserved2 = in.U16();
    h.bfOffBits = in.U32();
    if (!in.Ok()) return std::nullopt;
    return h;
}

bool WriteFileHeader(std::span<std::uint8_t> bytes, const BitmapFileHeader& h) {
    ByteWriter out(bytes);
    out.U16(h.bfType);
    out.U32(h.bfSize);
    out.U16(h.bfReserved1);
    out.U16(h.bfReserved2);
    out.U32(h.bfOffBits);
    return out.Ok();
}

std::size_t DibRowBytes(std::uint32_t bitsPerPixel, std::int32_t width) {
    if (width < 0) return 0;
    // Rounds up to whole 32-bit units: 33 pixels of 1 bit give (33 + 31) / 32 × 4 = 8 bytes, 3
    // pixels of 24 bits give 103 / 32 × 4 = 12.
    return (std::size_t{bitsPerPixel} * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

}  // namespace lyr
