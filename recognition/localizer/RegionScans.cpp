// The tile scans for hairpins and ties: bands of dark rows per tile, lines
// traced through them and fitted, a wedge classified and written.

#include "recognition/localizer/RegionScans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/ProfileBands.h"
#include "recognition/notes/RunLookup.h"
#include "store/blocks/PageScale.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/MarksAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

// Answers the count afterwards. It stays the same for a duplicate and for a full list, which drops
// the new box without notice.
int BoxListAdd(BoxList& list, const CShortRect& box) {
    for (int i = 0; i < list.m_nCount; ++i)
        if (list.m_aBoxes[i] == box) return list.m_nCount;
    if (list.m_nCount < kBoxListSize) list.m_aBoxes[list.m_nCount++] = box;
    return list.m_nCount;
}

void BoxListClear(BoxList& list) { list.m_nCount = 0; }

// Touching edges count: a box ending at x = 50 meets one starting at 50.
bool BoxListMeets(const BoxList& list, const CShortRect& box) {
    for (int i = 0; i < list.m_nCount; ++i) {
        const CShortRect& b = list.m_aBoxes[i];
        if (b.left <= box.right && box.left <= b.right && b.top <= box.bottom && box.top <= b.bottom) return true;
    }
    return false;
}

// One listed box must contain the whole box; two that cover it only together do not count.
bool BoxListHolds(const BoxList& list, const CShortRect& box) {
    for (int i = 0; i < list.m_nCount; ++i) {
        const CShortRect& b = list.m_aBoxes[i];
        if (b.left <= box.left && box.right <= b.right && b.top <= box.top && box.bottom <= b.bottom) return true;
    }
    return false;
}

int FittedLine::YAt(int x) const { return static_cast<int>(std::lround(m_fSlope * static_cast<float>(x) + m_fIntercept)); }

// Measured between the fitted line's rounded end points, not along the traced pixels.
double FittedLine::Length() const {
    const double dx = m_nX2 - m_nX1;
    const double dy = YAt(m_nX2) - YAt(m_nX1);
    return std::sqrt(dx * dx + dy * dy);
}

namespace {

CShortRect ShortBox(const RECT& r) {
    return CShortRect{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                      static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)};
}

// Follows a dark line from column x to the right, then from x - 1 to the left, and fits a straight
// line to the centres of its column runs by least squares. Each column is probed at the centre row
// of the one before, so a line that shifts further than its own thickness between two columns is
// lost.
bool TraceLine(const AnalysisPage& runs, int x, int y, const RECT& region, int tallest, int bridge, FittedLine& line) {
    std::vector<POINT> points;
    for (const int step : {1, -1}) {
        // The leftward pass starts again from the seed row, not from where the rightward one
        // ended.
        int cy = y;
        for (int cx = step > 0 ? x : x - 1; cx >= region.left && cx < region.right;) {
            PixelRun column = ColumnRunAt(runs, cx, cy);
            if (column.white) {
                // A small gap in the line is jumped when allowed.
                int jumped = 0;
                // The gap is crossed on the row last followed. With a bridge of 2, two white
                // columns are jumped and a third ends this direction; with 0 the first white
                // column does.
                while (column.white && jumped < bridge) {
                    cx += step, ++jumped;
                    if (cx < region.left || cx >= region.right) break;
                    column = ColumnRunAt(runs, cx, cy);
                }
                if (column.white || cx < region.left || cx >= region.right) break;
            }
            // A run too tall for the line, such as a vertical stroke crossing it, ends this
            // direction.
            if (column.Length() > tallest) break;
            // A run's end is exclusive: rows 10 to 12 have start 10 and end 13, which gives the
            // centre 11.
            cy = (column.start + column.end - 1) / 2;
            if (cy < region.top || cy >= region.bottom) break;
            points.push_back(POINT{cx, cy});
            cx += step;
        }
    }
    // One point fixes no slope. Each point comes from a column of its own, so two are enough for
    // the fit.
    if (points.size() < 2) return false;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    // The extents come from the traced points, so YAt at an end column can differ from m_nTop and
    // m_nBottom.
    line.m_nX1 = line.m_nX2 = points[0].x;
    line.m_nTop = line.m_nBottom = points[0].y;
    for (const POINT& p : points) {
        sx += p.x, sy += p.y, sxx += static_cast<double>(p.x) * p.x, sxy += static_cast<double>(p.x) * p.y;
        line.m_nX1 = std::min<int>(line.m_nX1, p.x), line.m_nX2 = std::max<int>(line.m_nX2, p.x);
        line.m_nTop = std::min<int>(line.m_nTop, p.y), line.m_nBottom = std::max<int>(line.m_nBottom, p.y);
    }
    const double n = static_cast<double>(points.size());
    const double denominator = n * sxx - sx * sx;
    if (denominator == 0.0) return false;
    line.m_fSlope = static_cast<float>((n * sxy - sx * sy) / denominator);
    line.m_fIntercept = static_cast<float>((sy - line.m_fSlope * sx) / n);
    line.m_nPoints = static_cast<int>(points.size());
    return true;
}

}  // namespace

