/*
 * Finds how far a bilevel page of music is tilted and how far apart its staff lines lie, and
 * straightens scanned pages by that angle. Narrow upright strips from the middle of the page are
 * reduced to black counts per row, then to the centres of thin black runs, then to groups of five
 * evenly spaced lines. One such staff is followed from strip to strip, and a straight line fitted
 * through its points gives the angle. The pixels must be in the layer's polarity, where a clear
 * bit is black. Reading the resolution here also writes a cleaned value back to the image.
 */
#include "imaging/interface/StaffSpacing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace lyr {

namespace {

// Must stay a multiple of 8, since the black pixels are counted in whole bytes.
constexpr int kStripWidth = 16;
constexpr int kStripStep = kStripWidth + 1;
constexpr int kMaxBandRows = 1024;
constexpr int kMaxCandidates = 32;
constexpr int kHistogramSize = 150;
constexpr int kMaxStrips = 20;
constexpr int kMaxRecords = 20;
constexpr int kStripsNeeded = 5;
// Neighbouring staff lines of one staff differ by at most this much.
constexpr int kSpacingTolerance = 3;
// A staff followed into the next strip moves by less than this.
constexpr int kFollowReach = 16;
constexpr double kDegreesPerRadian = 57.29577950560105;

// One point for each staff found in a strip: the strip's left edge and the row of the staff's
// second line.
struct Strip {
    std::array<StaffPoint, kMaxRecords> records{};
    int count = 0;
};

// Holds only strips in which a staff was found, so neighbours in the array may lie further apart
// on the page.
struct Sweep {
    std::array<Strip, kMaxStrips> strips{};
    int count = 0;
};

// Follows a staff from `start` through the strips on both sides of strip
// `index`; every accepted point goes to `visit`. Answers the points accepted.
template <class Visit>
int FollowStaff(const Sweep& sweep, int index, StaffPoint start, Visit visit) {
    // The start itself is neither counted nor visited; callers add it themselves.
    int accepted = 0;
    auto walk = [&](int from, int to, int step) {
        StaffPoint current = start;
        for (int s = from; s != to; s += step) {
            // NearestCandidate overwrites its argument even when the match is too far off, so it
            // works on a copy. After a strip without a match the next one is compared with the
            // last accepted point.
            StaffPoint candidate = current;
            if (NearestCandidate(sweep.strips[s].records.data(), sweep.strips[s].count, &candidate) < kFollowReach) {
                current = candidate;
                ++accepted;
                visit(current);
            }
        }
    };
    walk(index - 1, -1, -1);
    walk(index + 1, sweep.count, 1);
    return accepted;
}

}  // namespace

// Turns runs of black rows into line centres; a row is black when more than 8 of its 16 pixels
// are. With top 100, black rows 10 to 12 give 100 + (10 + 12) / 2 = 111. Runs longer than
// `longestRun` are too thick for a line, and a run still open at the last row gives no candidate.
int LineCandidates(const int* counts, int rows, int top, int longestRun, int* candidates) {
    int n = 0;
    int runStart = -1;
    for (int row = 0; row < rows && n < kMaxCandidates; ++row) {
        const bool black = counts[row] > kStripWidth / 2;
        if (black) {
            if (runStart < 0) runStart = row;
            continue;
        }
        if (runStart >= 0 && row - runStart <= longestRun) candidates[n++] = top + (runStart + row - 1) / 2;
        runStart = -1;
    }
    return n;
}

void CountBlackInStrip(const RECT& rect, int* counts, const std::uint8_t* rowsEnd, int bytesPerRow) {
    const int bytes = (rect.right - rect.left) / 8;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // Rows are stored bottom up, so row 0 of the page is the last one before `rowsEnd`. The
        // left edge is rounded down to a byte: a strip at 17 reads pixels 16 to 31.
        const std::uint8_t* row = rowsEnd - static_cast<std::ptrdiff_t>(y + 1) * bytesPerRow + rect.left / 8;
        int zeros = 0;
        for (int i = 0; i < bytes; ++i) zeros += 8 - std::popcount(static_cast<unsigned>(row[i]));
        counts[y - rect.top] = zeros;
    }
}

