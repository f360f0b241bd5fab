/*
 * Turns 8-bit gray images into bilevel ones, with a given level or one worked out from the
 * histogram. The scaling functions go from bilevel to gray at the new size and back through
 * ImgThreshold, where the level decides how dark a scaled pixel must be to become black. Results
 * are built in a local or new image, so a failed conversion leaves the caller's image alone.
 */
#include "imaging/library/Threshold.h"

#include <algorithm>
#include <cmath>

#include "imaging/library/ImageResults.h"
#include "imaging/library/Reduction.h"

namespace lyr {

int ImgThreshold(ImageObject* dest, const ImageObject* gray, int threshold) {
    if (!dest || ImgGetBitCount(gray) != 8) return kImgUnsupported;
    const int width = ImgGetWidth(gray);
    const int height = ImgGetHeight(gray);
    ImageObject out;
    const int result = ImgAlloc(&out, height, width, kImgBilevel);
    if (result != kImgOk) return result;
    ImgSetXDpi(&out, ImgGetXDpi(gray));
    ImgSetYDpi(&out, ImgGetYDpi(gray));

    // Only the low byte counts: 256 acts as 0, and at level 0 no pixel becomes black.
    const auto level = static_cast<std::uint8_t>(threshold & 0xFF);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = ImgGetRow(gray, y);
        std::uint8_t* to = ImgGetRow(&out, y);
        std::uint8_t packed = 0;
        int x = 0;
        for (; x < width; ++x) {
            // Pixels enter from the right, so the first of eight ends in the highest bit. The
            // comparison is strict: a pixel equal to the level stays white.
            packed = static_cast<std::uint8_t>(packed << 1 | (from[x] < level ? 1 : 0));
            if (x % 8 == 7) {
                to[x / 8] = packed;
                packed = 0;
            }
        }
        // Moves a partial last byte up to the high bits; at width 10 its two pixels are shifted by
        // 6.
        if (x % 8 != 0) to[x / 8] = static_cast<std::uint8_t>(packed << (8 - x % 8));
    }
    *dest = out;
    return kImgOk;
}

void GrayHistogram(double histogram[256], const ImageObject* gray) {
    std::fill(histogram, histogram + 256, 0.0);
    const int width = ImgGetWidth(gray);
    const int height = ImgGetHeight(gray);
    // The histogram is already zeroed, so an unsuitable or empty image yields all zeros rather
    // than a division by zero.
    if (ImgGetBitCount(gray) != 8 || width < 1 || height < 1) return;
    std::uint64_t counts[256] = {};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = ImgGetRow(gray, y);
        for (int x = 0; x < width; ++x) ++counts[row[x]];
    }
    const double total = static_cast<double>(width) * static_cast<double>(height);
    for (int k = 0; k < 256; ++k) histogram[k] = static_cast<double>(counts[k]) / total;
}

int AutoThreshold(const ImageObject* gray) {
    double p[256];
    GrayHistogram(p, gray);
    double mean = 0.0;
    double square = 0.0;
    for (int k = 0; k < 256; ++k) {
        mean += k * p[k];
        square += static_cast<double>(k) * k * p[k];
    }
    // Variance of the gray values as the mean square less the squared mean.
    const double variance = square - mean * mean;

    // Class sums up to t, carried from one t to the next.
    double lowShare = 0.0;
    double lowSum = 0.0;
    int best = 0;
    double bestRho = 0.0;
    for (int t = 0; t < 256; ++t) {
        lowShare += p[t];
        lowSum += t * p[t];
        double highShare = 0.0;
        double highSum = 0.0;
        for (int k = t + 1; k < 256; ++k) {
            highShare += p[k];
            highSum += k * p[k];
        }
        const double mu0 = lowShare > 0.0 ? lowSum / lowShare : 0.0;
        const double mu1 = highShare > 0.0 ? highSum / highShare : 255.0;
        const double m = mu0 * lowShare + mu1 * highShare;
        const double s = mu0 * mu0 * lowShare + mu1 * mu1 * highShare - m * m;
        const double c = mu0 * lowSum + mu1 * highSum;
        const double denominator = s * variance;
        // Correlation between the gray image and its two-level version. It is taken as 0 where
        // either has no spread, so a page of one gray level keeps t = 0 and gets the threshold 20.
        const double rho = denominator > 0.0 ? (c - m * mean) / std::sqrt(denominator) : 0.0;
        // Only a strictly better value replaces the best, so ties go to the lowest t.
        if (t == 0 || rho > bestRho) {
            best = t;
            bestRho = rho;
        }
    }
    // The level is raised by 20, so 120 becomes 140. The cap also keeps the sum within a byte: 275
    // would be cut to 19 in ImgThreshold.
    return std::min(best + 20, 254);
}

int ImgToBilevel(ImageObject* image, int threshold) {
    if (!image) return kImgNoMemory;
    switch (ImgGetType(image)) {
        case kImgBilevel: return kImgOk;
        case kImgGray: {
            ImageObject out;
            const int result = ImgThreshold(&out, image, threshold);
            if (result != kImgOk) return result;
            // The old pixels are freed only once the conversion has worked, and before the record
            // is overwritten.
            ImgFreeData(image);
            *image = out;
            return kImgOk;
        }
        // Other image types get the same code as a null image.
        default: return kImgNoMemory;
    }
}

namespace {

ImageObject* ScaleBilevel(const ImageObject* bilevel, int width, int height, int threshold, bool automatic) {
    ImageObject gray;
    if (ImgScaleToGray(&gray, bilevel, width, height) != kImgOk) return nullptr;
    ImageObject* out = ImgNew();
    const int level = automatic ? AutoThreshold(&gray) : threshold;
    // If ImgNew gave null, this step is skipped and null is returned. The gray image is freed on
    // either path.
    if (out && ImgThreshold(out, &gray, level) != kImgOk) {
        ImgDeleteRecord(out);
        out = nullptr;
    }
    ImgFreeData(&gray);
    return out;
}

}  // namespace

ImageObject* ImgScaleBilevel(const ImageObject* bilevel, int width, int height, int threshold) {
    return ScaleBilevel(bilevel, width, height, threshold, false);
}

ImageObject* ImgScaleBilevelAuto(const ImageObject* bilevel, int width, int height) {
    // The 0 is a filler; the automatic flag makes the level come from AutoThreshold.
    return ScaleBilevel(bilevel, width, height, 0, true);
}

}  // namespace lyr
