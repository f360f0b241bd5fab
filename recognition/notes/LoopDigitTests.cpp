// The profile tests of the loop digits 3, 6, 8 and 9: two column peaks with
// a valley (the loop), the halves and quarters that tell them apart.

#include <algorithm>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {

bool LoopColumnsTest(const SignatureProfile& p, const DigitSize& d, bool shallow) {
    const int w = d.w, h = d.h, m = p.max;
    const int full = static_cast<int>(std::count_if(p.values.begin(), p.values.end(), [h](std::int16_t v) { return v >= h; }));
    if (full > (2 * w + 2) / 5 + 1 || m < (4 * h + 2) / 5) return false;
    const int leftPeak = ProfileMax(p, 0, w / 2), rightPeak = ProfileMax(p, w / 2 + 1, w - 1);
    const int smaller = std::min(p.At(leftPeak), p.At(rightPeak));
    if (m - smaller > (2 * h + 2) / 5) return false;
    return smaller - ProfileMinValue(p, leftPeak, rightPeak) >= (shallow ? (h + 2) / 5 : (3 * h + 5) / 10);
}

bool SixRightHalfTest(const SignatureProfile& p, const DigitSize& d) {
    return ProfileMean(p, 2, d.b - 2) >= (d.w / 2 + 2) / 4 && SixLowerRightTest(p, d);
}

bool SixLowerRightTest(const SignatureProfile& p, const DigitSize& d) {
    const int wh = d.w / 2, h = d.h;
    return ProfileMean(p, d.b + 2, h - 2) >= (wh + 2) / 4 && ProfileMean(p, (3 * h + 2) / 4, h - 2) > (wh + 4) / 8;
}

bool SixGapTest(const SignatureProfile& p, const DigitSize& d) {
    // From the second row below the top: the jazz-style 6 is an upright
    // alone down to its loop, which starts above the middle line, so its
    // right half is empty over the upper rows only.
    return ProfileMinValue(p, 2, d.b) <= (d.w / 2 + 2) / 5;
}

bool NineSolidQuarterTest(const SignatureProfile& p, const DigitSize& d) {
    return d.w / 4 - ProfileMinValue(p, (d.h + 2) / 4, (3 * d.h + 2) / 4) <= (p.mean + 1) / 2;
}

bool NineThirdQuarterTest(const SignatureProfile& p, const DigitSize& d) {
    int rises = 0, falls = 0;
    for (int y = (d.h + 2) / 4 + 1; y <= (3 * d.h + 2) / 4; ++y) {
        const int step = p.At(y) - p.At(y - 1);
        if (step > 0 && falls > 0) return false;  // rose after having fallen
        rises += step > 0;
        falls += step < 0;
    }
    return !(rises >= 2 && falls >= 2);
}

bool EightClosedTest(const SignatureProfile& p, const DigitSize& d) {
    return ProfileMinValue(p, (d.h + 2) / 4, (3 * d.h + 2) / 4) > (d.w / 2 + 4) / 8;
}

bool EightWaistTest(const SignatureProfile& p, const DigitSize& d) {
    bool fell = false;
    for (int y = (d.h + 2) / 4 + 1; y <= (3 * d.h + 2) / 4; ++y) {
        const int step = p.At(y) - p.At(y - 1);
        if (step < 0) fell = true;
        if (step > 0 && fell) return true;
    }
    return false;
}

bool SixLeftHalfTest(const SignatureProfile& p, const DigitSize& d) {
    const int wh = d.w / 2, h = d.h, from = (3 * h + 2) / 4;
    if (ProfileMean(p, 2, (h + 2) / 4) < (wh + 2) / 4) return false;
    // Below, the left side may be a hairline that runs on unbroken: an
    // engraved 8's thin stroke down to its lower loop, one pixel wide on a
    // 200-dpi copy turned and turned back.
    if (ProfileMean(p, from, h - 2) >= (wh + 2) / 4 || ProfileMinValue(p, from, h - 2) > 0) return true;
    // Or a 9's thin tail, which comes into the left half over its last rows
    // only (abcm2ps's at 200 dpi): unbroken there over an eighth of the
    // height.
    return ProfileMinValue(p, h - (h + 4) / 8, h - 1) > 0;
}

bool NineLeftSideTest(const SignatureProfile& p, const DigitSize& d) {
    return ProfileMinValue(p, (d.h + 2) / 4, d.b - 2) >= (d.w / 4 + 1) / 2;
}

bool OpenThreeTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& k,
                   const SignatureProfile& rr, const SignatureProfile& rrq, const SignatureProfile& rlq,
                   const DigitSize& d) {
    if (2 * d.w < d.h || k.max >= d.h || !SixRightHalfTest(rr, d)) return false;
    // Above the middle the stroke may lean in from the right edge, as a
    // flat-topped 3 falls from its top bar to the middle: there it need only
    // stay in the right half.
    const int upperFrom = (d.h + 2) / 4, upperTo = d.b - 2;
    const bool upperRight = ProfileMinValue(rrq, upperFrom, upperTo) > 0 || ProfileMinValue(rr, upperFrom, upperTo) > 0;
    if (!upperRight || ProfileMinValue(rrq, d.b + 2, (3 * d.h + 2) / 4) <= 0) return false;
    const int mid = (box.top + box.bottom) / 2;
    CShortRect upper = box, lower = box;
    upper.bottom = static_cast<std::int16_t>(mid);
    lower.top = static_cast<std::int16_t>(mid + 1);
    int up = LoopTrace(runs, upper, mid - 1, 1);
    // abcm2ps's 3 at 200 dpi may stand its right stroke in the middle column
    // on the row the hole is sought on (half the half's height above the
    // trace's start): the trace then starts right of the stroke and runs out
    // to the right. Where that stroke ends within a quarter of the width of
    // the right edge and a foot curls into the left quarter below, it is the
    // 3's right side, and the hole, sought as in a lower half left of the
    // stroke, is the 3's own. A 5's upper half is open to the right, past its
    // upright and the bowl's top, over more of the width; a 4's upright
    // stands there too, but its lower left stays empty.
    if (up == kTraceOpenRight && !FourEmptyLowerLeftTest(rlq, d)) {
        const PixelRun stroke = RowRunAt(runs, (box.left + box.right) / 2, mid - 1 - (upper.bottom - upper.top) / 2);
        if (!stroke.white && 4 * (box.right - stroke.end) <= box.right - box.left)
            up = LoopTrace(runs, upper, mid - 1, 0);
    }
    const int low = LoopTrace(runs, lower, box.bottom - 1, 0);
    return up != kTraceFailed && low != kTraceFailed && (up & 0x300) == 0x300 && (low & 0x300) == 0x300;
}

}  // namespace lyr
