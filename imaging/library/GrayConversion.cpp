/*
 * Builds an 8-bit gray image of the source's size, pixel by pixel, from bilevel or 24-bit rows.
 * Both conversions work on a local record and assign `dest` only after the last row, so a failure
 * leaves it as it was.
 */
#include "imaging/library/GrayConversion.h"

#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

int AllocGrayLike(ImageObject* out, const ImageObject* source) {
    const int result = ImgAlloc(out, ImgGetHeight(source), ImgGetWidth(source), kImgGray);
    if (result != kImgOk) return result;
    ImgSetXDpi(out, ImgGetXDpi(source));
    ImgSetYDpi(out, ImgGetYDpi(source));
    return kImgOk;
}

}  // namespace

int ImgBilevelToGray(ImageObject* dest, const ImageObject* bilevel) {
    if (!dest || ImgGetBitCount(bilevel) != 1) return kImgUnsupported;
    ImageObject out;
    const int result = AllocGrayLike(&out, bilevel);
    if (result != kImgOk) return result;
    const int width = ImgGetWidth(bilevel);
    const int height = ImgGetHeight(bilevel);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = ImgGetRow(bilevel, y);
        std::uint8_t* to = ImgGetRow(&out, y);
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 7 − 2 = 5. A
        // set bit is black and becomes 0.
        for (int x = 0; x < width; ++x) to[x] = (from[x / 8] >> (7 - x % 8) & 1) ? 0 : 255;
    }
    *dest = out;
    return kImgOk;
}

int ImgRgbToGray(ImageObject* dest, const ImageObject* rgb) {
    if (!dest || ImgGetBitCount(rgb) != 24) return kImgUnsupported;
    ImageObject out;
    const int result = AllocGrayLike(&out, rgb);
    if (result != kImgOk) return result;
    const int width = ImgGetWidth(rgb);
    const int height = ImgGetHeight(rgb);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = ImgGetRow(rgb, y);
        std::uint8_t* to = ImgGetRow(&out, y);
        // Equal weights make the channel order irrelevant. The sum is formed in int, so 3 × 255 =
        // 765 does not wrap; 10, 20 and 31 give 61 / 3 = 20.
        for (int x = 0; x < width; ++x, from += 3) to[x] = static_cast<std::uint8_t>((from[0] + from[1] + from[2]) / 3);
    }
    *dest = out;
    return kImgOk;
}

}  // namespace lyr
