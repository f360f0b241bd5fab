// The test of a printed 7: a bar or the stroke's head in the right quarter
// above the middle line, one narrow stroke falling to the left below it (no
// foot, no crossbar, clear of the box's right edge), no row there crossed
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

// The columns left white at the box's right on every row from `from` to
// `to`: how far the ink there keeps off the right edge.
int ClearColumnsAtRight(const AnalysisPage& runs, const CShortRect& box, int from, int to) {
    int clear = box.right - box.left;
    for (int y = box.top + from; y <= box.top + to; ++y) {
        const PixelRun run = RowRunAt(runs, box.right - 1, y);
        clear = std::min(clear, run.white ? box.right - std::max<int>(run.start, box.left) : 0);
    }
    return clear;
}

}  // namespace

bool SevenTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& r,
               const SignatureProfile& rlq, const SignatureProfile& rrq, const DigitSize& d) {
    const int w = d.w, h = d.h, b = d.b, e = (h + 4) / 8;
    const int headRight = ProfileMaxValue(rrq, 0, b - e);
    const int top = ProfileMaxValue(r, 0, b - e);
    // Below the middle the stroke keeps an eighth of the width off the
    // right edge: the jazz-style 3's stroke runs down the edge into its foot.
    // It may reach into the right quarter (the jazz-style 7 falls nearly
    // upright from its bar's right end, a column or two into it on a small
    // staff) under a bar four fifths of the width long and no loop above the
    // middle: a 9's tail starts there too, under a rounder top, and a loop
    // turned on a copy may open.
    const bool tailClear =
        ClearColumnsAtRight(runs, box, b + e, h - e - 1) >= (w + 4) / 8 &&
        (ProfileMaxValue(rrq, b + e, h - e - 1) <= (w + 8) / 16 ||
         (top >= (4 * w + 2) / 5 && !HoleAboveMiddle(runs, box, d)));
    const int lowWidest = ProfileMaxValue(r, b + e, h - e - 1);
    const int lowNarrowest = ProfileMinValue(r, b + e, h - e - 1);
    const int leftGap = ProfileMinValue(rlq, b + e, h - e - 1);
    return headRight >= (w + 4) / 8 && tailClear && lowWidest <= (w + 1) / 2 && lowNarrowest > 0 &&
           top >= (2 * w + 2) / 3 && RowsOfTwoStrokes(runs, box, b + e, h - e - 1) <= (h + 8) / 16 &&
           leftGap == 0;
}

}  // namespace lyr
