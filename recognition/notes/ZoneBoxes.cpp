/*
 * Splits a zone of the page into boxes around single symbols and edits the zones and sorted
 * rectangle lists that go with them. CollectZoneBoxes drives the search: NextSymbolBand takes one
 * band of black rows from the top of the zone and moves the zone's top down, and IsOnlyStaffLines
 * then filters the box. All profiles go through one caller-supplied buffer, so each new profile
 * destroys the one before it. The remaining functions join listed boxes or cut zones around them.
 */
#include "recognition/notes/ZoneBoxes.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/blocks/PageScale.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

constexpr int kCollectRounds = 100;

struct RowBand {
    int top = 0;     // first black row, page coordinates
    int bottom = 0;  // one past the last
};

// The bands of black rows of a row profile of `box`, top first.
int RowBands(const CShortRect& box, const std::int16_t* rows, RowBand* bands, int capacity) {
    // The search stops when `capacity` bands are stored, and lower bands go unreported;
    // NextSymbolBand uses this with capacity 1 to get just the topmost band.
    int n = 0;
    const int height = box.bottom - box.top;
    for (int r = 0; r < height && n < capacity;) {
        if (rows[r] <= 0) {
            ++r;
            continue;
        }
        const int start = r;
        while (r < height && rows[r] > 0) ++r;
        bands[n++] = {box.top + start, box.top + r};
    }
    return n;
}

bool BandOnStaffLine(const RowBand& band, const StaveSample& lines) {
    // The band is stretched by half its height both ways before the test: rows 100 to 103 (bottom
    // 104) accept a line at y 98 to 105.
    const int half = (band.bottom - band.top) / 2;
    for (const int y : lines.m_aY)
        if (y >= band.top - half && y < band.bottom + half) return true;
    return false;
}

}  // namespace

bool IsOnlyStaffLines(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer,
                      const PageStaveEntry& stave) {
    const int u = SnapDistance();
    const int d = stave.m_nSpacing;
    int mean = 0;
    // The maximum must be kept here, because the row profile below overwrites both the buffer and
    // `mean`, and the last test still needs it.
    const int columnMax = ZoneColumnProfile(runs, box, buffer, mean);
    if (columnMax < 2 * u && mean <= u) return true;

    ZoneRowProfile(runs, box, buffer, mean);
    constexpr int kBands = 64;
    RowBand bands[kBands];
    const int n = RowBands(box, ListWords(buffer), bands, kBands);
    if (n == 0) return true;
    StaveSample lines;
    // The staff lines are taken at the middle column of the box, since their height can change
    // across the page.
    lines.m_nX = (box.left + box.right) / 2;
    StaveLinesAtX(lines, stave);
    const bool allLines = std::all_of(bands, bands + n, [&](const RowBand& b) {
        return b.bottom - b.top <= 2 * u && BandOnStaffLine(b, lines);
    });
    if (allLines) return true;
    // With d 20, a lowest band of 19 rows and no column with more than 19 black pixels still
    // counts as staff lines.
    return bands[n - 1].bottom - bands[n - 1].top < d && columnMax < d;
}