// The first of two equally near records wins. Without records the point stays as it was and the
// answer is INT_MAX, which no reach admits.
int NearestCandidate(const StaffPoint* records, int count, StaffPoint* point) {
    int best = -1;
    int bestDistance = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const int distance = std::abs(records[i].y - point->y);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0) *point = records[best];
    return bestDistance;
}

double MeasureStaffSpacing(ImageHandle handle, bool spacingWanted, int* spacing, int resolution) {
    int spacingOut = 0;
    // Every exit goes through here, so `*spacing` is written even when nothing could be measured.
    auto report = [&](double angle) {
        if (spacing) *spacing = spacingOut;
        return angle;
    };
    if (!IsImageHandleValid(handle) || ImgGetBitCount(*handle) != 1) return report(0.0);
    const ImageObject* image = *handle;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    const int bytesPerRow = image->m_nBytesPerLine;
    const std::uint8_t* rowsEnd = image->m_pBits + static_cast<std::ptrdiff_t>(bytesPerRow) * height;

    std::array<int, kHistogramSize> histogram{};
    // The thickest black run still taken for a line: 61 rows at 300 dots per inch.
    const int longestRun = resolution / 5 + 1;
    const int x0 = width / 4 / 8 * 8;
    const int xEnd = width - width / 4;
    // The cap keeps a band within the `counts` array.
    const int bandRows = std::min(height / 2, kMaxBandRows);
    int top = height / 8;
    int bottom = top + bandRows;
    std::array<int, kMaxBandRows> counts{};
    std::array<int, kMaxCandidates> candidates{};
    Sweep sweep;

    for (;;) {
        // Each band starts with no strips, while the histogram keeps the distances of the bands
        // before it.
        sweep.count = 0;
        for (int x = x0; x + kStripWidth < xEnd && sweep.count < kMaxStrips; x += kStripStep) {
            CountBlackInStrip(RECT{x, top, x + kStripWidth, bottom}, counts.data(), rowsEnd, bytesPerRow);
            const int n = LineCandidates(counts.data(), bottom - top, top, longestRun, candidates.data());
            for (int i = 0; i + 1 < n; ++i) {
                const int d = candidates[i + 1] - candidates[i];
                if (d > 0 && d < kHistogramSize) ++histogram[d];
            }
            // A provisional spacing, the distance between the strip's last two candidates; it is
            // the answer when the histogram is not asked for.
            if (n >= 2) spacingOut = candidates[n - 1] - candidates[n - 2];
            Strip& strip = sweep.strips[sweep.count];
            strip.count = 0;
            // Five candidates make a staff when the later three gaps each differ from the first by
            // at most 3. Rows 100, 112, 124, 137 and 149 have gaps 12, 12, 13 and 12 and are
            // recorded at row 112.
            for (int k = 0; k + 4 < n && strip.count < kMaxRecords; ++k) {
                const int d0 = candidates[k + 1] - candidates[k];
                bool staff = true;
                for (int j = k + 1; j < k + 4; ++j) {
                    staff = staff && std::abs(candidates[j + 1] - candidates[j] - d0) <= kSpacingTolerance;
                }
                if (staff) strip.records[strip.count++] = StaffPoint{x, candidates[k + 1]};
            }
            // A strip without staves does not use up its slot; the next strip overwrites it.
            if (strip.count > 0) ++sweep.count;
        }
        if (sweep.count >= kStripsNeeded) break;
        // The band moves down by half its height, so a staff cut by one band's edge can lie whole
        // in the next.
        const int nextTop = (top + bottom) / 2;
        bottom = nextTop + bandRows;
        // No staves anywhere: a distance between unrelated rows is no advice.
        // (A band of one row, on a page of a few rows, would never move.)
        if (bottom >= height - height / 8 || nextTop <= top) {
            spacingOut = 0;
            return report(0.0);
        }
        top = nextTop;
    }

    // The search starts in the strip with the most staves and takes from it the staff that can be
    // followed through the most strips.
    int best = 0;
    for (int s = 1; s < sweep.count; ++s) {
        if (sweep.strips[s].count > sweep.strips[best].count) best = s;
    }
    const Strip& bestStrip = sweep.strips[best];
    StaffPoint anchor = bestStrip.records[0];
    int anchorSupport = 0;
    for (int r = 0; r < bestStrip.count; ++r) {
        const int support = 1 + FollowStaff(sweep, best, bestStrip.records[r], [](StaffPoint) {});
        if (support > anchorSupport) {
            anchorSupport = support;
            anchor = bestStrip.records[r];
        }
    }

    if (spacingWanted) {
        int bestIndex = 0;
        int bestValue = -1;
        for (int i = 0; i < kHistogramSize; ++i) {
            // The bin itself is counted again by the loop, so it weighs double against its
            // neighbours. With 4, 6 and 5 entries at 11, 12 and 13 the sums are 19, 21 and 20, and
            // 12 wins.
            int smoothed = histogram[i];
            for (int j = i - 2; j <= i + 2; ++j) {
                if (j > 0 && j < kHistogramSize) smoothed += histogram[j];
            }
            if (smoothed > bestValue) {
                bestValue = smoothed;
                bestIndex = i;
            }
        }
        spacingOut = bestIndex;
    }

    // The sums of a least-squares line begin with the anchor, because FollowStaff does not visit
    // it.
    double n = 1;
    double sx = anchor.x;
    double sy = anchor.y;
    double sxy = static_cast<double>(anchor.x) * anchor.y;
    double sxx = static_cast<double>(anchor.x) * anchor.x;
    FollowStaff(sweep, best, anchor, [&](StaffPoint p) {
        n += 1;
        sx += p.x;
        sy += p.y;
        sxy += static_cast<double>(p.x) * p.y;
        sxx += static_cast<double>(p.x) * p.x;
    });
    // Too few points give no angle, yet the spacing found so far is still reported.
    if (n < kStripsNeeded) return report(0.0);
    const double denominator = n * sxx - sx * sx;
    if (denominator == 0) return report(0.0);
    const double slope = (n * sxy - sx * sy) / denominator;
    // Rows grow downwards, so a positive slope sinks to the right and needs a counter-clockwise
    // turn, which is negative for RotateImage. Sinking 10 rows over 1000 pixels gives about −0.57
    // degrees.
    return report(-std::atan(slope) * kDegreesPerRadian);
}