bool TraceAndFitLine(const AnalysisPage& runs, int x, int y, const RECT& region, int tallest, FittedLine& line) {
    return TraceLine(runs, x, y, region, tallest, 0, line);
}

bool TraceAndFitLineBridging(const AnalysisPage& runs, int x, int y, const RECT& region, int tallest, int bridge,
                             FittedLine& line) {
    return TraceLine(runs, x, y, region, tallest, bridge, line);
}

// Answers 1 for a wedge opening to the right, 2 for one opening to the left and 0 for none.
// `above` says that b is the upper line.
int ClassifyWedge(const FittedLine& a, const FittedLine& b, int tolerance, bool above) {
    const FittedLine& upper = above ? b : a;
    const FittedLine& lower = above ? a : b;
    // The lines' row ranges must share at least one row: 100 to 110 and 110 to 120 pass, 100 to
    // 110 and 111 to 120 do not.
    if (upper.m_nTop > lower.m_nBottom || lower.m_nTop > upper.m_nBottom) return 0;
    constexpr float kSteepest = 0.7002f;
    for (const FittedLine* l : {&a, &b})
        if (l->m_fSlope < -kSteepest || l->m_fSlope > kSteepest) return 0;
    // One line must rise and the other fall; a level line makes no wedge.
    if ((a.m_fSlope < 0) == (b.m_fSlope < 0) || a.m_fSlope == 0.0f || b.m_fSlope == 0.0f) return 0;
    // Opening to the right: the upper line rises (its slope negative, y down).
    const bool crescendo = upper.m_fSlope < 0;
    // The tip lies at the left ends of a crescendo and at the right ends otherwise. Tips at (100,
    // 50) and (103, 54) are 5 apart, so a tolerance of 5 still accepts them.
    const int ax = crescendo ? a.m_nX1 : a.m_nX2;
    const int bx = crescendo ? b.m_nX1 : b.m_nX2;
    const double distance = std::hypot(ax - bx, a.YAt(ax) - b.YAt(bx));
    if (distance > tolerance) return 0;
    return crescendo ? 1 : 2;
}

