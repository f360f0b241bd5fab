#pragma once
// A white gap across a stem: where a stem line is broken between two parts.

namespace lyr {

struct AnalysisPage;

// Walks the rows strictly between yFrom and yTo, from the row next to yFrom
// (downward or upward), over the stem's columns [xLeft, xRight). A gap row is
// one whose white row run through xLeft covers the stem's columns; in mode 0
// a second pass, when the first found nothing, also takes rows where the run
// through xLeft is black and ends left of the stem's middle, or is white and
// reaches past it. A gap is two or more gap rows with a stem row before and
// after them: answers 1 with its first and last rows in walk order. With
// yFrom and yTo at most one row apart the outs are left alone; a search
// without a gap sets both to -1.
int FindStemGap(const AnalysisPage& runs, int mode, int yFrom, int yTo, int xLeft, int xRight, int& gapStart,
                int& gapEnd);

}  // namespace lyr
