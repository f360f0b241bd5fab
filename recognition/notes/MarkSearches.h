#pragma once
// Column and row searches the chord-mark tracers steer by: the column whose
// black run reaches deepest below (or above) a row, the row whose black run
// reaches farthest right (or left) of a column. Ranges are inclusive; runs
// as long as `limit` or longer count as nothing.

namespace lyr {

struct AnalysisPage;

// Mode -1: the first column of greatest depth; +1: the last (ties replace);
// 0: outward from the middle column up to (x1 - x0)/2 - 1 away, ties to the
// middle and then to the left. x0 when nothing black reaches past y.
int ColumnOfDeepestBelow(const AnalysisPage& runs, int x0, int x1, int y, int mode, int limit);
int ColumnOfDeepestAbove(const AnalysisPage& runs, int x0, int x1, int y, int mode, int limit);
// Mode 0: the first row of greatest reach; 1: the last.
int RowOfFarthestRight(const AnalysisPage& runs, int x, int y0, int y1, int mode, int limit);
int RowOfFarthestLeft(const AnalysisPage& runs, int x, int y0, int y1, int mode, int limit);

}  // namespace lyr
