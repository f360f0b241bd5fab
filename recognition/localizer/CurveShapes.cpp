// The tie and slur test of one run: where it lies (in the staff, outside),
// the thick-stroke test, the traced ends, depth, span and thickness, the
// candidate built from them, and the shape checks it has to pass.

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// Black pixels over the area of a rectangle (right and bottom exclusive); 1 when it is empty.
double RectFill(const AnalysisPage& runs, int left, int top, int right, int bottom) {
    // The 1 for an empty area makes a missing extension count as solid in ExtensionFill.
    if (right <= left || bottom <= top) return 1.0;
    long black = 0;
    for (int x = left; x < right; ++x) black += ColumnBlackIn(runs, x, top, bottom);
    return static_cast<double>(black) / (static_cast<double>(right - left) * (bottom - top));
}

int ExtensionLeft(const CCurveCandidate& c) { return std::max(0, c.m_rcBox.left - c.m_ptStart.x); }
int ExtensionRight(const CCurveCandidate& c) { return std::max(0, c.m_ptEnd.x - c.m_rcBox.right); }

}  // namespace

// Refuses a run when over 40 percent of its columns are thick, as under a beam or a note head.
// With T() at 6 a column is thick from 5 pixels, and 21 such columns out of 50 are too many.
bool CCurveFinder::ColumnTest(int x1, int y, int x2) const {
    const int length = x2 - x1;
    if (length <= 0) return false;
    const int thick = static_cast<int>(0.8 * T());
    double sum = 0.0;
    for (int x = x1; x < x2; ++x) {
        const PixelRun column = ColumnRunAt(Runs(), x, y);
        if (column.white || column.Length() <= thick) continue;
        sum += 1.0 / length;
        if (sum > 0.4) return false;
    }
    return true;
}

// The stroke's edge on the side the ends bend to: top pixel for a cup, bottom pixel for an arch.
// -1 marks a column that is white or too thick to measure.
int CCurveFinder::FarEdge(int x, int y, Shape shape) const {
    const PixelRun column = ColumnRunAt(Runs(), x, y);
    if (column.white || column.Length() >= T()) return -1;
    return shape == Shape::Cup ? column.start : column.end - 1;
}

// A cup above the current staff goes to the staff above, an arch below it to the staff below,
// clamped to the first and last staff.
void CCurveFinder::AssignStaff(CCurveCandidate& c, bool inStaff) const {
    c.m_nStaff = m_nStaff;
    if (inStaff) return;
    const int x1 = c.m_rcBox.left;
    if (c.m_bCup && c.m_rcBox.top < Top(x1))
        c.m_nStaff = std::max(m_nStaff - 1, 0);
    else if (!c.m_bCup && c.m_rcBox.bottom > Bottom(x1))
        c.m_nStaff = std::min(m_nStaff + 1, std::max(m_nStaffCount - 1, 0));
}

bool CCurveFinder::TestCurve(int x1, int y, int x2, bool downward) {
    if (InCompleteBracket(RECT{x1, y, x2, y + 1})) return false;
    const Shape shape = downward ? Shape::Arch : Shape::Cup;
    const int xm = (x1 + x2) / 2;
    if (Top(xm) <= y && y <= Bottom(xm)) {
        RECT probe{x1, y, x2, y};
        if (m_localizer.SnapToClef(probe)) return false;
        return TestShape(x1, y, x2, shape, true);
    }
    if (!ColumnTest(x1, y, x2)) return false;
    return TestShape(x1, y, x2, shape, false);
}

// False does not mean that nothing changed: MergeConflicts, JoinCutCurve or BracketFromCurve may
// have taken the curve over. The merge comes before the shape checks, so those judge only curves
// that stay separate.
bool CCurveFinder::TestShape(int x1, int y, int x2, Shape shape, bool inStaff) {
    if (!ColumnTest(x1, y, x2)) return false;
    POINT start{}, end{};
    if (!TraceEnd(x1, y, -1, shape, inStaff, start) || !TraceEnd(x2 - 1, y, 1, shape, inStaff, end)) return false;
    // A trace can finish inside the run, for instance after crossing an obstacle; the clamp keeps
    // the ends from falling short of it.
    start.x = std::min(start.x, x1);
    end.x = std::max(end.x, x2 - 1);
    const int t = T();
    const int dyStart = std::abs(y - start.y);
    const int dyEnd = std::abs(y - end.y);
    // At least one end must leave the row: with T() at 6, by 4 pixels or more.
    if (std::max(dyStart, dyEnd) < 0.6 * t) return false;
    const int span = end.x - start.x;
    if (span > Rows().m_page.width / 2 && std::min(dyStart, dyEnd) < t) return false;
    // This is the length gained on both sides together. A run from 100 to 140 with ends at 90 and
    // 150 has span 60, and 100 + 60 - 139 gives 21, that is 10 on the left and 11 on the right.
    if (x1 + span - (x2 - 1) < m_nMinExtension) return false;

    // The first measurable column from either side sets the box's thickness, the farther edge
    // winning. If none can be measured, edge stays y and the box has no height.
    int edge = y;
    for (int x = x1; x < x2; ++x) {
        const int far = FarEdge(x, y, shape);
        if (far < 0) continue;
        edge = shape == Shape::Cup ? std::min(edge, far) : std::max(edge, far);
        break;
    }
    for (int x = x2 - 1; x >= x1; --x) {
        const int far = FarEdge(x, y, shape);
        if (far < 0) continue;
        edge = shape == Shape::Cup ? std::min(edge, far) : std::max(edge, far);
        break;
    }

    CCurveCandidate c;
    c.m_bCup = shape == Shape::Cup ? 1 : 0;
    c.m_rcBox = c.m_bCup ? RECT{x1, edge, x2, y} : RECT{x1, y, x2, edge};
    // Provisional, from the level of the ends alone; Write decides again from the notes.
    c.m_nKind = std::abs(start.y - end.y) < t ? tool::kTie : tool::kLegato;
    c.m_ptStart = start;
    c.m_ptEnd = end;
    c.RecomputeCurveBox();
    AssignStaff(c, inStaff);
    if (MergeConflicts(c)) return false;
    if (inStaff) {
        if (JoinCutCurve(c) || !InStaffShapeOk(c, y)) return false;
    } else if (!OutsideShapeOk(c) || !DensityOk(c)) {
        return false;
    } else if (RecognitionOption(kOptionTriplets) && BracketFromCurve(c)) {
        return false;
    }
    m_aCurves.push_back(std::make_unique<CCurveCandidate>(c));
    return true;
}

