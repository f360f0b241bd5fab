#include "recognition/analysis/TurnedPageSkew.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/library/Deskew.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/PointImage.h"
#include "imaging/library/SkewSearch.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/SystemFinder.h"

namespace lyr {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The black runs of the row image as a bilevel image; false when there is no
// page or memory fails.
bool PaintRowImage(const RlePageImage& rows, ImageObject& page) {
    const int width = rows.m_page.width;
    const int height = rows.m_page.height;
    if (width <= 0 || height <= 0 || ImgAlloc(&page, height, width, kImgBilevel) != kImgOk) return false;
    for (int y = 0; y < height; ++y) {
        const RunRecord record = RleRowRuns(static_cast<std::int16_t>(y), rows);
        if (!record) continue;
        std::uint8_t* row = ImgGetRow(&page, y);
        for (int pair = 0; pair < record.PairCount(); ++pair) {
            const int end = std::min(record.End(pair), width);
            for (int x = record.Start(pair); x < end; ++x) {
                row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | 0x80 >> (x & 7));
            }
        }
    }
    return true;
}

// The skew search brackets its minimum from −1 and 0 degrees; on a sparse
// page turned by two degrees or more (a few staves, each line smeared over
// several line spacings near level) it can settle near level. A coarse scan
// of the profile's sharpness over ±kScanDegrees finds the turn's
// neighbourhood; when it lies away from the search's answer, the search is
// run again from there.
constexpr double kScanDegrees = 4.0;
constexpr double kScanStep = 0.5;

double CheckedSkewAngle(const ImageObject& page, double degrees) {
    PointImage points;
    if (img2ptimg(&points, &page) != 0) {
        FreePointImage(&points);
        return degrees;
    }
    double best = degrees;
    double bestValue = degrees == kSkewFailed ? 0.0 : ProfileSharpness(degrees, &points);
    for (double a = -kScanDegrees; a <= kScanDegrees; a += kScanStep) {
        const double value = ProfileSharpness(a, &points);
        if (value < bestValue) {
            bestValue = value;
            best = a;
        }
    }
    if (best != degrees && std::abs(best - degrees) > kScanStep) {
        const SkewBracket bracket = BracketMinimum(best - kScanStep / 2, best, &points);
        BrentMinimize(bracket, &points, 0.01, &degrees);
    }
    FreePointImage(&points);
    return degrees;
}

}  // namespace

int SkewMeasureFromAngle(double degrees, int width) {
    if (degrees == kSkewFailed || !std::isfinite(degrees)) return 0;
    const double slope = std::tan(degrees * kRadiansPerDegree);
    if (std::abs(slope) * width <= kLevelDrift || slope == 0.0) return 0;
    const double skew = std::round(1.0 / slope);
    return static_cast<int>(std::clamp(skew, -1e9, 1e9));
}

double SkewLevellingDegrees(int skew) {
    if (skew == 0) return 0.0;
    return std::atan(1.0 / skew) / kRadiansPerDegree;
}

int MeasureTurnedPageSkew(const RlePageImage& rows) {
    ImageObject page;
    if (!PaintRowImage(rows, page)) return 0;
    const double degrees = CheckedSkewAngle(page, ImgSkewAngle(&page));
    const int width = ImgGetWidth(&page);
    ImgFreeData(&page);
    return SkewMeasureFromAngle(degrees, width);
}

}  // namespace lyr
