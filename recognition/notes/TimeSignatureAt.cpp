// Whether a time signature starts at a box: asked by the key reading at a
// staff start, so that the first digit (or the stroke of cut time) is not
// taken for an accidental.

#include <algorithm>

#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeDigitBoxes.h"
#include "recognition/notes/TimeSignatureSearch.h"

namespace lyr {
namespace {

struct StripBand {
    int inked = 0;
    SignatureProfile columns;
};

StripBand TakeBand(const AnalysisPage& runs, int left, int right, int top, int rows, std::span<std::int16_t> buffer,
                   int slot) {
    CShortRect box{};
    box.Set(left, top, right, top + rows);
    StripBand band;
    band.inked = rows - CountEmptyRows(RowProfileOf(runs, box, ProfileQuarter(buffer, 3)));
    band.columns = ColumnProfileOf(runs, box, ProfileQuarter(buffer, slot));
    return band;
}

int ProfileSum(const SignatureProfile& p) {
    int sum = 0;
    for (std::int16_t v : p.values) sum += v;
    return sum;
}

struct Stretch {
    int start = 0;
    int end = 0;
    int peak = 0;
    int Width() const { return end - start; }
};

// The first stretch of columns at least `height` high from index `from`;
// an empty one at the profile's end when there is none.
Stretch TallStretch(const SignatureProfile& p, int from, int height) {
    Stretch s{p.Size(), p.Size(), 0};
    int i = std::max(from, 0);
    while (i < p.Size() && p.At(i) < height) ++i;
    s.start = i;
    for (; i < p.Size() && p.At(i) >= height; ++i) s.peak = std::max(s.peak, p.At(i));
    s.end = i;
    return s;
}

// A stroke of columns above a threshold that rises to c - c4/8 (c4 the count
// four columns on).
Stretch RisingStroke(const SignatureProfile& p, int from, int t0) {
    Stretch s{p.Size(), p.Size(), 0};
    int i = std::max(from, 0);
    while (i < p.Size() && p.At(i) <= t0) ++i;
    s.start = i;
    int t = t0;
    for (; i < p.Size() && p.At(i) > t; ++i) t = std::max(t, p.At(i) - p.At(i + 4) / 8);
    s.end = i;
    return s;
}

// Step 2: common time's first stroke is its left curve; answers whether the
// middle band rather looks like a thin stroke with a narrow one after it.
bool ThinPairInMiddle(const SignatureProfile& p, int inked, int strokeLimit, int u) {
    int t = inked / 2 + inked / 16;
    int i = 0;
    while (i < p.Size() && p.At(i) <= t) ++i;
    const int s1 = i;
    for (; i < p.Size() && p.At(i) > t; ++i) t = std::max(t, p.At(i) - p.At(i) / 4);
    const int e1 = i;
    while (i < p.Size() && p.At(i) <= t) ++i;
    const int s2 = i;
    while (i < p.Size() && p.At(i) > t) ++i;
    const int width1 = e1 - s1;
    return width1 >= 1 && width1 <= strokeLimit && e1 < p.Size() && s2 < p.Size() && i - s2 <= u + u / 2;
}

// A flat's stem stands as tall as cut time's stroke, but the flat's bowl
// hangs right of it below the middle line only, where cut time's C curves
// round both above and below it (and a lone stroke has nothing beside it):
// half as much ink again right of the stroke below the middle as above it
// (a staff line in each half) is a flat's.
bool BowlBelowRightOf(const AnalysisPage& runs, int strokeEnd, int y3, const CShortRect& band, int u,
                      std::span<std::int16_t> buffer) {
    CShortRect upper{}, lower{};
    upper.Set(strokeEnd, band.top, strokeEnd + 2 * u, y3 - u);
    lower.Set(strokeEnd, y3 + u, strokeEnd + 2 * u, band.bottom);
    const int above = ProfileSum(ColumnProfileOf(runs, upper, buffer));
    const int below = ProfileSum(ColumnProfileOf(runs, lower, buffer));
    return 2 * below > 3 * above;
}

}  // namespace

int TimeSignatureAt(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& box,
                    std::span<std::int16_t> buffer) {
    const int h = CurrentStaffHeight(staves), u = SignatureUnit();
    if (h <= 0) return 0;
    const int y1 = CurrentLinesAtFirstSample(staves, 0), y3 = CurrentLinesAtFirstSample(staves, 2),
              y5 = CurrentLinesAtFirstSample(staves, 4);
    box.top = static_cast<std::int16_t>(y1 + 1);
    box.bottom = static_cast<std::int16_t>(y5 - 1);
    const int xL = box.left, xR = std::min<int>(xL + h / 4 - (h + 8) / 16, box.right);
    const int q = (h + 2) / 4;
    if (xR > xL) {
        const StripBand middle = TakeBand(runs, xL, xR, y3 - q, 2 * q, buffer, 0);
        const StripBand upper = TakeBand(runs, xL, xR, y3 - q - (h + 1) / 2, 2 * q, buffer, 1);
        const StripBand lower = TakeBand(runs, xL, xR, y3 - q + (h + 1) / 2, 2 * q, buffer, 2);
        const int middleEmpty = 2 * q - middle.inked;
        auto quiet = [&](const StripBand& b) {
            return b.inked < std::min(h / 4 - h / 16, b.columns.min + b.columns.mean);
        };
        if (middleEmpty <= u && quiet(upper) && quiet(lower)) {
            const int limit = std::clamp((upper.columns.min + lower.columns.min) / 2, u + u / 2, 2 * u);
            if (!ThinPairInMiddle(middle.columns, middle.inked, limit, u)) return kCommonTime;
        }
        auto digitBand = [&](const StripBand& b) {
            return b.inked >= (2 * q - u + 1) / 2 && b.inked <= (2 * q + 2 * u + 1) / 2;
        };
        if (middleEmpty < u && digitBand(upper) && digitBand(lower)) {
            int numerator = 0, denominator = 0;
            return ReadTimeDigits(staves, runs, box, numerator, denominator, ProfileQuarter(buffer, 1))
                       ? numerator * 256 + denominator
                       : 0;
        }
    }

    // 4: one thin upright stroke of full height (cut time's stroke).
    const int grow = (h + 4) / 8;
    CShortRect s{};
    s.Set(xL - grow, y3 - (grow + q), xR + grow, y3 + (grow + q));
    const int sh = s.bottom - s.top;
    const SignatureProfile sp = ColumnProfileOf(runs, s, ProfileQuarter(buffer, 0));
    const Stretch first = TallStretch(sp, 0, h / 2);
    const Stretch second = TallStretch(sp, first.end + u, h / 2);
    if (first.Width() >= 1 && first.Width() <= 2 * u - 1 && sh - sp.max < (h + 16) / 32) {
        const bool twoFull = second.Width() >= 1 && second.Width() <= 2 * u - 1 &&
                             std::abs(first.peak - second.peak) < (h + 8) / 16 && sh - first.peak < (h + 8) / 16 &&
                             sh - second.peak < (h + 8) / 16;
        if (!twoFull && !BowlBelowRightOf(runs, s.left + first.end, y3, s, u, ProfileQuarter(buffer, 1)))
            return kCutTime;
    }

    // 5: a thick and a thin stroke.
    int cx = s.left + sp.Size() / 2;
    if (second.end - first.start <= h / 4 + h / 16) {
        const int at = ProfileMax(sp, 0, sp.Size() - 1);
        int end = at;
        while (end < sp.Size() && sp.At(end) == sp.max) ++end;
        cx = s.left + (at + end) / 2;
    }
    const int dx = (h + 16) / 32 + q, dy = (h + 4) / 8 + (h + 8) / 16;
    CShortRect d{};
    d.Set(cx - dx, y3 - dy, cx + dx, y3 + dy);
    const int dh = d.bottom - d.top;
    const SignatureProfile dp = ColumnProfileOf(runs, d, ProfileQuarter(buffer, 0));
    const int t0 = std::max({dh - dh / 2, dp.max - dp.max / 2, (dp.mean + dp.max) / 2});
    const Stretch thick = RisingStroke(dp, 0, t0);
    const Stretch thin = RisingStroke(dp, thick.end + u, t0);
    const int limit = u + (u + 1) / 2;
    if (thick.Width() > 0 && thin.Width() > 0 && thick.Width() > limit && thin.Width() <= limit &&
        std::abs(thick.Width() - thin.Width()) >= u)
        return kCutTime;
    return 0;
}

}  // namespace lyr
