#include "recognition/analysis/TurnedPageSkew.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "imaging/library/Deskew.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/PointImage.h"
#include "imaging/library/Projections.h"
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

// The sharpness the skew search minimises is a weighted mean over the
// profile's non-zero bins. A scan's specks, spread over the page, make every
// bin non-zero; the measure then flattens and is best where the profile has
// the fewest bins, at level, and a sparse speckled page turned by two degrees
// measures level. The profile's energy, the sum of its squared bins, is
// largest where the lines fall into the fewest rows, and specks add about the
// same to it at every angle: a coarse scan over ±kScanDegrees finds its peak,
// a fine scan around it the angle.
constexpr double kFineStep = 0.025;

double ProfileEnergy(double degrees, const PointImage& points) {
    int* profile = nullptr;
    const int n = VertHistoAngle(&points, degrees, &profile);
    if (n < 0) return -1.0;
    double energy = 0.0;
    for (int k = 0; k < n; ++k) energy += static_cast<double>(profile[k]) * profile[k];
    HistoFree(profile);
    return energy;
}

// The angle of the largest energy among from, from + step, ... up to to; NaN
// when no profile could be made.
double MostEnergeticAngle(const PointImage& points, double from, double to, double step) {
    double best = std::numeric_limits<double>::quiet_NaN();
    double bestEnergy = -1.0;
    const int steps = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= steps; ++i) {
        const double angle = from + i * step;
        const double energy = ProfileEnergy(angle, points);
        if (energy > bestEnergy) {
            bestEnergy = energy;
            best = angle;
        }
    }
    return best;
}

double EnergySkewAngle(const ImageObject& page) {
    PointImage points;
    if (img2ptimg(&points, &page) != 0) {
        FreePointImage(&points);
        return kSkewFailed;
    }
    const double peak = MostEnergeticAngle(points, -kScanDegrees, kScanDegrees, kScanStep);
    const double degrees = MostEnergeticAngle(points, peak - kScanStep, peak + kScanStep, kFineStep);
    FreePointImage(&points);
    return degrees;
}

// The skew search's sharpness can favour a turn on a level page that holds
// little but a title and a stave or two (a short last stave, a tempo mark, a
// metronome mark's note): its minimum lies a degree or two off. A turn is
// kept only when it gathers the page's ink into fewer rows than level does:
// the profile's energy at the turn must exceed that at level. On a turned
// page the staff lines, smeared over several rows at level, decide it; on a
// level one they fall into single rows at level and nowhere else.
double ConfirmedTurn(const ImageObject& page, double degrees) {
    if (degrees == kSkewFailed || !std::isfinite(degrees) || degrees == 0.0) return degrees;
    PointImage points;
    if (img2ptimg(&points, &page) != 0) {
        FreePointImage(&points);
        return degrees;
    }
    const bool level = ProfileEnergy(degrees, points) <= ProfileEnergy(0.0, points);
    FreePointImage(&points);
    return level ? 0.0 : degrees;
}

// The row image painted and measured by `angle` (degrees, from the painted
// page), as a skew measure over the page width.
template <typename Angle>
int MeasurePaintedPage(const RlePageImage& rows, Angle angle) {
    ImageObject page;
    if (!PaintRowImage(rows, page)) return 0;
    const double degrees = angle(page);
    const int width = ImgGetWidth(&page);
    ImgFreeData(&page);
    return SkewMeasureFromAngle(degrees, width);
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
    return MeasurePaintedPage(rows, [](const ImageObject& page) {
        return ConfirmedTurn(page, CheckedSkewAngle(page, ImgSkewAngle(&page)));
    });
}

int MeasureStavelessPageSkew(const RlePageImage& rows) { return MeasurePaintedPage(rows, EnergySkewAngle); }

}  // namespace lyr