// The answer 0 means no box this time, not the end of the zone: thin and refused bands give it
// too. Callers must watch zone.top to see whether anything is left.
int NextSymbolBand(const AnalysisPage& runs, bool widen, CShortRect& zone, CShortRect& box, std::uint16_t* buffer,
                   const PageStaveEntry& stave) {
    const int u = SnapDistance();
    const int d = stave.m_nSpacing;
    if (IsRectEmpty16(&zone)) return 0;
    const int zoneTop = zone.top;
    int mean = 0;
    ZoneRowProfile(runs, zone, buffer, mean);
    RowBand band;
    if (RowBands(zone, ListWords(buffer), &band, 1) == 0) {
        // Leaves the zone empty, which ends a caller's loop.
        zone.top = zone.bottom;
        return 0;
    }
    if (band.bottom - band.top <= 2 * u) {
        zone.top = static_cast<std::int16_t>(band.bottom);
        return 0;
    }
    // The band's black columns.
    CShortRect rows{};
    // Only the rows of this band are profiled, so ink lower in the zone cannot widen the box.
    rows.Set(zone.left, band.top, zone.right, band.bottom);
    ZoneColumnProfile(runs, rows, buffer, mean);
    const std::int16_t* columns = ListWords(buffer);
    int first = 0, last = zone.right - zone.left - 1;
    while (first < last && columns[first] <= 0) ++first;
    while (last > first && columns[last] <= 0) --last;
    const int lift = widen ? d / 2 : 0;
    box.Set(zone.left + first, band.top - lift, zone.left + last + 1, band.bottom + lift);

    // Sideways while ink still touches an edge column.
    for (int round = 0; round < 5; ++round) {
        // At most five rounds, each adding u/2 on the sides with ink: with u 4 a side moves at
        // most 10 pixels. The box may grow past the sides of the zone.
        ZoneColumnProfile(runs, box, buffer, mean);
        const std::int16_t* p = ListWords(buffer);
        const int width = box.right - box.left;
        const bool leftInk = width > 0 && p[0] > 0;
        const bool rightInk = width > 0 && p[width - 1] > 0;
        if (!leftInk && !rightInk) break;
        box.Set(box.left - (leftInk ? u / 2 : 0), box.top, box.right + (rightInk ? u / 2 : 0), box.bottom);
    }
    // Down to the rows that hold enough ink.
    ZoneRowProfile(runs, box, buffer, mean);
    const std::int16_t* p = ListWords(buffer);
    // Rows are trimmed from the two ends only; weak rows between strong ones stay. With u 4 and
    // m_nPlainColumnBlack 40 a row needs 5 black pixels.
    const int enough = std::max(u / 2, stave.m_nPlainColumnBlack / 8);
    int top = 0, bottom = box.bottom - box.top;
    while (top < bottom && p[top] < enough) ++top;
    while (bottom > top && p[bottom - 1] < enough) --bottom;
    box.Set(box.left, box.top + top, box.right, box.top + bottom);
    // This comes before the refusals below, so a refused band is consumed as well. Trimming can
    // leave box.bottom above the band's end, hence the maximum; the lift can push it past the
    // zone, hence the minimum.
    zone.top = std::min(zone.bottom, std::max<std::int16_t>(box.bottom, static_cast<std::int16_t>(band.bottom)));

    StaveSample lines;
    lines.m_nX = (box.left + box.right) / 2;
    StaveLinesAtX(lines, stave);
    // No row held enough ink, so the trimming met in the middle and left an empty box.
    if (box.top >= box.bottom) return 0;
    // Measured from the zone's top as it was on entry. Both conditions must hold, so a distant box
    // that starts within the staff is still taken.
    if (box.top - zoneTop > 2 * d && box.top > lines.m_aY[4]) return 0;
    return 1;
}

int MergeNeighbourRects(std::uint16_t* list, std::uint16_t* exclusion, const CShortRect& stop, int reach) {
    int joins = 0;
    const int n = ListEntries(list);
    for (int i = 0; i < n; ++i) {
        CShortRect& a = ListRect(list, i);
        if (IsRectEmpty16(&a) || a.left > stop.right) continue;
        for (int j = i + 1; j < n; ++j) {
            CShortRect& b = ListRect(list, j);
            if (IsRectEmpty16(&b)) continue;
            // Leaving the loop here relies on the list being sorted by left edge: later rectangles
            // start no nearer. After a join a.right has grown, so a chain of close boxes can merge
            // into one.
            if (b.left > stop.right || b.left - a.right > reach) break;
            const bool overlaps = std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
            // With reach 20 the limit is 5, so b may start up to 4 rows below a; a start above a
            // always passes this part.
            if (!overlaps || b.top - a.top >= (reach + 2) / 4) continue;
            if (RectHitsList(a, exclusion) || RectHitsList(b, exclusion)) continue;
            UnionRect16(&a, &a, &b);
            // Joined entries are only emptied here and skipped by both loops; removing them at
            // once would shift the indices still in use.
            b.Set(0, 0, 0, 0);
            ++joins;
        }
    }
    if (joins) CompactSortedRects(list);
    return joins;
}

