// The tests of a printed 2: inked top and bottom at the right, a heavy
// base, evenly inked lower columns and a left contour that runs leftwards
// down the diagonal.

#include <algorithm>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {

bool TwoRightHalfTest(const SignatureProfile& p, const DigitSize& d) {
    const int h = d.h, m = p.max;
    return ProfileMean(p, 0, (h + 2) / 4) > (m + 4) / 8 && ProfileMean(p, (7 * h + 4) / 8, h - 1) > (m + 2) / 4 &&
           ProfileMinValue(p, d.b + h / 64, (7 * h + 4) / 8) <= (3 * m + 4) / 8;
}

bool TwoBottomTest(const SignatureProfile& p, const DigitSize& d) {
    return ProfileMean(p, (3 * d.h + 2) / 4, d.h - 1) >= (3 * d.w + 4) / 8;
}

bool TwoLeftHalfTest(const SignatureProfile& p, const DigitSize& d) {
    const int wh = d.w / 2, h = d.h;
    return ProfileMean(p, 1, (h + 2) / 4) >= (wh + 2) / 4 && ProfileMean(p, (3 * h + 2) / 4, h - 2) >= (wh + 2) / 4 - 1;
}

bool TwoLowerColumnsTest(const SignatureProfile& p, const DigitSize& d) {
    return p.max - ProfileMean(p, d.w / 4, 3 * d.w / 4) <= 2 * (d.h / 2) / 5;
}

bool TwoLeftContourTest(const AnalysisPage& runs, const CShortRect& box, const DigitSize& d) {
    int left = 0, right = 0, previous = -1;
    const int last = std::min<int>(box.bottom, box.top + d.b + 2 + 128);
    for (int y = box.top + d.b + 2; y < last; ++y) {
        const PixelRun run = RowRunAt(runs, box.left, y);
        const int contour = run.white ? run.end - box.left : 0;
        if (previous >= 0) {
            left += contour < previous;
            right += contour > previous;
        }
        previous = contour;
    }
    return left >= right + 2;
}

}  // namespace lyr