// Answers the kind ClassifyWedge gives and sets `wedge` to the box around both lines; on 0 `wedge`
// is left as it was. The first line is seeded inside the tile, but both are followed through the
// whole region, so a wedge may reach beyond the tile.
int FitWedge(const AnalysisPage& runs, const RECT& tile, const RECT& region, int bandTop, int bandBottom, int row,
             RECT& wedge) {
    const int u = std::max<int>(SnapDistance(), 1);
    // The longest run of the row inside the tile seeds the first line.
    PixelRun longest{};
    for (int x = tile.left; x < tile.right;) {
        const PixelRun run = RowRunAt(runs, x, row);
        // A run that does not lead past x would keep the loop in place, so it ends the scan.
        if (run.end <= x) break;
        if (!run.white && std::min<int>(run.end, tile.right) - std::max<int>(run.start, tile.left) > longest.Length())
            longest = PixelRun{std::max<int>(run.start, tile.left), std::min<int>(run.end, tile.right), false};
        x = run.end;
    }
    if (longest.Length() <= 0) return 0;
    const int tallest = std::max(4 * u, 3);
    FittedLine first;
    if (!TraceAndFitLineBridging(runs, (longest.start + longest.end) / 2, row, region, tallest, u, first)) return 0;
    // A trace higher than it is wide is no side of a hairpin.
    if (first.m_nBottom - first.m_nTop > first.m_nX2 - first.m_nX1) return 0;
    const int reach = std::max(2 * (bandBottom - bandTop + 1), (region.bottom - region.top) / 4);
    const int tolerance = std::max(u, (region.right - region.left) / 16) + static_cast<int>(first.Length() / 8);
    // The second line below the first, else above it, along the columns of the first.
    for (const int side : {1, -1}) {
        // The middle is tried first, then the quarter points: a first line from 100 to 180 is
        // probed at 140, 120 and 160.
        for (const int x : {(first.m_nX1 + first.m_nX2) / 2, first.m_nX1 + (first.m_nX2 - first.m_nX1) / 4,
                            first.m_nX2 - (first.m_nX2 - first.m_nX1) / 4}) {
            const PixelRun own = ColumnRunAt(runs, x, first.YAt(x));
            // Starts just outside the first line's own run in this column, so that the search does
            // not find the same line again. Where the fitted line passes over white, it starts one
            // row off the line.
            int y = side > 0 ? (own.white ? first.YAt(x) + 1 : own.end) : (own.white ? first.YAt(x) - 1 : own.start - 1);
            const int limit = first.YAt(x) + side * reach;
            for (; side > 0 ? y <= limit : y >= limit; y += side) {
                if (y < region.top || y >= region.bottom) break;
                if (RowRunAt(runs, x, y).white) continue;
                FittedLine second;
                // Only the first black pixel met in a column is tried. When its trace or the
                // classification fails, the search goes on with the next column, not further along
                // this one.
                if (!TraceAndFitLineBridging(runs, x, y, region, tallest, u, second)) break;
                const int kind = ClassifyWedge(first, second, tolerance, side < 0);
                if (kind == 0) break;
                // The lines' extents are inclusive; adding 1 makes the right and bottom edges
                // exclusive.
                wedge = RECT{std::min(first.m_nX1, second.m_nX1), std::min(first.m_nTop, second.m_nTop),
                             std::max(first.m_nX2, second.m_nX2) + 1, std::max(first.m_nBottom, second.m_nBottom) + 1};
                return kind;
            }
        }
    }
    return 0;
}

// Answers the lowest index among the lines within the tolerance, not the nearest line, or -1 when
// none is.
int LineIndexNear(const int (&lines)[5], int top, int bottom, int tolerance) {
    for (int i = 0; i < 5; ++i)
        if (lines[i] >= top - tolerance && lines[i] <= bottom + tolerance) return i;
    return -1;
}

namespace {

// The vertical distance from the box to the nearest chord of the page
// staff that its x range meets, at most `farthest` (also with no chord).
int ChordDistance(const RECT& box, ScoreData data, int row, int staff, int farthest) {
    // The seek moves the cursor row to the staff asked about and leaves it there, so the caller
    // has to select its own staff again.
    if (!SeekPageStaff(data, row, staff)) return farthest;
    const CShortRect origin = ReadRect16(EmfCurrentStaffBlock(data, row), layout::staff::kRect);
    const StaffStreamView view = EmfStaffStreamView(data, row);
    int nearest = farthest;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kVrte) continue;
        const CShortRect c = view.BoxAt(at);
        // Record boxes are relative to the staff's rectangle; its origin is added before they are
        // compared with the page box.
        if (c.right + origin.left < box.left || c.left + origin.left > box.right) continue;
        const int top = c.top + origin.top, bottom = c.bottom + origin.top;
        // Row ranges that overlap or touch give a distance of 0.
        const int gap = box.top > bottom ? box.top - bottom : top > box.bottom ? top - box.bottom : 0;
        nearest = std::min(nearest, gap);
    }
    return nearest;
}

}  // namespace

