/*
 * Measures the skew of a page and turns it level. Each measure ends in MeasurePoints, which makes
 * points from a bilevel image and searches them for the angle; large bilevel pages are halved
 * first and gray ones thresholded. Deskew passes the angle to Rotate and fills a separate image,
 * while ImgDeskew swaps that result into the caller's record.
 */
#include "imaging/library/Deskew.h"

#include <cmath>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/PointImage.h"
#include "imaging/library/Reduction.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/SkewSearch.h"
#include "imaging/library/Threshold.h"

namespace lyr {

namespace {

constexpr int kReduceFromWidth = 1001;
constexpr int kReduceFromHeight = 101;

double MeasurePoints(const ImageObject* bilevel) {
    PointImage points;
    const int result = img2ptimg(&points, bilevel);
    if (result < 0) return kSkewFailed;
    // A result of 1 is taken as a page without points, which counts as level and needs no search.
    const double angle = result == 1 ? 0.0 : FindSkewAngle(&points);
    FreePointImage(&points);
    return angle;
}

double RefuseType() {
    ImgTrace("Deskew", kTraceError, "Works only with BINARY or GRAY images");
    return kSkewFailed;
}

}  // namespace

double SkewAngleBilevel(const ImageObject* image) {
    if (ImgGetType(image) != kImgBilevel) return RefuseType();
    if (ImgGetWidth(image) < kReduceFromWidth || ImgGetHeight(image) < kReduceFromHeight) return MeasurePoints(image);

    ImageObject gray;
    if (ImgReduce2(&gray, image) != kImgOk) {
        ImgTrace("Deskew", kTraceError, "Error during resizing");
        return kSkewFailed;
    }
    ImageObject half;
    // The high level keeps thin lines: a block with even one black pixel falls below it and turns
    // black again.
    const int result = ImgThreshold(&half, &gray, 250);
    ImgFreeData(&gray);
    if (result != kImgOk) {
        ImgTrace("Deskew", kTraceError, "Error during conversion to bilevel");
        return kSkewFailed;
    }
    const double angle = MeasurePoints(&half);
    ImgFreeData(&half);
    return angle;
}

double SkewAngleGray(const ImageObject* image) {
    if (ImgGetType(image) != kImgGray) return RefuseType();
    ImageObject bilevel;
    if (ImgThreshold(&bilevel, image, 127) != kImgOk) return kSkewFailed;
    const double angle = MeasurePoints(&bilevel);
    ImgFreeData(&bilevel);
    return angle;
}

double ImgSkewAngle(const ImageObject* image) {
    switch (ImgGetType(image)) {
        case kImgBilevel: return SkewAngleBilevel(image);
        case kImgGray: return SkewAngleGray(image);
        default: return RefuseType();
    }
}

int Deskew(ImageObject* dest, const ImageObject* image) {
    const int type = ImgGetType(image);
    if (type != kImgBilevel && type != kImgGray) {
        // Called for its trace only.
        RefuseType();
        return kImgNoMemory;
    }
    double angle = ImgSkewAngle(image);
    // An exact comparison works, as the failure paths here return this very constant.
    if (angle == kSkewFailed) return kImgNoMemory;
    if (std::abs(angle) < 0.01) angle = 0.0;
    // Rotate turns gray and bilevel pages the same way, so one angle levels both.
    return Rotate(dest, image, angle, 1);
}

int ImgDeskew(ImageObject* image) {
    if (!image) return kImgNoMemory;
    ImageObject out;
    if (Deskew(&out, image) != kImgOk) return kImgNoMemory;
    // Freed only after success, so a failed Deskew leaves the page's pixels in place; the block of
    // out then passes to the caller's record and must not be freed here.
    ImgFreeData(image);
    *image = out;
    return kImgOk;
}

}  // namespace lyr
