#pragma once
// Runs of the run images they are given, as plain ints: the run of one colour
// that holds a pixel of a row or of a column, half-open [start, end), and
// the black pixels of part of a column. A point outside the page lies in a
// white run (see GetRowRun and GetColumnRunAny).

namespace lyr {

struct AnalysisPage;

struct PixelRun {
    int start = 0;
    int end = 0;
    bool white = true;
    int Length() const { return end - start; }
};

PixelRun RowRunAt(const AnalysisPage& runs, int x, int y);
PixelRun ColumnRunAt(const AnalysisPage& runs, int x, int y);
// Black pixels of column x in rows [top, bottom), clipped to the page.
int ColumnBlackIn(const AnalysisPage& runs, int x, int top, int bottom);
// A lone black pixel, white all round in its row and its column: a speck a
// scanner leaves inside a hole.
bool LoneBlackPixel(const AnalysisPage& runs, int x, int y);
// A lone white pixel, black on both sides in its row and in its column: a
// speck a scanner's noise leaves inside a solid shape.
bool LoneWhitePixel(const AnalysisPage& runs, int x, int y);

}  // namespace lyr