std::pair<int, int> GetImageDpi(ImageHandle handle) {
    std::uint32_t xNum = 0, xDen = 1, yNum = 0, yDen = 1;
    int unit = 0;
    if (GetImageResolution(handle, &xNum, &xDen, &yNum, &yDen, &unit) != 0 || unit == kResolutionUnitNone) {
        return {0, 0};
    }
    double factor = 1.0;
    switch (unit) {
        case kResolutionUnitPelsPerMeter: factor = 0.0254; break;
        case 4: factor = 2.54; break;
        case 5: factor = 0.1; break;
        case 6: factor = 0.254; break;
        default: break;
    }
    double x = xDen ? static_cast<double>(xNum) / xDen * factor : 0.0;
    double y = yDen ? static_cast<double>(yNum) / yDen * factor : 0.0;
    // Some scanners write hundredths of a dot per inch.
    if (x > 7000) x /= 100;
    if (y > 7000) y /= 100;
    // Rounded, not truncated: 30000 hundredths read back from pixels per
    // metre are 299.9999 and must be stored as the 300 they were.
    const auto rx = static_cast<std::uint32_t>(std::floor(x + 0.5));
    const auto ry = static_cast<std::uint32_t>(std::floor(y + 0.5));
    // The rounded value replaces the one in the image, so later readers get the corrected
    // resolution.
    SetImageResolution(handle, rx, 1, ry, 1, kResolutionUnitDpi);
    return {static_cast<int>(rx), static_cast<int>(ry)};
}

void DeskewScannedPages(std::span<const ImageHandle> pages, int resolution) {
    for (ImageHandle page : pages) {
        int spacing = 0;
        const double angle = MeasureStaffSpacing(page, false, &spacing, resolution);
        // An angle of 0 means either a straight page or one without a usable measurement, missing
        // images included; both are left as they are. The turn is made in place and keeps the
        // page's size.
        if (angle != 0.0) RotateImage(page, angle, false);
    }
}

}  // namespace lyr
