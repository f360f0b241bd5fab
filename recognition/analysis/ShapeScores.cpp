#include "recognition/analysis/ShapeScores.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/ColumnRuns.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {

namespace {

constexpr int kSharpThreshold = 33;
constexpr int kSharpDivisor = 27;
constexpr int kNaturalThreshold = 28;
constexpr int kNaturalDivisor = 24;
constexpr int kFlatThreshold = 18;
constexpr int kFlatDivisor = 9;

std::int16_t Narrow(int v) { return static_cast<std::int16_t>(v); }

// A box the profiles can take: on the page and no longer than the buffer.
bool ProfileBoxFits(const RlePageImage& image, int left, int top, int right, int bottom, std::size_t length,
                    std::size_t bufferSize) {
    return left >= 0 && top >= 0 && left < right && top < bottom && right <= image.m_page.width &&
           bottom <= image.m_page.height && length <= bufferSize;
}

int At(std::span<const std::int16_t> p, int i) {
    return i >= 0 && i < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(i)] : 0;
}

// The two strokes of a sharp or natural: L the largest of [0, n) (first
// of equals), R the largest of [n, 2n) searched from the right (the
// rightmost of equals, except that index n keeps its place).
struct StrokePeaks {
    int left = 0;
    int right = 0;
};

StrokePeaks FindStrokePeaks(std::span<const std::int16_t> p, int n) {
    StrokePeaks peaks;
    for (int i = 1; i < n; ++i)
        if (At(p, i) > At(p, peaks.left)) peaks.left = i;
    peaks.right = 2 * n - 1;
    for (int i = 2 * n - 2; i >= n; --i) {
        if (At(p, i) > At(p, peaks.right) || (i == n && At(p, i) == At(p, peaks.right))) peaks.right = i;
    }
    if (n <= 0) peaks.right = 0;
    return peaks;
}

// Where a walk from `from` stops to each side while `inside` holds,
// bounded by [low, high].
struct Walk {
    int start = 0;
    int end = 0;
    int Width() const { return end - start; }
};

template <typename Inside>
Walk WalkPeak(std::span<const std::int16_t> p, int from, int low, int high, Inside inside) {
    Walk walk{from, from};
    while (walk.start > low && inside(At(p, walk.start))) --walk.start;
    while (walk.end < high && inside(At(p, walk.end))) ++walk.end;
    return walk;
}

// Points of the width of a stroke: narrow strokes score.
int StrokeWidthPoints(int width, int n) {
    int points = 0;
    if (width > 0 && width <= n / 4 + 4) ++points;
    if (width > 0 && width <= n / 8 + 4) ++points;
    return points;
}

enum class Kind { Sharp, Natural };

// Points of one half (upper or lower) of a sharp or natural; -1 when its
// column profile does not vary. The strokes found are kept in `peaks`.
int HalfPoints(const AnalysisPage& runs, Kind kind, bool upper, int x1, int top, int x2, int bottom, int n,
               std::span<std::int16_t> p, StrokePeaks& peaks) {
    const BoxProfile prof = TakeColumnProfile(runs, x1, top, x2, bottom, p);
    if (!ProfileVaries(prof)) return -1;
    peaks = FindStrokePeaks(p, n);
    const int pl = At(p, peaks.left);
    const int pr = At(p, peaks.right);
    int points = 0;
    if (kind == Kind::Sharp) {
        // Both strokes about as tall; the right one reaches higher above,
        // the left one lower below.
        if (upper ? (pl <= pr + 2 && pr <= 2 * pl) : (pr <= pl && pl <= 2 * pr)) points += 5;
        const int leftHigh = upper ? n - n / 4 + 1 : n - n / 4;
        if (n / 4 <= peaks.left && peaks.left <= leftHigh) points += 2;
        if (n + n / 4 <= peaks.right && peaks.right <= 2 * n - n / 4) points += 2;
    } else {
        // A natural's left stroke is longer above, its right one below.
        if (upper ? pl > pr : pl < pr) points += 5;
        if (peaks.left <= n - n / 4) points += 2;
        if (peaks.right >= n + n / 4) points += 2;
    }
    const int level = upper ? (prof.max + prof.mean) / 2 : prof.mean;
    const Walk left = upper ? WalkPeak(p, peaks.left, 0, n, [level](int v) { return v > level; })
                            : WalkPeak(p, peaks.left, 0, n, [level](int v) { return v >= level; });
    const Walk right = WalkPeak(p, peaks.right, n, 2 * n, [level](int v) { return v >= level; });
    points += StrokeWidthPoints(left.Width(), n) + StrokeWidthPoints(right.Width(), n);
    if (kind == Kind::Sharp) {
        if (left.start >= n / 8) points += 2;
        if (right.end <= 2 * n - n / 8) points += 2;
    } else {
        if (left.start == 0) points += 2;
        if (right.end >= 2 * n - 1) points += 2;
    }
    return points;
}

