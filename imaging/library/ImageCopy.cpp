/*
 * Makes independent copies of images, whole or cut to a rectangle. Crops share one allocation step
 * that checks type and bounds and carries over resolution and placement, after which the row loops
 * can index without further checks. Results are built in a local record and assigned to `dest`
 * last, so a refused request leaves it unchanged.
 */
#include "imaging/library/ImageCopy.h"

#include <algorithm>
#include <cstring>

#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

bool InsideImage(const ImageObject* image, int x, int y, int width, int height) {
    const long long w = ImgGetWidth(image);
    const long long h = ImgGetHeight(image);
    // The sums are formed in long long: x = 2147483647 with width 1 would overflow an int and
    // could pass as inside.
    return x >= 0 && y >= 0 && width >= 1 && height >= 1 && x + static_cast<long long>(width) <= w &&
           y + static_cast<long long>(height) <= h;
}

void CopyWholeDpi(ImageObject* dest, const ImageObject* source) {
    ImgSetXDpi(dest, ImgGetXDpi(source));
    ImgSetYDpi(dest, ImgGetYDpi(source));
}

// Allocates `out` for the crop; the caller copies the rows.
int AllocCrop(ImageObject* out, const ImageObject* image, int type, int x, int y, int width, int height) {
    if (ImgGetType(image) != type || !InsideImage(image, x, y, width, height)) return kImgUnsupported;
    const int result = ImgAlloc(out, height, width, type);
    if (result != kImgOk) return result;
    CopyWholeDpi(out, image);
    // The crop's origin is the source's pixel (x, y), hence the negated offsets.
    ImgComposePlacement(image, out, -x, -y, 0.0);
    return kImgOk;
}

}  // namespace

int ImgCopy(ImageObject* dest, const ImageObject* source) {
    const int type = ImgGetType(source);
    if (type < 0 || !dest) return kImgUnsupported;
    const int height = ImgGetHeight(source);
    ImageObject out;
    const int result = ImgAlloc(&out, height, ImgGetWidth(source), type);
    if (result != kImgOk) return result;

    // The smaller count bounds the copy to what both palettes hold; at 4 bytes an entry, 256
    // entries are 1024 bytes.
    const int entries = std::min(PaletteEntriesForType(type), ImgPaletteEntryCount(source));
    if (entries > 0) std::memcpy(ImgGetPalette(&out), ImgGetPalette(source), 4 * static_cast<std::size_t>(entries));
    // One block copy for all rows: they keep their storage order, and the source must have the
    // same bytes per line as the new image.
    std::memcpy(out.m_pBits, source->m_pBits,
                static_cast<std::size_t>(out.m_nBytesPerLine) * static_cast<std::size_t>(height));
    CopyWholeDpi(&out, source);
    out.m_dX = source->m_dX;
    out.m_dY = source->m_dY;
    out.m_dAngle = source->m_dAngle;
    out.m_nStretched = source->m_nStretched;
    *dest = out;
    return kImgOk;
}

int ImgCropRect(ImageObject* dest, const ImageObject* image, int x, int y, int width, int height) {
    switch (ImgGetType(image)) {
        case kImgBilevel: return ImgCropBilevel(dest, image, x, y, width, height);
        case kImgGray: return ImgCropGray(dest, image, x, y, width, height);
        default: return kImgUnsupported;
    }
}

int ImgCropBilevel(ImageObject* dest, const ImageObject* image, int x, int y, int width, int height) {
    if (!dest) return kImgUnsupported;
    ImageObject out;
    const int result = AllocCrop(&out, image, kImgBilevel, x, y, width, height);
    if (result != kImgOk) return result;

    // Row padding is left out of this count, so that no padding byte is taken for pixels below.
    const std::size_t sourceBytes = (static_cast<std::size_t>(ImgGetWidth(image)) + 7) / 8;  // bytes holding pixels
    const std::size_t outBytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::size_t first = static_cast<std::size_t>(x) / 8;
    const int shift = x % 8;
    // Keeps the leading width % 8 bits of the last byte: width 12 gives 0xFF << 4, cut to 0xF0.
    const auto lastMask = static_cast<std::uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
    for (int i = 0; i < height; ++i) {
        const std::uint8_t* from = ImgGetRow(image, y + i);
        std::uint8_t* to = ImgGetRow(&out, i);
        // Clears the padding as well, which the loop below does not reach.
        std::memset(to, 0, static_cast<std::size_t>(out.m_nBytesPerLine));
        for (std::size_t j = 0; j < outBytes; ++j) {
            const std::size_t k = first + j;
            auto value = static_cast<std::uint8_t>(from[k] << shift);
            // Each output byte joins two source bytes. For x = 10, first is 1 and shift is 2, so
            // byte 0 is from[1] << 2 | from[2] >> 6. The bound stops the read at the row's last
            // pixel byte.
            if (shift != 0 && k + 1 < sourceBytes) value = static_cast<std::uint8_t>(value | from[k + 1] >> (8 - shift));
            to[j] = value;
        }
        // Clears source pixels to the right of the crop. The index is valid because AllocCrop
        // refuses a width below 1.
        to[outBytes - 1] &= lastMask;
    }
    *dest = out;
    return kImgOk;
}

int ImgCropGray(ImageObject* dest, const ImageObject* image, int x, int y, int width, int height) {
    if (!dest) return kImgUnsupported;
    ImageObject out;
    const int result = AllocCrop(&out, image, kImgGray, x, y, width, height);
    if (result != kImgOk) return result;
    for (int i = 0; i < height; ++i) {
        std::uint8_t* to = ImgGetRow(&out, i);
        // Zeroes the bytes past the crop's width, which the copy leaves alone.
        std::memset(to, 0, static_cast<std::size_t>(out.m_nBytesPerLine));
        std::memcpy(to, ImgGetRow(image, y + i) + x, static_cast<std::size_t>(width));
    }
    *dest = out;
    return kImgOk;
}

}  // namespace lyr