int StepOverStaffLine(const std::int16_t* profile, int rows, int at, int width) {
    // For width 10 the threshold is 6: rows of 6, 10, 7 and 3 move the cursor by three, while 6,
    // 7, 3 leave it at `at`.
    const int most = 2 * width / 3;
    int r = at;
    bool full = false;
    while (r < rows && profile[r] >= most) {
        full = full || profile[r] >= width;
        ++r;
    }
    return full ? r : at;
}

int CutZoneAroundBoxes(CShortRect& zone, int reach, const std::uint16_t* boxes, std::uint16_t* cutOff,
                       int cutOffCapacity) {
    const int margin = reach / 8;
    for (int i = 0; i < ListEntries(boxes) && !IsRectEmpty16(&zone); ++i) {
        const CShortRect& b = ListRect(boxes, i);
        // Tested against the zone as already cut by earlier boxes, so the order of the list can
        // change the result.
        const bool inside = b.left >= zone.left && b.right <= zone.right && b.top >= zone.top &&
                            b.bottom <= zone.bottom && !IsRectEmpty16(&b);
        if (!inside) continue;
        if ((b.top + b.bottom) / 2 >= (zone.top + zone.bottom) / 2) {
            // Zone rows 0 to 100, a box at 60 to 70 and reach 16 give margin 2: the zone ends at
            // 58, and rows 58 to 100, box included, go to `cutOff`. A box in the upper half stores
            // nothing.
            const int end = std::max<int>(zone.top, b.top - margin);
            CShortRect rest{};
            rest.Set(zone.left, end, zone.right, zone.bottom);
            if (!IsRectEmpty16(&rest)) InsertSortedRect(rest, cutOff, cutOffCapacity);
            zone.bottom = static_cast<std::int16_t>(end);
        } else {
            zone.top = static_cast<std::int16_t>(std::min<int>(zone.bottom, b.bottom + margin));
        }
    }
    return !IsRectEmpty16(&zone);
}

int ClipZoneAtBox(CShortRect& zone, const std::uint16_t* boxes) {
    for (int i = 0; i < ListEntries(boxes); ++i) {
        const CShortRect& b = ListRect(boxes, i);
        CShortRect meet{};
        if (!IntersectRect16(&meet, &zone, &b)) continue;
        // A box that also reaches the zone's bottom leaves the zone empty, and the answer is still
        // 1.
        if (b.top <= zone.top) zone.top = static_cast<std::int16_t>(std::min(b.bottom, zone.bottom));
        else zone.bottom = b.top;
        // Just one box is handled per call, the first in list order, not the nearest.
        return 1;
    }
    return 0;
}

// The zone is passed by value, so the caller's zone keeps its top while this copy is used up.
int CollectZoneBoxes(const AnalysisPage& runs, CShortRect zone, std::uint16_t* list, int capacityWords,
                     std::uint16_t* buffer, const PageStaveEntry& stave) {
    const int u = SnapDistance();
    int added = 0;
    for (int round = 0; round < kCollectRounds && !IsRectEmpty16(&zone); ++round) {
        CShortRect box{};
        const int top = zone.top;
        const int found = NextSymbolBand(runs, false, zone, box, buffer, stave);
        // The height test comes first and spares two profiles for flat boxes; with u 4 a box needs
        // at least 7 rows.
        if (found && 2 * (box.bottom - box.top) > 3 * u && !IsOnlyStaffLines(runs, box, buffer, stave))
            added += InsertSortedRect(box, list, capacityWords);
        if (zone.top <= top) break;  // nothing more was taken
    }
    return added;
}

void SetRectsTopAndAdd(std::uint16_t* list, int capacityWords, int top, const std::uint16_t* other, int bottom) {
    // The tops are set before the insertion, so rectangles coming from `other` keep their own top.
    for (int i = 0; i < ListEntries(list); ++i) ListRect(list, i).top = static_cast<std::int16_t>(top);
    for (int i = 0; i < ListEntries(other); ++i) {
        CShortRect r = ListRect(other, i);
        r.bottom = static_cast<std::int16_t>(bottom);
        InsertSortedRect(r, list, capacityWords);
    }
}

bool AcceptAnyBox(const CShortRect&) { return true; }

}  // namespace lyr
