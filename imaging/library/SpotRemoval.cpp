/*
 * Clears isolated black pixels from a bilevel page. Despeckle copies the page, then tests each
 * black pixel of the source and clears the matching bit in the copy. Since tests never look at the
 * copy, the result does not depend on the scan order.
 */
#include "imaging/library/SpotRemoval.h"

#include <algorithm>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

struct BilevelReader {
    const ImageObject* image;
    int width;
    int height;
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return ImgGetRow(image, y)[x / 8] >> (7 - x % 8) & 1;
    }
};

bool IsSpeck(const BilevelReader& source, int x, int y) {
    int near = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) near += source.At(x + dx, y + dy);
        }
    }
    if (near == 0) return true;
    // More than three near neighbours already exceed the total allowed below, so the outer ring
    // need not be read.
    if (near > 3) return false;
    int far = 0;
    // The top and bottom rows of the ring take five pixels each and the sides three each, so
    // corners count once.
    for (int d = -2; d <= 2; ++d) {
        far += source.At(x + d, y - 2) + source.At(x + d, y + 2);
    }
    for (int d = -1; d <= 1; ++d) {
        far += source.At(x - 2, y + d) + source.At(x + 2, y + d);
    }
    return near + far <= 3;
}

}  // namespace

int Despeckle(ImageObject* dest, const ImageObject* image) {
    if (!dest || ImgGetType(image) != kImgBilevel) {
        ImgTrace("Despeckle", kTraceError, "Image type not supported");
        return kImgUnsupported;
    }
    ImageObject out;
    const int result = ImgCopy(&out, image);
    if (result != kImgOk) {
        ImgTrace("Despeckle", kTraceError, "Pb copy image");
        return result;
    }
    const BilevelReader source{image, ImgGetWidth(image), ImgGetHeight(image)};
    const int byteCount = (source.width + 7) / 8;
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        std::uint8_t* to = ImgGetRow(&out, y);
        for (int i = 0; i < byteCount; ++i) {
            // A byte without black pixels has nothing to clear, which skips most of a white page
            // quickly.
            if (row[i] == 0) continue;
            // Stops at the width, so padding bits stay as copied: at width 10 the second byte
            // covers only x = 8 and 9.
            const int last = std::min(8 * i + 8, source.width);
            for (int x = 8 * i; x < last; ++x) {
                if ((row[i] >> (7 - x % 8) & 1) && IsSpeck(source, x, y)) {
                    to[i] = static_cast<std::uint8_t>(to[i] & ~(0x80 >> (x % 8)));
                }
            }
        }
    }
    *dest = out;
    return kImgOk;
}

}  // namespace lyr
