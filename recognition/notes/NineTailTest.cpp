// A 9 drawn as a loop over a tail: the jazz-style 9's loop fills the upper
// part of its box and its tail, one thin stroke, falls from the loop's right
// side down and to the left. No column stands the digit's height, so the
// loop's column peaks are not there to find.

#include <algorithm>
#include <vector>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {
namespace {

// The box's pixels, 1 for ink, row by row.
std::vector<char> InkOf(const AnalysisPage& runs, const CShortRect& box) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    std::vector<char> ink(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const PixelRun run = RowRunAt(runs, box.left + x, box.top + y);
            const int end = std::min(run.end - box.left, w);
            for (int i = x; i < end; ++i) ink[static_cast<std::size_t>(y * w + i)] = run.white ? 0 : 1;
            x = std::max(end, x + 1);
        }
    return ink;
}

// The rows of the white the box's edges do not reach (its holes): the
// first and last, or -1 when there is none.
void HoleRows(std::vector<char> ink, int w, int h, int& first, int& last) {
    std::vector<int> stack;
    auto seed = [&](int x, int y) {
        if (ink[static_cast<std::size_t>(y * w + x)] == 0) {
            ink[static_cast<std::size_t>(y * w + x)] = 2;
            stack.push_back(y * w + x);
        }
    };
    for (int x = 0; x < w; ++x) seed(x, 0), seed(x, h - 1);
    for (int y = 0; y < h; ++y) seed(0, y), seed(w - 1, y);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        if (x > 0) seed(x - 1, y);
        if (x + 1 < w) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y + 1 < h) seed(x, y + 1);
    }
    first = last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y * w + x)] == 0) {
                if (first < 0) first = y;
                last = y;
            }
}

}  // namespace

bool HoleAboveMiddle(const AnalysisPage& runs, const CShortRect& box, const DigitSize& d) {
    // The column trim may have cut the loop's left side off (it drops up to
    // a fifth of the width): those columns are looked at again.
    const int wider = (d.w + 2) / 5;
    const int w = d.w + wider;
    // Up from the middle line past its rows (inked across the box), so that
    // the line closes nothing.
    int rows = std::min(d.b, d.h);
    while (rows > 0) {
        const PixelRun run = RowRunAt(runs, box.left, box.top + rows - 1);
        if (run.white || run.end < box.right) break;
        --rows;
    }
    if (d.w <= 0 || rows <= 0) return false;
    CShortRect upper = box;
    upper.left = static_cast<std::int16_t>(box.left - wider);
    upper.bottom = static_cast<std::int16_t>(box.top + rows);
    int first = -1, last = -1;
    HoleRows(InkOf(runs, upper), w, rows, first, last);
    return first >= 0;
}

bool NineOverTailTest(const AnalysisPage& runs, const CShortRect& box, const DigitSize& d) {
    const int w = d.w, h = d.h;
    if (w <= 0 || h <= 0) return false;
    const std::vector<char> ink = InkOf(runs, box);
    int holeTop = -1, holeBottom = -1;
    HoleRows(ink, w, h, holeTop, holeBottom);
    // The loop's hole, cut in two or not by the loop's inner stroke, over
    // an eighth of the digit's height and within its upper two thirds.
    if (holeTop < 0 || holeBottom - holeTop + 1 < (h + 4) / 8 || 3 * holeBottom >= 2 * h) return false;
    // Below it the tail: every row but a staff line's one run no wider than
    // a third of the box, down to an eighth of the height from the bottom,
    // its left end drifting left by a quarter of the width. In that last
    // eighth the tail may run into the top of the digit below (at 200 dpi the
    // jazz-style 9's ends on the 8's top).
    int tailRows = 0, firstLeft = -1, lastLeft = -1, lastRow = -1;
    for (int y = holeBottom + 1; y < h; ++y) {
        int count = 0, left = -1, right = -1;
        for (int x = 0; x < w; ++x) {
            if (!ink[static_cast<std::size_t>(y * w + x)]) continue;
            if (x == 0 || !ink[static_cast<std::size_t>(y * w + x - 1)]) ++count;
            if (left < 0) left = x;
            right = x;
        }
        if (count == 1 && left == 0 && right == w - 1) continue;  // a staff line
        if (tailRows == 0 && count != 1) continue;                 // the loop's bottom
        if (count != 1 || right - left + 1 > (w + 2) / 3) {
            if (tailRows > 0 && y >= h - 1 - (h + 4) / 8) break;
            return false;
        }
        if (firstLeft < 0) firstLeft = left;
        lastLeft = left;
        lastRow = y;
        ++tailRows;
    }
    return tailRows >= h / 4 && lastRow >= h - 1 - (h + 4) / 8 && firstLeft - lastLeft >= w / 4;
}

}  // namespace lyr
