/*
 * Creates page images and gives access to their header, rows, resolution and placement. Allocation
 * lays out header, palette and pixels in one block and derives the record's pointers from it; the
 * getters then read size, depth and resolution back from the block, so the header is the one
 * source for them. Row pointers and row length are cached in the record instead, and must be set
 * anew whenever the block or the height changes. Copies of a record share its block but have their
 * own cached pointers.
 */
#include "imaging/library/ImageObject.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Resolution.h"
#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

int BitCountForType(int type) {
    switch (type) {
        case kImgBilevel: return 1;
        case kImgGray: return 8;
        case kImgColor: return 24;
        case kImgPalette8: return 8;
        case kImgGray4: return 4;
        default: return 0;
    }
}

template <typename T>
T HeaderField(const ImageObject* image, std::size_t offset) {
    // A null image or a field that cannot be read gives 0, which the type and size checks of the
    // callers then refuse.
    if (!image) return 0;
    return ReadLE<T>(image->m_hDib.Bytes(), offset).value_or(0);
}

template <typename T>
void SetHeaderField(ImageObject* image, std::size_t offset, T value) {
    if (image) WriteLE<T>(image->m_hDib.Bytes(), offset, value);
}

void FillPalette(std::uint8_t* palette, int type, int entries) {
    if (type == kImgBilevel) {
        ImgSetPaletteEntry(palette, 0, 255, 255, 255);
        ImgSetPaletteEntry(palette, 1, 0, 0, 0);
        return;
    }
    // 17 spreads 16 grays over the full range: entry 15 becomes 15 × 17 = 255. With 256 entries
    // the index is the gray value itself.
    const int step = type == kImgGray4 ? 17 : 1;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint8_t>(i * step);
        ImgSetPaletteEntry(palette, i, v, v, v);
    }
}

}  // namespace

ImageObject* ImgNew() { return new (std::nothrow) ImageObject{}; }

// Other records that share the block are left with pointers into freed memory, so just one of them
// may be deleted this way.
void ImgDelete(ImageObject* image) {
    if (!image) return;
    ImgFreeData(image);
    delete image;
}

void ImgDeleteRecord(ImageObject* image) { delete image; }

void ImgFreeData(ImageObject* image) {
    if (image) image->m_hDib.Free();
}

ImageObject* ShellCopyRecord(const ImageObject* image) {
    if (!image) return nullptr;
    return new (std::nothrow) ImageObject(*image);
}

int PaletteEntriesForType(int type) {
    switch (type) {
        case kImgBilevel: return 2;
        case kImgGray: return 256;
        case kImgColor: return 0;
        case kImgPalette8: return 256;
        case kImgGray4: return 16;
        default: return kImgUnsupported;
    }
}

// A bilevel image 100 wide and 50 high has rows of ((100 + 31) / 32) × 4 = 16 bytes, so 800 pixel
// bytes. With 40 header bytes and 2 palette entries of 4 bytes, the block takes 848 bytes, the
// pixels start at offset 48 and the top row lies 49 × 16 = 784 bytes after them.
int ImgAlloc(ImageObject* image, int height, int width, int type) {
    const int entries = PaletteEntriesForType(type);
    if (!image || entries < 0) return kImgUnsupported;
    // Checked before the multiplication below, so the byte count is formed from bounded factors.
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return kImgUnsupported;
    const int bits = BitCountForType(type);
    const std::size_t rowBytes = DibRowBytes(static_cast<std::uint32_t>(bits), width);
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
    if (pixelBytes > kMaxImageBytes) return kImgUnsupported;

    const std::size_t headerBytes = BitmapInfoHeader::kSize + 4 * static_cast<std::size_t>(entries);
    const MemBlock block = MemBlock::Alloc(headerBytes + pixelBytes);
    if (!block) return kImgNoMemory;
    const std::span<std::uint8_t> bytes = block.Bytes();

    BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = static_cast<std::uint16_t>(bits);
    header.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
    header.biXPelsPerMeter = DpiToPelsPerMeter(kDefaultDpi);
    header.biYPelsPerMeter = DpiToPelsPerMeter(kDefaultDpi);
    header.biClrUsed = static_cast<std::uint32_t>(entries);
    header.biClrImportant = static_cast<std::uint32_t>(entries);
    WriteInfoHeader(bytes, header);
    FillPalette(bytes.data() + BitmapInfoHeader::kSize, type, entries);

    *image = ImageObject{};
    // The record is touched only now, after everything that can fail. It takes over the block,
    // which has to be freed through it or a copy of it.
    image->m_hDib = block;
    image->m_pBits = bytes.data() + headerBytes;
    image->m_nBytesPerLine = static_cast<std::int32_t>(rowBytes);
    // Rows are stored bottom-up, so the top row is the last one in the block.
    image->m_pTopRow = image->m_pBits + static_cast<std::size_t>(height - 1) * rowBytes;
    return kImgOk;
}

int ImgGetType(const ImageObject* image) {
    if (!image || !image->m_hDib.IsValid()) return kImgUnsupported;
    switch (ImgGetBitCount(image)) {
        case 1: return kImgBilevel;
        case 4: return kImgGray4;
        // The depth alone cannot tell these two apart, so the palette is compared on each call.
        // Changing the palette of an 8-bit image can therefore change its type.
        case 8: return IsGrayRamp(image) ? kImgGray : kImgPalette8;
        case 24: return kImgColor;
        default: return kImgUnsupported;
    }
}

