/*
 * Doubles the height of a bilevel image by writing each source row twice. The result is built in a
 * local image and handed to dest only at the end, so a failure leaves dest as it was.
 */
#include "imaging/library/Stretch.h"

#include <cstring>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

int Stretch(ImageObject* dest, const ImageObject* source) {
    ImgTrace("Stretch", kTraceDetail, "Stretching Image...");
    if (!dest || ImgGetType(source) != kImgBilevel) return kImgUnsupported;
    const int height = ImgGetHeight(source);
    ImageObject out;
    const int result = ImgAlloc(&out, 2 * height, ImgGetWidth(source), kImgBilevel);
    if (result != kImgOk) return result;
    ImgSetXDpi(&out, ImgGetXDpi(source));
    ImgSetYDpi(&out, ImgGetYDpi(source));
    // One length serves both images because they have the same width and depth.
    const auto rowBytes = static_cast<std::size_t>(out.m_nBytesPerLine);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = ImgGetRow(source, y);
        std::memcpy(ImgGetRow(&out, 2 * y), from, rowBytes);
        std::memcpy(ImgGetRow(&out, 2 * y + 1), from, rowBytes);
    }
    out.m_nStretched = 1;
    *dest = out;
    return kImgOk;
}

}  // namespace lyr