// The points of a sharp or natural; -1 when it is rejected on the way.
int SharpOrNaturalPoints(const AnalysisPage& runs, Kind kind, const CShortRect& b, int yMid, int n, int k, int s,
                         std::span<std::int16_t> p) {
    const int x1 = b.left, y1 = b.top, x2 = b.right, y2 = b.bottom;
    StrokePeaks up, low;
    const int upper = HalfPoints(runs, kind, true, x1, y1, x2, yMid, n, p, up);
    if (upper < 0) return -1;
    const int lower = HalfPoints(runs, kind, false, x1, yMid, x2, y2, n, p, low);
    if (lower < 0) return -1;
    int points = upper + lower;

    // Between the strokes a sharp or natural is light.
    const BoxProfile between = TakeColumnProfile(runs, x1 + std::max(up.left, low.left), yMid - k / 4,
                                                 x1 + std::min(up.right, low.right), yMid + k / 4, p);
    if (between.count > 0) {
        if (between.min + between.max / 8 < between.max) points += 2;
        int below = 0;
        for (int i = 0; i < between.count; ++i) below += At(p, i) < between.mean ? 1 : 0;
        if (2 * below >= between.count) points += 2;
    }

    // The two crossing strokes half a line spacing above and below yMid.
    const BoxProfile rows = TakeRowProfile(runs, x1, y1, x2, y2, p);
    auto anyAbove = [&](int centre) {
        for (int i = centre - 1; i <= centre + 1; ++i)
            if (i >= 0 && i < rows.count && At(p, i) > rows.mean) return true;
        return false;
    };
    if (anyAbove(k - s / 8)) points += 2;
    if (anyAbove(k + s / 8)) points += 2;
    return points;
}

// The column runs through yMid of a sharp: two strokes, light between them.
int SharpRunPoints(const RlePageImage& columns, const CShortRect& b, int yMid, int s, std::span<std::int16_t> p) {
    std::int16_t m = 0, least = 0;
    const int count = ColumnRunsAcrossGap(columns, b.left, b.right, yMid, p, m, least, 4, s / 8);
    int points = 0;
    if (m < s / 4) return points;
    ++points;
    if (m > s / 2 + s / 4 + s / 8) return points;
    ++points;
    const auto runs = std::span<const std::int16_t>(p.data(), static_cast<std::size_t>(count));
    const int i1 = FindProfileValueForward(runs, m, m / 4);
    const int i2 = FindPeakBefore(runs, count - 1, m, m / 4);
    if (i1 == i2) return points;
    ++points;
    const int middle = (b.right - b.left) / 2;
    if (i1 > middle) return points;
    ++points;
    if (middle > i2) return points;
    ++points;
    if (i1 < i2) {
        for (int i = i1; i <= i2; ++i)
            if (At(runs, i) < m / 2 + m / 4) return points + 3;
    }
    return points;
}