MemBlock ImgGetDib(const ImageObject* image) { return image ? image->m_hDib : MemBlock{}; }
std::uint8_t* GetSecondField(const ImageObject* image) { return image ? image->m_pBits : nullptr; }
int ImgGetBytesPerLine(const ImageObject* image) { return image ? image->m_nBytesPerLine : 0; }
int ImgGetBitCount(const ImageObject* image) {
    return HeaderField<std::uint16_t>(image, BitmapInfoHeader::kOffBitCount);
}
int ImgGetWidth(const ImageObject* image) { return HeaderField<std::int32_t>(image, BitmapInfoHeader::kOffWidth); }
int ImgGetHeight(const ImageObject* image) { return HeaderField<std::int32_t>(image, BitmapInfoHeader::kOffHeight); }

std::uint8_t* ImgGetRow(const ImageObject* image, int y) {
    // Going down the page means going back in memory, hence the subtraction. The image must not be
    // null and must have its pointers set.
    return image->m_pTopRow - static_cast<std::ptrdiff_t>(y) * image->m_nBytesPerLine;
}

int ImgGetRowStep(const ImageObject* image) { return -image->m_nBytesPerLine; }

int ImgGetXDpi(const ImageObject* image) {
    return PelsPerMeterToDpi(HeaderField<std::int32_t>(image, BitmapInfoHeader::kOffXPelsPerMeter));
}
int ImgGetYDpi(const ImageObject* image) {
    return PelsPerMeterToDpi(HeaderField<std::int32_t>(image, BitmapInfoHeader::kOffYPelsPerMeter));
}
void ImgSetXDpi(ImageObject* image, int dpi) { ImgSetXPelsPerMeter(image, DpiToPelsPerMeter(dpi)); }
void ImgSetYDpi(ImageObject* image, int dpi) { ImgSetYPelsPerMeter(image, DpiToPelsPerMeter(dpi)); }
void ImgSetXPelsPerMeter(ImageObject* image, std::int32_t value) {
    SetHeaderField(image, BitmapInfoHeader::kOffXPelsPerMeter, value);
}
void ImgSetYPelsPerMeter(ImageObject* image, std::int32_t value) {
    SetHeaderField(image, BitmapInfoHeader::kOffYPelsPerMeter, value);
}

int ImgSwapRedBlue(ImageObject* image) {
    if (ImgGetType(image) != kImgColor) return kImgUnsupported;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = ImgGetRow(image, y);
        // The pointer is taken afresh for each row because padding may follow the last pixel.
        for (int x = 0; x < width; ++x, p += 3) std::swap(p[0], p[2]);
    }
    return kImgOk;
}

// The block may move when it is resized, so the old pointers of other records sharing it must not
// be used afterwards.
int ImgSetHeight(ImageObject* image, int height) {
    if (!image || !image->m_hDib.IsValid()) return kImgUnsupported;
    const int old = ImgGetHeight(image);
    if (height == old) return kImgOk;
    const auto rowBytes = static_cast<std::size_t>(image->m_nBytesPerLine);
    if (height < 1 || height > kMaxImageSide || rowBytes * static_cast<std::size_t>(height) > kMaxImageBytes) {
        return kImgUnsupported;
    }
    // Kept as an offset because it stays true when the block moves, unlike the pointer.
    const std::size_t offset = static_cast<std::size_t>(image->m_pBits - image->m_hDib.Bytes().data());
    const std::size_t oldBytes = rowBytes * static_cast<std::size_t>(old);
    const std::size_t newBytes = rowBytes * static_cast<std::size_t>(height);

    // Rows lie bottom-up, so the top rows are the last in memory.
    if (height < old) {
        std::uint8_t* bits = image->m_pBits;
        // Must come before the shrink, which cuts off the end of the block where the top rows lie.
        // From 10 rows of 16 bytes to 6, the upper 96 bytes move down by 160 − 96 = 64. The ranges
        // can overlap, so memmove is needed.
        std::memmove(bits, bits + (oldBytes - newBytes), newBytes);
        image->m_hDib.Resize(offset + newBytes);  // a failed shrink only leaves slack at the end
    } else {
        // Here the block grows first, since the rows need the new space. On failure the header and
        // row pointers have not been changed yet.
        if (!image->m_hDib.Resize(offset + newBytes)) return kImgNoMemory;
        std::uint8_t* bits = image->m_hDib.Bytes().data() + offset;
        std::memmove(bits + (newBytes - oldBytes), bits, oldBytes);
        // The gap left at the start of the pixels is the new bottom of the page. Zero means white
        // in a bilevel image but black in a gray one.
        std::memset(bits, 0, newBytes - oldBytes);
    }
    image->m_pBits = image->m_hDib.Bytes().data() + offset;
    image->m_pTopRow = image->m_pBits + (newBytes - rowBytes);
    SetHeaderField(image, BitmapInfoHeader::kOffHeight, std::int32_t{height});
    SetHeaderField(image, BitmapInfoHeader::kOffSizeImage, static_cast<std::uint32_t>(newBytes));
    return kImgOk;
}

// The source's shift is turned along with the page before (a, b) is added. With θ = π/2, a source
// shift of (10, 20) and (a, b) = (5, 7), the result is (20 + 5, −10 + 7) = (25, −3). Neither
// pointer may be null.
void ImgComposePlacement(const ImageObject* source, ImageObject* derived, double a, double b, double theta) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Both are read before anything is written, so source and derived may be the same record.
    const double x = source->m_dX;
    const double y = source->m_dY;
    derived->m_dAngle = source->m_dAngle + theta;
    derived->m_dX = c * x + s * y + a;
    derived->m_dY = c * y - s * x + b;
    derived->m_nStretched = source->m_nStretched;
}

}  // namespace lyr