// Writes the hairpin on the given staff or the next one and answers 1, or 0 when it is left out.
// The box's middle point decides: between the outer staff lines it is refused, below them the next
// staff may take it, above them it stays unless the previous staff is nearer.
int WriteHairpin(const RECT& box, int direction, ScoreData data, const PageStaveTable& staves, int staff, int row) {
    const int count = std::min(staves.m_nStaves, kMaxPageStaves);
    if (staff < 0 || staff >= count) return 0;
    const int xm = (box.left + box.right) / 2;
    const int ym = (box.top + box.bottom) / 2;
    const auto linesAt = [&](int s) {
        StaveSample lines;
        lines.m_nX = xm;
        StaveLinesAtX(lines, staves.m_aEntries[s]);
        return lines;
    };
    const StaveSample own = linesAt(staff);
    if (ym >= own.m_aY[0] && ym <= own.m_aY[4]) return 0;
    int target = staff;
    if (ym > own.m_aY[4]) {
        if (staff + 1 < count) {
            // The chords under the wedge decide when they differ enough;
            // else the lines.
            const int u = std::max<int>(SnapDistance(), 1);
            const int ownChords = ChordDistance(box, data, row, staff, 64 * u);
            const int nextChords = ChordDistance(box, data, row, staff + 1, 64 * u);
            // With u = 2 the distances must differ by more than 32. Chords 60 away on this staff
            // and 20 on the next choose the next; 40 and 30 leave it to the nearer staff line. A
            // staff with no chord over or under the box counts as 128 away.
            if (std::abs(ownChords - nextChords) > 16 * u) {
                if (nextChords < ownChords) target = staff + 1;
            } else if (linesAt(staff + 1).m_aY[0] - ym < ym - own.m_aY[4]) {
                target = staff + 1;
            }
        }
    } else if (staff > 0 && ym - linesAt(staff - 1).m_aY[4] < own.m_aY[0] - ym) {
        // Nearer to the staff before, so it is written on neither staff here; at equal distances
        // it stays with this one.
        return 0;
    }
    int written = 0;
    if (SeekPageStaff(data, row, target)) {
        // The low 16 bits of the answer serve as the record's offset in the staff stream, and -1
        // means that nothing was inserted.
        const std::int32_t span = EmfInsertMark(data, ShortBox(box), kTypeDyna, direction, true, false, 0);
        if (span != -1) {
            // Read after the insertion, so that the origin and the stream belong to the block that
            // holds the new record.
            const CShortRect origin = ReadRect16(EmfCurrentStaffBlock(data, row), layout::staff::kRect);
            const auto stream = EmfCurrentStaffBlock(data, row).subspan(layout::staff::kStream);
            const CShortRect relative{static_cast<std::int16_t>(box.left - origin.left),
                                      static_cast<std::int16_t>(box.top - origin.top),
                                      static_cast<std::int16_t>(box.right - origin.left),
                                      static_cast<std::int16_t>(box.bottom - origin.top)};
            const int start = span & 0xFFFF;
            // When the record's first 16 bytes do not fit in the stream, its box is not rewritten,
            // yet the mark counts as written.
            if (static_cast<std::size_t>(start) + 16 <= stream.size())
                WriteRect16(stream.subspan(static_cast<std::size_t>(start)), rec::hdr::kBoxOffset, relative);
            written = 1;
        }
    }
    // Back to the staff being scanned, also when nothing was written.
    SeekPageStaff(data, row, staff);
    return written;
}