std::int16_t Accept(int points, int threshold, int divisor, ShortPoint c1, ShortPoint c2, CShortRect& box) {
    const int confidence = ShapeConfidence(points, threshold, divisor);
    if (confidence > 0) box = CShortRect{c1.x, c1.y, c2.x, c2.y};
    return Narrow(confidence);
}

// A column (row) profile of a box that fits; no entries for one that does not.
BoxProfile TakeProfile(const AnalysisPage& runs, bool columns, int left, int top, int right, int bottom,
                       std::span<std::int16_t> profile) {
    const int count = columns ? right - left : bottom - top;
    if (!ProfileBoxFits(runs.rowRuns, left, top, right, bottom, static_cast<std::size_t>(std::max(count, 0)),
                        profile.size()))
        return {};
    const CShortRect box{Narrow(left), Narrow(top), Narrow(right), Narrow(bottom)};
    std::int16_t min = 0, max = 0, mean = 0;
    if (columns)
        RectColumnProfile(box, min, max, mean, profile, runs.columnRuns);
    else
        RectRowProfile(box, min, max, mean, profile, runs.rowRuns);
    return {count, min, max, mean};
}

}  // namespace

BoxProfile TakeColumnProfile(const AnalysisPage& runs, int left, int top, int right, int bottom,
                             std::span<std::int16_t> profile) {
    return TakeProfile(runs, true, left, top, right, bottom, profile);
}

BoxProfile TakeRowProfile(const AnalysisPage& runs, int left, int top, int right, int bottom,
                          std::span<std::int16_t> profile) {
    return TakeProfile(runs, false, left, top, right, bottom, profile);
}

int ShapeConfidence(int points, int threshold, int divisor) {
    return points > threshold ? (points - threshold) * 1000 / divisor : 0;
}

std::int16_t SharpShapeScore(const AnalysisPage& runs, ShortPoint corner1, ShortPoint corner2, CShortRect& box,
                             int yMid, int n, int k, int s, std::span<std::int16_t> profile, int slack) {
    const CShortRect b{corner1.x, corner1.y, corner2.x, corner2.y};
    const int h = b.bottom - b.top;
    if (!ProfileVaries(TakeColumnProfile(runs, b.left, b.top, b.right, b.top + h / 3, profile))) return 0;
    if (!ProfileVaries(TakeColumnProfile(runs, b.left, b.bottom - h / 3, b.right, b.bottom, profile))) return 0;
    const CShortRect middle{b.left, Narrow(b.top + h / 4), b.right, Narrow(b.bottom - h / 4)};
    if (TakeRowProfile(runs, middle.left, middle.top, middle.right, middle.bottom, profile).count == 0 ||
        CountZeroProfileRows(middle, profile) != 0)
        return 0;
    const int points = SharpOrNaturalPoints(runs, Kind::Sharp, b, yMid, n, k, s, profile);
    if (points < 0) return 0;
    return Accept(points + SharpRunPoints(runs.columnRuns, b, yMid, s, profile), kSharpThreshold - slack,
                  kSharpDivisor, corner1, corner2, box);
}

std::int16_t NaturalShapeScore(const AnalysisPage& runs, ShortPoint corner1, ShortPoint corner2, CShortRect& box,
                               int yMid, int n, int k, int s, std::span<std::int16_t> profile) {
    const int h = box.bottom - box.top;
    if (!ProfileVaries(TakeColumnProfile(runs, box.left, box.top, box.right, box.top + h / 3, profile))) return 0;
    if (!ProfileVaries(TakeColumnProfile(runs, box.left, box.bottom - h / 3, box.right, box.bottom, profile))) return 0;
    const CShortRect b{corner1.x, corner1.y, corner2.x, corner2.y};
    const int points = SharpOrNaturalPoints(runs, Kind::Natural, b, yMid, n, k, s, profile);
    if (points < 0) return 0;
    return Accept(points, kNaturalThreshold, kNaturalDivisor, corner1, corner2, box);
}

