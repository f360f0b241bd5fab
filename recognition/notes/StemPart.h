#pragma once
// A straight beam segment: traced beside a stem end (the stem's two parts),
// and the segment of a beam group. Its two end points lie on the traced outer
// edge of the beam; the first is the stem-side end of a freshly traced piece,
// so a piece traced leftward has m_x2 < m_x1 until it is normalised. The beam
// body lies between the edge and edge + m_nThick: below for a positive
// thickness (traced from a stem's top end), above for a negative one.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

struct AnalysisPage;
class CStaveParams;

struct CLocStemPart {
    int m_bFound = 0;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
    int m_nThick = 0;  // one beam, signed as above
    int m_nBeams = 0;  // stacked beams, 1 to 4
    double m_dGradient = 0.0;
    double m_dOffset = 0.0;  // y at x = 0 of the fitted line

    void Reset() { *this = CLocStemPart{}; }

    // Traces one piece from (x, y): rightward when x < xToward, else leftward;
    // the body below the start when y < yToward, else above. 1 when a beam at
    // least a third of the staff height long was found.
    int Trace(int x, int y, int xToward, int yToward, CStaveParams& params);
    // The beam count and one beam's thickness (positive) measured down the
    // traced columns; may shorten `count`. 0 when no count is settled.
    int MeasureBeams(int x, int dx, int& count, const std::uint16_t* ys, const CStaveParams& params);
    // The edge's gradient and offset from windows of five columns; may cut
    // columns off the end that leave the line. Pieces of 16 columns or fewer
    // keep the slope they had. Always 1.
    int FitEdgeLine(int x, int dx, int& count, const std::uint16_t* ys, const CStaveParams& params);

    // y of the segment's line at x, from the first end point.
    int YAt(int x) const;
    // The gradient from the end points, when they differ in x.
    void UpdateSlope();
    // New end x; a y whose x changes follows the line from the old first end.
    void ClipTo(int xa, int xb);
    // End points left to right, the thickness made positive by moving both y
    // up by it (not past the page top). Answers the thickness.
    int Normalize();
    // The piece of a stem end from the pieces traced left and right of it.
    int MergeEnds(const CLocStemPart& left, const CLocStemPart& right);
    // Gradient and offset weighted by the two segments' lengths.
    void BlendSlope(const CLocStemPart& other);
    // Merges `other` into this segment when the two lie on one line and
    // overlap or meet over a filled gap, within `tolerance` pixels; 1 then.
    int TryMerge(const CLocStemPart& other, int tolerance, const CStaveParams& params);
    // A part of two or more beams whose stack height fits one beam more or
    // less against the staff's thickness estimate is recounted.
    void ReestimateBeams(const CStaveParams& params);
    // True when the box (right and bottom exclusive) is narrower or lower than
    // 3 pixels or at least five eighths black; `buffer` takes its row profile.
    static bool IsFilledBox(const AnalysisPage& runs, const RECT& box, std::uint16_t* buffer);
};

// Follows a beam's outer edge from (x, y) column by column in direction dx,
// the body below (downward) or above; appends one y per column to `ys`.
void TraceBeamEdge(int x, int y, int dx, bool downward, int& count, std::uint16_t* ys, const CStaveParams& params);
// Least squares over n values at x0, x0 + step, …; slope and intercept 0
// when the points do not settle a line.
void FitLine(int x0, int step, int n, const std::uint16_t* ys, double& slope, double& intercept);
// py + rnd((x - px) × slope).
int LineYAt(int x, int px, int py, double slope);
// |a − b| < 0.9.
bool SlopesAgree(double a, double b);
// At least a third of the staff height.
bool IsLongEnough(int length, const CStaveParams& params);
// |q.y + rnd((p.x − q.x) × slope) − p.y|: how far p lies from the line
// through q.
int VerticalGap(int px, int py, int qx, int qy, double slope);

}  // namespace lyr
