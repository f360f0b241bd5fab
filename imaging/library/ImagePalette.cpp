/*
 * Reads and writes the colour table that follows the info header inside an image's block. The
 * functions taking an image find the table through the header and check it against the block's
 * size; the entry accessors work on a bare pointer and leave index and null checks to the caller.
 * The gray ramp test is what separates gray images from other 8-bit ones when the type is
 * computed.
 */
#include "imaging/library/ImagePalette.h"

#include <cstring>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageResults.h"
#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

std::size_t EntryOffset(int index) { return static_cast<std::size_t>(index) * 4; }

// The palette bytes that lie inside the block, starting at biSize.
std::span<std::uint8_t> PaletteBytes(const ImageObject* image) {
    if (!image) return {};
    const std::span<std::uint8_t> bytes = image->m_hDib.Bytes();
    // The header's own size field gives the start, so a header longer than 40 bytes still leads to
    // its palette.
    const std::uint32_t headerSize = ReadLE<std::uint32_t>(bytes, 0).value_or(0);
    if (headerSize < BitmapInfoHeader::kSize || headerSize > bytes.size()) return {};
    // The span runs to the end of the block, pixels included, so callers have to compare the entry
    // count with its size.
    return bytes.subspan(headerSize);
}

}  // namespace

std::uint8_t* ImgGetPalette(const ImageObject* image) {
    const std::span<std::uint8_t> palette = PaletteBytes(image);
    return palette.data();
}

int ImgPaletteEntryCount(const ImageObject* image) {
    const int bits = ImgGetBitCount(image);
    // Also catches a null image, whose bit count is 0, before the block is read below.
    if (bits < 1 || bits > 8) return 0;
    const std::uint32_t used = ReadLE<std::uint32_t>(image->m_hDib.Bytes(), BitmapInfoHeader::kOffClrUsed).value_or(0);
    const std::uint32_t full = 1u << bits;
    // A count above what the depth can address is cut down: 300 in a 4-bit image gives 16.
    return static_cast<int>(used == 0 || used > full ? full : used);
}

int ImgSetPalette(ImageObject* image, std::span<const std::uint8_t> entries) {
    const std::size_t count = static_cast<std::size_t>(ImgPaletteEntryCount(image));
    const std::span<std::uint8_t> palette = PaletteBytes(image);
    // Everything is checked before the copy, so a refused call leaves the palette as it was.
    // Surplus entries in the source are ignored.
    if (count == 0 || entries.size() < 4 * count || palette.size() < 4 * count) return kImgUnsupported;
    std::memcpy(palette.data(), entries.data(), 4 * count);
    return kImgOk;
}

bool IsGrayRamp(const ImageObject* image) {
    // An 8-bit image that declares fewer than 256 colours is not gray, even if those it has form a
    // ramp.
    if (ImgGetBitCount(image) != 8 || ImgPaletteEntryCount(image) != 256) return false;
    const std::span<std::uint8_t> palette = PaletteBytes(image);
    if (palette.size() < 1024) return false;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* entry = palette.data() + EntryOffset(i);
        // The fourth byte is not compared, so a value other than 0 there does not matter.
        if (entry[0] != i || entry[1] != i || entry[2] != i) return false;
    }
    return true;
}

// Red is the third byte of an entry: for index 3 it lies at 3 × 4 + 2 = 14.
void ImgSetPaletteRed(std::uint8_t* palette, int index, std::uint8_t red) { palette[EntryOffset(index) + 2] = red; }
void ImgSetPaletteGreen(std::uint8_t* palette, int index, std::uint8_t green) {
    palette[EntryOffset(index) + 1] = green;
}
void ImgSetPaletteBlue(std::uint8_t* palette, int index, std::uint8_t blue) { palette[EntryOffset(index)] = blue; }

void ImgSetPaletteEntry(std::uint8_t* palette, int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t* entry = palette + EntryOffset(index);
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    // The setters for a single colour leave this byte alone; only here is it cleared.
    entry[3] = 0;
}

std::uint8_t ImgGetPaletteRed(const std::uint8_t* palette, int index) { return palette[EntryOffset(index) + 2]; }
std::uint8_t ImgGetPaletteGreen(const std::uint8_t* palette, int index) { return palette[EntryOffset(index) + 1]; }
std::uint8_t ImgGetPaletteBlue(const std::uint8_t* palette, int index) { return palette[EntryOffset(index)]; }

void ImgGetPaletteEntry(const std::uint8_t* palette, int index, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue) {
    *red = ImgGetPaletteRed(palette, index);
    *green = ImgGetPaletteGreen(palette, index);
    *blue = ImgGetPaletteBlue(palette, index);
}

}  // namespace lyr