std::int16_t FlatShapeScore(const AnalysisPage& runs, ShortPoint corner1, ShortPoint corner2, CShortRect& box,
                            int yMid, int s, std::span<std::int16_t> p) {
    const int x1 = corner1.x, y1 = corner1.y, x2 = corner2.x, y2 = corner2.y;
    const int w = x2 - x1;
    auto flat = [](const BoxProfile& q) { return q.count == 0 || q.mean == q.min || q.mean == q.max; };
    if (flat(TakeColumnProfile(runs, x1, y1, x2, yMid, p)) || flat(TakeColumnProfile(runs, x1, yMid, x2, y2, p)))
        return 0;

    // The top of the flat's stem, reaching above the bowl.
    int points = 0;
    bool stemFound = false;
    int stemCount = 0;
    {
        const int aTop = y1 - s / 4, aBottom = y1 + s / 8, aRight = x2 - w / 4;
        const BoxProfile a = TakeColumnProfile(runs, x1, aTop, aRight, aBottom, p);
        const int wA = a.count;
        const int i = FindProfileValueForward(p.first(static_cast<std::size_t>(wA)), a.max, 3);
        const int f = wA - s / 16 - s / 8;
        if (wA > 0 && (i < f || (f <= 4 && i <= 4) || i < wA / 4)) {
            points = 2;
            if (At(p, i) > a.mean + 1 && At(p, i) > (aBottom - aTop) / 3) {
                stemFound = true;
                if (At(p, i) >= s / 16) points = 4;
                const int level = (a.mean + a.max) / 2;
                for (int j = i; j > 0 && At(p, j) >= level; --j) ++stemCount;
                for (int j = i; j < wA && At(p, j) > level; ++j) ++stemCount;
                if (wA / 8 <= stemCount && stemCount <= wA / 2) points += 2;
            }
        }
    }

    // The whole box: the stem at its left, the bowl falling away to the right.
    {
        const BoxProfile whole = TakeColumnProfile(runs, x1, y1, x2, y2, p);
        const int k = FindProfileValueForward(p.first(static_cast<std::size_t>(whole.count)), whole.max, 1);
        if (k <= w / 4) points += 3;
        int count = 0;
        for (int j = k; j > 0 && At(p, j) > whole.mean; --j) ++count;
        for (int j = k; j < w && At(p, j) > whole.mean; ++j) ++count;
        // A stem turned and turned level again leans over a column or two,
        // and its tallest column, no longer its first, was counted on both
        // sides: a stem that crosses the whole box counts it once.
        if (k > 0 && At(p, k) >= y2 - y1) --count;
        if (w / 8 <= count && count <= w / 8 + w / 4) {
            points += 2;
            if (stemFound && count <= 2 * stemCount && 2 * count > stemCount) points += 2;
        }
        bool rises = false;
        for (int j = std::max(w / 2 + w / 8, 1); j < whole.count; ++j) rises = rises || At(p, j) > At(p, j - 1);
        if (!rises) points += 2;
    }

    // The bowl's right half is black over most of the height.
    {
        const BoxProfile right = TakeColumnProfile(runs, (x1 + x2) / 2, y1, x2, y2, p);
        if ((((right.mean + right.max) / 2) & ~1) >= ((y2 - y1) & ~1)) points += 1;
    }

    // Rows: narrow at the stem, wide at the bowl.
    {
        auto narrowRows = [&](const BoxProfile& rows) {
            int narrow = 0;
            for (int j = 0; j < rows.count; ++j) narrow += At(p, j) < w / 2 ? 1 : 0;
            return narrow;
        };
        const BoxProfile upper = TakeRowProfile(runs, x1, y1, x2, yMid, p);
        const int upperNarrow = narrowRows(upper);
        if (upper.count > 0 && upper.count / 4 <= upperNarrow && upperNarrow <= 3 * upper.count / 4) points += 1;
        const BoxProfile lower = TakeRowProfile(runs, x1, yMid, x2, y2, p);
        const int lowerNarrow = narrowRows(lower);
        if (lower.count > 0 && lower.count / 4 <= lowerNarrow && lowerNarrow <= 3 * lower.count / 4) points += 1;
        const BoxProfile band = TakeRowProfile(runs, x1, y1 - s / 4, x2, y1, p);
        if (band.count > 0 && 2 * narrowRows(band) >= band.count) points += 1;
        if ((upper.mean + lower.mean) / 2 > band.mean) points += 2;
    }

    // Column runs through yMid: the stem and the bowl's two strokes. A
    // jazz-style flat's stem stands three and a half spaces tall; that is
    // as tall as a note's stem, which a flat's is not when it runs on below
    // the bowl (a head at the stem's top).
    {
        std::int16_t m = 0, least = 0;
        ColumnRunsAcrossGap(runs.columnRuns, x1, x2, yMid, p, m, least, 3, s / 8);
        if (m >= s / 4) {
            points += 1;
            const bool endsAtBowl = TakeColumnProfile(runs, x1, y2 + s / 16, x2, y2 + s / 4, p).max < s / 8;
            if (m <= (endsAtBowl ? s - s / 8 : s / 4 + s / 2)) {
                points += 1;
                std::int16_t plainMax = 0, plainMin = 0;
                const int count = ColumnRunsAtY(runs.columnRuns, x1, x2, yMid, p, plainMax, plainMin);
                bool tallRight = false;
                for (int j = w / 2; j < count; ++j) tallRight = tallRight || At(p, j) >= plainMax / 2 + plainMax / 4;
                if (!tallRight) {
                    points += 1;
                    for (int j = w / 2 + w / 4; j < count; ++j) {
                        if (At(p, j) > 2 * plainMin + 1) {
                            points += 3;
                            break;
                        }
                    }
                }
            }
        }
    }
    return Accept(points, kFlatThreshold, kFlatDivisor, corner1, corner2, box);
}