// A slanting stroke leaves much of its rectangle white, a solid bar fills it. With one side
// missing the mean is (1 + f) / 2, so the limit of 0.9 allows f up to 0.8.
double CCurveFinder::ExtensionFill(const CCurveCandidate& c) const {
    const RECT& b = c.m_rcBox;
    const double left =
        RectFill(Runs(), c.m_ptStart.x, std::min(c.m_ptStart.y, b.top), b.left, std::max(c.m_ptStart.y, b.bottom) + 1);
    const double right =
        RectFill(Runs(), b.right, std::min(c.m_ptEnd.y, b.top), c.m_ptEnd.x, std::max(c.m_ptEnd.y, b.bottom) + 1);
    return (left + right) / 2.0;
}

bool CCurveFinder::InStaffShapeOk(const CCurveCandidate& c, int y) const {
    const int w = W();
    const RECT& curve = c.m_rcCurve;
    const RECT& box = c.m_rcBox;
    if (curve.right - curve.left > 10 * w && curve.bottom - curve.top <= 1.2 * T()) return false;
    const int depth = std::max(std::abs(y - c.m_ptStart.y), std::abs(y - c.m_ptEnd.y));
    // Ends far apart must lie at least two box heights off the row, or the shape is too flat for a
    // curve.
    if (PointDistance(c.m_ptStart, c.m_ptEnd) > 10.0 * w && depth < 2 * (box.bottom - box.top)) return false;
    if (ExtensionLeft(c) + ExtensionRight(c) >= box.right - box.left) return true;
    return ExtensionFill(c) <= 0.9;
}

bool CCurveFinder::OutsideShapeOk(const CCurveCandidate& c) const {
    const int w = W();
    const int t = T();
    const RECT& curve = c.m_rcCurve;
    const RECT& box = c.m_rcBox;
    if (curve.right - curve.left > 10 * w && curve.bottom - curve.top <= 1.2 * t) return false;
    const int left = ExtensionLeft(c);
    const int right = ExtensionRight(c);
    const auto rise = [&box](const POINT& p) { return std::min(std::abs(p.y - box.top), std::abs(p.y - box.bottom)); };
    // An extension on one side only must climb steeply, more so when short. With W() at 20, a rise
    // of 9 over 15 pixels (0.6) is refused, while 15 over 25 (also 0.6) passes.
    if ((left > 0) != (right > 0)) {
        const int length = left > 0 ? left : right;
        const double slope = static_cast<double>(rise(left > 0 ? c.m_ptStart : c.m_ptEnd)) / length;
        if (slope < 0.4 || (length < w && slope < 0.75)) return false;
    }
    if ((left > 2 * w && rise(c.m_ptStart) < t) || (right > 2 * w && rise(c.m_ptEnd) < t)) return false;
    if (box.right - box.left > 3 * w && left + right < w) return false;
    RECT probe = box;
    if (m_localizer.SnapToSymbolZone(probe)) return false;
    if (left + right >= box.right - box.left) return true;
    return ExtensionFill(c) <= 0.9;
}

bool CCurveFinder::DensityOk(const CCurveCandidate& c) const {
    const int w = W();
    const RECT& box = c.m_rcBox;
    // Curves long enough, or extended on both sides, skip the count; only short, one-sided shapes
    // are measured.
    if ((c.m_ptEnd.x >= box.left + 2 * w && c.m_ptStart.x <= box.right - 2 * w) ||
        (ExtensionLeft(c) > 2 && ExtensionRight(c) > 2))
        return true;
    const int width = box.right - box.left;
    if (width <= 0) return true;
    const int t = T();
    const int thick = static_cast<int>(0.8 * t);
    const int row = c.m_bCup ? box.bottom : box.top;
    double sum = 0.0;
    for (int x = box.left; x < box.right; ++x) {
        const PixelRun column = ColumnRunAt(Runs(), x, row);
        if (column.white || column.Length() <= thick) continue;
        // Very long columns weigh five times. With a width of 40 and T() at 5, columns over 10
        // pixels add 0.125 each, so the fourth one refuses the curve.
        sum += (column.Length() > 2 * t ? 5.0 : 1.0) / width;
        if (sum > 0.4) return false;
    }
    return true;
}

}  // namespace lyr