// Walks the box from left to right in a single row of tiles. Each tile's ink is counted per row,
// FindBand cuts the dark bands, and FitWedge tries each band for a wedge to write. `found` keeps
// out wedges already known and receives the new ones.
int ScanHairpinsInBox(const AnalysisPage& runs, const RECT& box, int tileWidth, int tileHeight, ScoreData data,
                      const PageStaveTable& staves, int row, BoxList& found) {
    // Clipped to the page, so that the run lookups stay within its columns and rows.
    RECT region{std::max<int>(box.left, 0), std::max<int>(box.top, 0),
                std::min<int>(box.right, runs.rowRuns.m_page.width),
                std::min<int>(box.bottom, runs.rowRuns.m_page.height)};
    if (tileWidth <= 0 || tileHeight <= 0 || region.right <= region.left || region.bottom <= region.top) return 0;
    int written = 0;
    for (int tx = region.left; tx < region.right;) {
        const RECT tile{tx, region.top, std::min<int>(tx + tileWidth, region.right),
                        std::min<int>(region.top + tileHeight, region.bottom)};
        int next = tile.right;
        // A tile lying wholly inside one box already found is passed over.
        if (!BoxListHolds(found, ShortBox(tile))) {
            const int rows = tile.bottom - tile.top;
            std::vector<std::int16_t> profile(static_cast<std::size_t>(rows));
            for (int y = tile.top; y < tile.bottom; ++y) {
                int black = 0;
                for (int x = tile.left; x < tile.right;) {
                    const PixelRun run = RowRunAt(runs, x, y);
                    if (run.end <= x) break;
                    if (!run.white) black += std::min<int>(run.end, tile.right) - std::max<int>(run.start, tile.left);
                    x = run.end;
                }
                profile[static_cast<std::size_t>(y - tile.top)] = static_cast<std::int16_t>(black);
            }
            // Three fifths of the tile's width, rounded: a tile 100 wide gives 302 / 5 = 60 black
            // pixels.
            const int threshold = (3 * (tile.right - tile.left) + 2) / 5;
            for (int r = 0; r < rows; ++r) {
                int start = r, end = r, peakRow = r;
                const int peak = FindBand(profile.data(), rows, threshold, start, end, peakRow);
                if (peak < 0) continue;
                // Goes on after the band whatever becomes of it, so that its remaining rows do not
                // seed it again.
                r = end;
                RECT wedge{};
                const int kind =
                    FitWedge(runs, tile, region, tile.top + start, tile.top + end, tile.top + peakRow, wedge);
                if (kind == 0 || BoxListMeets(found, ShortBox(wedge))) continue;
                // A wedge that was not written stays out of `found`, so a later tile or scan may
                // try it again.
                if (WriteHairpin(wedge, kind, data, staves, staves.m_nCurrent, row) == 0) continue;
                ++written;
                BoxListAdd(found, ShortBox(wedge));
                // Skips the tiles the wedge already covers: with a tile ending at 200 and a wedge
                // whose right edge is 260, the next tile starts at 259.
                next = std::max(next, static_cast<int>(wedge.right) - 1);
            }
        }
        tx = next;
    }
    return written;
}

// Scans the first and third zones and leaves the middle one alone. Each is a single tile of its
// full size, so the band threshold follows the zone's whole width. Negative coordinates become 0,
// and a zone left without width or height adds nothing.
int ScanHairpinZone(const AnalysisPage& runs, const CShortRect (&zones)[3], ScoreData data,
                    const PageStaveTable& staves, int row, BoxList& found) {
    int written = 0;
    for (const int i : {0, 2}) {
        const CShortRect& z = zones[i];
        const RECT box{std::max<int>(z.left, 0), std::max<int>(z.top, 0), std::max<int>(z.right, 0),
                       std::max<int>(z.bottom, 0)};
        written += ScanHairpinsInBox(runs, box, box.right - box.left, box.bottom - box.top, data, staves, row, found);
    }
    return written;
}

int ScanTiesInRegion(RecPageContext* /*page*/, const RlePageImage& image, const RECT& region, int /*tileWidth*/,
                     int /*tileHeight*/, int /*minimumArc*/, int /*bandHeight*/, BoxList& /*found*/,
                     BoxList& /*excluded*/, ScoreData /*data*/, const PageStaveTable& /*staves*/, int /*row*/) {
    return std::min<int>(region.right, image.m_page.width);
}

}  // namespace lyr
