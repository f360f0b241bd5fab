/*
 * Inverts an image in place, choosing the method by the type computed from its header. The two
 * workers check only the bit count, so a direct call to the gray one also accepts an 8-bit image
 * with another palette, which the dispatching function turns away.
 */
#include "imaging/library/ImageInvert.h"

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

int Invert(ImageObject* image) {
    switch (ImgGetType(image)) {
        case kImgBilevel: return InvertBilevel(image);
        case kImgGray: return InvertGray(image);
        default:
            ImgTrace("Invert", kTraceError, "Image type not handled");
            return kImgUnsupported;
    }
}

int InvertBilevel(ImageObject* image) {
    // A null image reads as 0 bits and is refused here too.
    if (ImgGetBitCount(image) != 1) return kImgUnsupported;
    const int height = ImgGetHeight(image);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(image, y);
        // Works on whole bytes, eight pixels at a time: 0x0F becomes 0xF0. The width is not
        // needed.
        for (int i = 0; i < image->m_nBytesPerLine; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
    }
    return kImgOk;
}

int InvertGray(ImageObject* image) {
    if (ImgGetBitCount(image) != 8) return kImgUnsupported;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(image, y);
        // Stops at the width, so the padding bytes keep their values.
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(255 - row[x]);
    }
    return kImgOk;
}

int ImgInvert(ImageObject* image) {
    Invert(image);
    return kImgOk;
}

}  // namespace lyr
