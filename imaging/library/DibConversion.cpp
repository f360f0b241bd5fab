/*
 * Builds images from device-independent bitmaps, given either as separate header, palette and
 * pixels or packed in one memory block. Packed blocks are first split into views; the sizes are
 * then checked against the library's limits and the bytes present before an image is allocated and
 * filled. Copied bilevel images are inverted where palette entry 0 is the darker, so that set bits
 * mean black. ImgWrapDib copies no pixels: its image points into the given block.
 */
#include "imaging/library/DibConversion.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "imaging/library/GrayConversion.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Resolution.h"

namespace lyr {

namespace {

struct DibGeometry {
    int type = 0;
    int width = 0;
    int height = 0;  // rows, always positive
    bool topDown = false;
    std::size_t rowBytes = 0;
    std::size_t pixelBytes = 0;
};

int TypeForDepth(int bits) {
    switch (bits) {
        case 1: return kImgBilevel;
        case 4: return kImgGray4;
        case 8: return kImgPalette8;
        case 24: return kImgColor;
        default: return kImgUnsupported;
    }
}

// The shape of an uncompressed DIB whose sizes the library accepts.
std::optional<DibGeometry> Geometry(const BitmapInfoHeader& header) {
    DibGeometry g;
    g.type = TypeForDepth(header.biBitCount);
    if (g.type < 0 || header.biCompression != 0) return std::nullopt;
    // Widened first, since the absolute value of −2147483648 does not fit in 32 bits.
    const std::int64_t height = header.biHeight;
    if (header.biWidth < 1 || header.biWidth > kMaxImageSide || height == 0 || std::llabs(height) > kMaxImageSide) {
        return std::nullopt;
    }
    g.width = header.biWidth;
    g.height = static_cast<int>(std::llabs(height));
    g.topDown = height < 0;
    // Includes the padding to 32 bits: 33 pixels of 1 bit take 8 bytes.
    g.rowBytes = DibRowBytes(header.biBitCount, g.width);
    g.pixelBytes = g.rowBytes * static_cast<std::size_t>(g.height);
    if (g.pixelBytes > kMaxImageBytes) return std::nullopt;
    return g;
}

// Entry 0 darker than entry 1, by blue + green + red.
bool FirstEntryDarker(std::span<const std::uint8_t> palette) {
    // Two 4-byte entries are needed; with fewer, nothing is inverted. Black before white compares
    // 0 < 765.
    if (palette.size() < 8) return false;
    return palette[0] + palette[1] + palette[2] < palette[4] + palette[5] + palette[6];
}

// Needs an image of the same geometry and at least pixelBytes of source, which the callers check.
// Bottom-up rows already lie as the image stores them; top-down ones are placed one by one,
// counted from the top.
void CopyRows(ImageObject* image, const DibGeometry& g, std::span<const std::uint8_t> pixels) {
    if (!g.topDown) {
        std::memcpy(image->m_pBits, pixels.data(), g.pixelBytes);
        return;
    }
    for (int y = 0; y < g.height; ++y) {
        std::memcpy(ImgGetRow(image, y), pixels.data() + static_cast<std::size_t>(y) * g.rowBytes, g.rowBytes);
    }
}

struct PackedDib {
    BitmapInfoHeader header;
    std::span<const std::uint8_t> palette;
    std::span<const std::uint8_t> pixels;
};

// Splits a packed DIB; `result` tells why it could not be.
std::optional<PackedDib> SplitPackedDib(MemBlock dib, int& result) {
    // Stands for the refusals below except that of the depth, which answers −1.
    result = kImgUnsupported;
    const std::span<const std::uint8_t> bytes = dib.Bytes();
    const std::optional<BitmapInfoHeader> header = ReadInfoHeader(bytes);
    if (!header || header->biSize < BitmapInfoHeader::kSize || header->biSize > bytes.size()) return std::nullopt;
    const int bits = header->biBitCount;
    if (TypeForDepth(bits) < 0) {
        result = kImgNoMemory;
        return std::nullopt;
    }
    // 0 means a full palette: 2 entries for 1 bit, 16 for 4, 256 for 8; at 24 bits it means none.
    std::uint32_t entries = header->biClrUsed;
    if (entries == 0 && bits != 24) entries = 1u << bits;
    // Also keeps the palette within 1024 bytes. With 2 entries after a 40-byte header the pixels
    // start at 48.
    if (entries > (bits == 24 ? 256u : 1u << bits)) return std::nullopt;
    const std::size_t pixelOffset = header->biSize + 4 * std::size_t{entries};
    if (pixelOffset > bytes.size()) return std::nullopt;
    PackedDib parts{*header, bytes.subspan(header->biSize, 4 * std::size_t{entries}), bytes.subspan(pixelOffset)};
    result = kImgOk;
    return parts;
}

}  // namespace

ImageObject* ImgFromDib(const BitmapInfoHeader& header, std::span<const std::uint8_t> palette,
                        std::span<const std::uint8_t> pixels) {
    const std::optional<DibGeometry> g = Geometry(header);
    if (!g || pixels.size() < g->pixelBytes) return nullptr;
    ImageObject* image = ImgNew();
    if (!image) return nullptr;
    if (ImgAlloc(image, g->height, g->width, g->type) != kImgOk) {
        ImgDeleteRecord(image);
        return nullptr;
    }
    ImgSetXPelsPerMeter(image, header.biXPelsPerMeter);
    ImgSetYPelsPerMeter(image, header.biYPelsPerMeter);
    CopyRows(image, *g, pixels);
    // Invert acts on bilevel and gray images only (8 bits: the gray ramp of ImgAlloc).
    if ((header.biBitCount == 1 || header.biBitCount == 8) && FirstEntryDarker(palette)) Invert(image);
    return image;
}

int ImgFromDibHandle(MemBlock dib, ImageObject* image) {
    if (!image) return kImgUnsupported;
    int result = kImgOk;
    const std::optional<PackedDib> parts = SplitPackedDib(dib, result);
    if (!parts) return result;
    const std::optional<DibGeometry> g = Geometry(parts->header);
    if (!g || parts->pixels.size() < g->pixelBytes) return kImgUnsupported;

    // Built in a local record, so the caller's image changes only on success; what it held before
    // is overwritten, not freed.
    ImageObject out;
    result = ImgAlloc(&out, g->height, g->width, g->type);
    if (result != kImgOk) return result;
    ImgSetXDpi(&out, PelsPerMeterToDpi(parts->header.biXPelsPerMeter));
    ImgSetYDpi(&out, PelsPerMeterToDpi(parts->header.biYPelsPerMeter));
    CopyRows(&out, *g, parts->pixels);
    // Unlike ImgFromDib, this path inverts 1-bit images only; 8-bit indexes stay as stored
    // whatever the palette.
    if (parts->header.biBitCount == 1 && FirstEntryDarker(parts->palette)) Invert(&out);
    *image = out;
    return kImgOk;
}

ImageObject* ImgNewFromDibHandle(MemBlock dib) {
    ImageObject* image = ImgNew();
    if (image && ImgFromDibHandle(dib, image) != kImgOk) {
        ImgDeleteRecord(image);
        return nullptr;
    }
    return image;
}

int ShellAddDibHandle(ImageShell* shell, MemBlock dib) {
    if (!shell) return kImgUnsupported;
    ImageObject image;
    const int result = ImgFromDibHandle(dib, &image);
    if (result != kImgOk) return result;
    if (PutInShell(shell, &image) != kImgOk) {
        // The shell did not take the block, so it is still this function's to free.
        ImgFreeData(&image);
        return kImgNoMemory;
    }
    return kImgOk;
}

ImageObject* ImgWrapDib(MemBlock dib) {
    int result = kImgOk;
    const std::optional<PackedDib> parts = SplitPackedDib(dib, result);
    if (!parts) return nullptr;
    const std::optional<DibGeometry> g = Geometry(parts->header);
    // Top-down rows cannot be reached through the bottom-up row pointers without a copy.
    if (!g || g->topDown || parts->pixels.size() < g->pixelBytes) return nullptr;
    ImageObject* image = ImgNew();
    if (!image) return nullptr;
    // The image shares the caller's block, which must stay allocated while the image is used.
    // Writing its pixels changes the DIB, and no inversion is done, so bits keep their stored
    // meaning.
    image->m_hDib = dib;
    image->m_pBits = const_cast<std::uint8_t*>(parts->pixels.data());
    image->m_nBytesPerLine = static_cast<std::int32_t>(g->rowBytes);
    // The last row stored is the top one: 3 rows of 8 bytes put it at 24 − 8 = 16.
    image->m_pTopRow = image->m_pBits + (g->pixelBytes - g->rowBytes);
    return image;
}

ImageObject* ImgToGray(ImageObject* rgb) {
    ImageObject* gray = ImgNew();
    if (gray && ImgRgbToGray(gray, rgb) != kImgOk) {
        ImgDeleteRecord(gray);
        gray = nullptr;
    }
    // The source is consumed in every case, even when null is returned.
    ImgDelete(rgb);
    return gray;
}

}  // namespace lyr
