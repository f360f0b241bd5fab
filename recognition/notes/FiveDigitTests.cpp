// The tests of a printed 5: a left half inked at the top-left and a bowl
// below, a right half open above the middle, and a closed lower loop.

#include <algorithm>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {

bool FiveLeftHalfTest(const SignatureProfile& p, const DigitSize& d) {
    const int h = d.h, b = d.b, wh = d.w / 2;
    const int least = std::min(ProfileMinValue(p, h / 4, b), ProfileMinValue(p, b, (3 * h + 2) / 4));
    return least <= (3 * wh + 4) / 8 && ProfileMax(p, h / 8, b - h / 8) <= (3 * h + 4) / 8 &&
           ProfileMax(p, b + h / 8, (7 * h + 4) / 8) >= (5 * h + 4) / 8;
}

bool FiveRightHalfTest(const SignatureProfile& p, const DigitSize& d) {
    return ProfileMinValue(p, d.h / 4, d.b - d.h / 64) <= (d.w / 2 + 2) / 4;
}

bool FiveBarOverUprightTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& rlq,
                            const SignatureProfile& rr, const DigitSize& d) {
    const int e = (d.h + 4) / 8;
    if (ProfileMinValue(rlq, 0, e) <= 0 || ProfileMinValue(rr, 0, e) <= 0) return false;
    int least = box.right, most = box.left;
    for (int y = box.top + e; y < box.top + d.b - e; ++y) {
        const PixelRun run = RowRunAt(runs, box.left, y);
        const int edge = run.white ? run.end : box.left;
        if (edge >= box.right) return false;
        least = std::min(least, edge);
        most = std::max(most, edge);
    }
    return most - least <= std::max(1, d.w / 12);
}

bool FiveOpenUnderBarTest(const AnalysisPage& runs, const CShortRect& box) {
    const int h = box.bottom - box.top;
    const int r = box.top + (h + 2) / 4;
    const int x = (box.left + box.right) / 2 - 1;
    for (int y = r - 2; y <= r + 2; ++y) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (run.white && run.start > box.left && run.end >= box.right) return true;
    }
    return false;
}

int CheckFiveShape(const AnalysisPage& runs, const CShortRect& box, int /*b*/) {
    if (!FiveOpenUnderBarTest(runs, box)) return 0;
    const int mid = (box.top + box.bottom) / 2;
    CShortRect lower = box;
    lower.top = static_cast<std::int16_t>(mid + 1);
    int trace = LoopTrace(runs, lower, box.bottom - 1, 0);
    // abcm2ps's 5 at 200 dpi loses the hairline from its bowl's right side
    // round to the ball at its foot: traced up from the foot, the hole runs
    // out on the right below the side's end. Traced from the bowl's middle
    // row it opens to the left, between the ball and the bar, as a 5's does.
    if (trace == kTraceOpenRight) trace = LoopTrace(runs, lower, (lower.top + lower.bottom) / 2, 0);
    return trace != kTraceFailed && ((trace >> 8) & 3) != 0 && (trace & 3) == 0 ? 5 : 0;
}

}  // namespace lyr
