// The test of a printed 7: a bar or the stroke's head in the right quarter
// above the middle line, one narrow stroke falling to the left below it (no
// foot, no crossbar, nothing in the right quarter), no row there crossed
// twice and a row there with nothing in the left quarter (a loop's left
// side, as a 6's or an 8's, fills it).

#include <algorithm>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {

namespace {

// Rows below the middle line crossed by more than one stroke: the sides of
// a loop (a thin 8 or 6), where a 7 has its one falling stroke.
int RowsOfTwoStrokes(const AnalysisPage& runs, const CShortRect& box, int from, int to) {
    int rows = 0;
    for (int y = box.top + from; y <= box.top + to; ++y) {
        int strokes = 0;
        for (int x = box.left; x < box.right;) {
            const PixelRun run = RowRunAt(runs, x, y);
            strokes += run.white ? 0 : 1;
            x = std::max<int>(run.end, x + 1);
        }
        rows += strokes > 1 ? 1 : 0;
    }
    return rows;
}

}  // namespace

bool SevenTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& r,
               const SignatureProfile& rlq, const SignatureProfile& rrq, const DigitSize& d) {
    const int w = d.w, h = d.h, b = d.b, e = (h + 4) / 8;
    const int headRight = ProfileMaxValue(rrq, 0, b - e);
    const int tailRight = ProfileMaxValue(rrq, b + e, h - e - 1);
    const int lowWidest = ProfileMaxValue(r, b + e, h - e - 1);
    const int lowNarrowest = ProfileMinValue(r, b + e, h - e - 1);
    const int top = ProfileMaxValue(r, 0, b - e);
    const int leftGap = ProfileMinValue(rlq, b + e, h - e - 1);
    return headRight >= (w + 4) / 8 && tailRight <= (w + 8) / 16 && lowWidest <= (w + 1) / 2 && lowNarrowest > 0 &&
           top >= (2 * w + 2) / 3 && RowsOfTwoStrokes(runs, box, b + e, h - e - 1) <= (h + 8) / 16 &&
           leftGap == 0;
}

}  // namespace lyr
