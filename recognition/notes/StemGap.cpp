/*
 * Finds a break in a stem by classing each row as gap or stem and walking until a stem row closes
 * a long enough run of gap rows.
 */
#include "recognition/notes/StemGap.h"

#include <cstdlib>

#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

bool IsGapRow(const AnalysisPage& runs, int pass, int y, int xLeft, int xRight) {
    const PixelRun run = RowRunAt(runs, xLeft, y);
    if (pass == 0) return run.white && run.start <= xLeft && run.end >= xRight;
    // For columns 10 to 13 the middle is 12: a white run must end past 12, a black one at 12 or
    // before.
    const int middle = (xLeft + xRight + 1) / 2;
    return run.white ? run.end > middle : run.end <= middle;
}

int FindGapInPass(const AnalysisPage& runs, int pass, int yFrom, int yTo, int xLeft, int xRight, int& gapStart,
                  int& gapEnd) {
    const int step = yTo > yFrom ? 1 : -1;
    bool stemBefore = false;
    int first = -1, rows = 0;
    for (int y = yFrom + step; y != yTo; y += step) {
        if (IsGapRow(runs, pass, y, xLeft, xRight)) {
            // White rows before the first stem row are not counted.
            if (stemBefore) {
                if (rows++ == 0) first = y;
            }
            continue;
        }
        if (rows >= 2) {  // a stem row after the gap closes it
            gapStart = first;
            gapEnd = y - step;
            return 1;
        }
        // A single gap row is forgotten here.
        rows = 0;
        stemBefore = true;
    }
    return 0;
}

}  // namespace

int FindStemGap(const AnalysisPage& runs, int mode, int yFrom, int yTo, int xLeft, int xRight, int& gapStart,
                int& gapEnd) {
    // With equal rows the walk would step away from yTo and never meet it.
    if (std::abs(yTo - yFrom) <= 1) return 0;
    for (int pass = 0; pass < (mode == 0 ? 2 : 1); ++pass) {
        if (FindGapInPass(runs, pass, yFrom, yTo, xLeft, xRight, gapStart, gapEnd)) return 1;
    }
    gapStart = gapEnd = -1;
    return 0;
}

}  // namespace lyr
