/*
 * Judges from the ink in a page's rows and columns whether it lies sideways or upside down, and
 * turns it upright. OrientationAngle condenses the two profiles into band counts and ratios
 * between the page's halves; FixOrientation hands the angle to Rotate and puts the result into the
 * caller's record. The failure value −1000 cannot be mistaken for a turn.
 */
#include "imaging/library/Orientation.h"

#include <cstdint>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Projections.h"
#include "imaging/library/Rotation.h"

namespace lyr {

namespace {

constexpr int kOrientationFailed = -1000;

std::int64_t Sum(const int* profile, int from, int to) {
    std::int64_t sum = 0;
    for (int i = from; i < to; ++i) sum += profile[i];
    return sum;
}

// second × 100 / first in whole percent; 1000 when only the second has ink, 100 when neither has.
std::int64_t Percent(std::int64_t second, std::int64_t first) {
    if (first != 0) return second * 100 / first;
    return second != 0 ? 1000 : 100;
}

}  // namespace

int OrientationAngle(const ImageObject* image) {
    int* columns = HorzHisto(image);
    if (!columns) return kOrientationFailed;
    int* rows = VertHisto(image);
    if (!rows) {
        HistoFree(columns);
        return kOrientationFailed;
    }
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    const int vline = CountProfileBands(height, rows);
    const int hline = CountProfileBands(width, columns);
    const std::int64_t ld = Sum(columns, 0, width / 2);
    // An odd width gives its middle column to the right half: of 5 columns, 2 count left and 3
    // right.
    const std::int64_t rd = Sum(columns, width / 2, width);
    const std::int64_t ud = Sum(rows, 0, height / 2);
    const std::int64_t dd = Sum(rows, height / 2, height);
    HistoFree(columns);
    HistoFree(rows);
    const std::int64_t rl = Percent(rd, ld);
    const std::int64_t du = Percent(dd, ud);
    ImgTrace("FixOrientation", kTraceDetail, "hline=%d vline=%d ld=%lld rd=%lld ud=%lld dd=%lld rl=%lld %% du=%lld %%",
             hline, vline, static_cast<long long>(ld), static_cast<long long>(rd), static_cast<long long>(ud),
             static_cast<long long>(dd), static_cast<long long>(rl), static_cast<long long>(du));
    if (vline < hline && hline > 5 && vline < 10) return du < 100 ? 90 : -90;
    // An evenly filled page gives 100 + 2 × 100 = 300 and stays; ld=400, rd=600, ud=1000, dd=900
    // give 90 + 2 × 150 = 390 and a half turn.
    if (du + 2 * rl > 300 && rl > 90) return 180;
    return 0;
}

int FixOrientation(ImageObject* image) {
    const int angle = OrientationAngle(image);
    if (angle == kOrientationFailed) return kImgNoMemory;
    if (angle == 0) return kImgOk;
    ImageObject out;
    const int result = Rotate(&out, image, angle, 1);
    if (result != kImgOk) return result;
    // Freed only once Rotate has succeeded; until then the caller's record keeps its pixels.
    ImgFreeData(image);
    *image = out;
    return kImgOk;
}

}  // namespace lyr