int CountZeroProfileRows(const CShortRect& box, std::span<const std::int16_t> profile) {
    if (box.top >= box.bottom) return 0;
    const int rows = std::min(box.bottom - box.top, static_cast<int>(profile.size()));
    return static_cast<int>(std::count(profile.begin(), profile.begin() + rows, std::int16_t{0}));
}

int FindProfileValueForward(std::span<const std::int16_t> profile, int key, int tolerance) {
    const int floor = key - tolerance;
    int best = -1;
    for (int i = 0; i < static_cast<int>(profile.size()); ++i) {
        const int value = profile[static_cast<std::size_t>(i)];
        if (value == key) return i;
        if (value > floor) {
            if (best < 0 || value > profile[static_cast<std::size_t>(best)]) best = i;
        } else if (value < floor && best >= 0) {
            return best;
        }
    }
    return best < 0 ? 0 : best;
}

int ProfileMinimum(std::span<const std::int16_t> profile, int first, int end) {
    if (first < 0 || first >= static_cast<int>(profile.size())) return 0;
    end = std::min(end, static_cast<int>(profile.size()));
    if (first >= end) return profile[static_cast<std::size_t>(first)];
    return *std::min_element(profile.begin() + first, profile.begin() + end);
}

int ProfileFallsOnce(std::span<const std::int16_t> profile, int count) {
    count = std::min(count, static_cast<int>(profile.size()));
    if (count < 2) return 1;
    int falls = 0;
    bool falling = false;
    for (int i = 1; i < count; ++i) {
        const int here = profile[static_cast<std::size_t>(i)];
        const int before = profile[static_cast<std::size_t>(i - 1)];
        if (here < before) {
            if (!falling) ++falls;
            falling = true;
        } else if (here > before) {
            falling = false;
        }
    }
    return falls <= 1 ? 1 : 0;
}

}  // namespace lyr
