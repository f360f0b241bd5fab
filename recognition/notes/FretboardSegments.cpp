// Finding the strings of chord diagrams: tall strokes above the staff, cut
// at the steep steps of the column profile, measured, and grouped into
// candidate grids by their spacing.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/LongestLine.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/FretboardDiagrams.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/ZoneProfiles.h"

namespace lyr {
namespace {

// A segment entry once measured: x, width, top, height.
struct StringSegment {
    int x = 0;
    int width = 0;
    int top = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return top + height; }
    int Centre() const { return x + width / 2; }
    // A measured segment may have height 0 and still count, since its width stays above 0; only
    // DropSegment's pair of zeros marks an entry as gone.
    bool Dropped() const { return width == 0 && height == 0; }
};

std::int16_t* SegmentWords(std::uint16_t* list, int i) { return ListWords(list) + kListHeaderWords + 4 * i; }
const std::int16_t* SegmentWords(const std::uint16_t* list, int i) {
    return reinterpret_cast<const std::int16_t*>(list) + kListHeaderWords + 4 * i;
}
StringSegment SegmentAt(const std::uint16_t* list, int i) {
    const std::int16_t* w = SegmentWords(list, i);
    return {w[0], w[1], w[2], w[3]};
}
void StoreSegment(std::uint16_t* list, int i, const StringSegment& s) {
    std::int16_t* w = SegmentWords(list, i);
    w[0] = static_cast<std::int16_t>(s.x);
    w[1] = static_cast<std::int16_t>(s.width);
    w[2] = static_cast<std::int16_t>(s.top);
    w[3] = static_cast<std::int16_t>(s.height);
}
// Unlike RemoveSegment this keeps the slot, so indexes held during the grouping walk stay valid.
// The entry also keeps its x and top, so readers have to test Dropped() first.
void DropSegment(std::uint16_t* list, int i) {
    std::int16_t* w = SegmentWords(list, i);
    w[1] = w[3] = 0;
}

// The next entry slides into slot i, so a caller walking the list must look at i again instead of
// advancing.
void RemoveSegment(std::uint16_t* list, int i) {
    const int n = ListEntries(list);
    for (int k = i; k + 1 < n; ++k) StoreSegment(list, k, SegmentAt(list, k + 1));
    list[0] = static_cast<std::uint16_t>(list[0] - 4);
}

// Room for one more entry, the list staying within its capacity.
bool InsertSegment(std::uint16_t* list, int i, int x, int width) {
    // A full list is left untouched and reported with false.
    if (list[0] + 4 > kShortListWords) return false;
    const int n = ListEntries(list);
    list[0] = static_cast<std::uint16_t>(list[0] + 4);
    // Moving from the back keeps an entry from being overwritten before it has been copied.
    for (int k = n; k > i; --k) StoreSegment(list, k, SegmentAt(list, k - 1));
    StoreSegment(list, i, {x, width, 0, 0});
    return true;
}

StaveSample LinesAtX(const PageStaveEntry& stave, int x) {
    StaveSample s;
    s.m_nX = x;
    StaveLinesAtX(s, stave);
    return s;
}

// The densest stretch of a part [start, start + width) of the profile.
void CutToDensest(const std::uint16_t* profile, int zoneLeft, int& start, int& width, int unit) {
    // There is no range check here, so the part must lie inside the columns the profile covers.
    const auto count = [&](int x) { return static_cast<int>(profile[x - zoneLeft]); };
    const int partStart = start, partEnd = start + width;
    int m = -1, cm = start, k = 0;
    for (int x = partStart; x < partEnd; ++x) {
        // m starts at -1, so the first column becomes the peak even when it is blank. k restarts
        // at each new peak and ends as the number of columns that reach the final one, adjacent or
        // not.
        if (count(x) > m) m = count(x), cm = x, k = 0;
        if (count(x) == m) ++k;
    }
    // An eighth of the peak, rounded: a peak of 20 tolerates 3 less, while a peak of 3 tolerates
    // nothing, and then the stretch begins at cm and is k wide.
    const int tolerance = (m + 4) / 8;
    int steps = 0, left = cm;
    if (tolerance > 0) {
        int x = cm;
        while (x + 1 < partEnd && m - count(x + 1) <= tolerance) ++x, ++steps;
        if (x + 1 < partEnd) ++steps;  // the first column that fails
        x = cm;
        while (x - 1 >= partStart && m - count(x - 1) <= tolerance) --x, ++steps;
        if (x - 1 >= partStart) --x, ++steps;
        left = x;
    }
    start = left;
    // Peak columns to the right of cm are counted in both k and steps, so the sum can overrun the
    // part and is capped at its end.
    width = std::min(k + steps, partEnd - start);
    // A stroke gets at least half a unit, and no less than 2 columns. Each pass adds a column on
    // the right and, while there is room, one on the left: with unit 6 a width of 1 becomes 3.
    while (width < std::max(2, (unit + 1) / 2)) {
        ++width;
        if (start > partStart) --start, ++width;
    }
}

}  // namespace

// The result borrows the buffers and the address of the context, so both must outlive it, and
// other use of buffers 0, 1, 4 and 5 in the meantime would overwrite its lists and profiles.
FretboardWork FretboardWorkFrom(TransferBuffers& buffers, const StaveContext& context) {
    return {buffers[0], buffers[4], buffers[5], buffers[1], &context};
}

// Rewrites the entries from `first` on in place: an entry without a steep rise goes, any other
// shrinks to the stroke found in it, and what lies to its right may follow as a new entry. Top and
// height are left at 0 for the caller to measure. `profile` must start at zone.left.
void SplitSegmentsAtEdges(int lineDistance, int first, const CShortRect& zone, std::uint16_t* segments,
                          const std::uint16_t* profile) {
    // The least change over two columns that counts as a stroke's edge: a line distance of 15
    // gives 10.
    const int o = 2 * lineDistance / 3;
    const int unit = SizeUnit();
    const int zoneRight = zone.right;
    const auto count = [&](int x) {
        return x >= zone.left && x < zoneRight ? static_cast<int>(profile[x - zone.left]) : 0;
    };
    int i = first;
    // The entry count is read afresh on each pass because the body both removes and inserts
    // entries. It still ends, as an inserted rest starts further right than the entry it came
    // from.
    while (i < ListEntries(segments)) {
        const StringSegment s = SegmentAt(segments, i);
        const int f = s.x, end = s.x + s.width;
        // 1. The rise.
        int t = std::max(f - 2, static_cast<int>(zone.left)) + 2;
        while (t < end && count(t) - count(t - 2) <= o) ++t;
        if (t >= end) {
            RemoveSegment(segments, i);
            continue;
        }
        // The rise spans two columns, and the stroke starts at the steeper step, a tie going to
        // the earlier one. With o = 10 and counts 2, 2, 9, 15, t stops at the 15; the steps are 7
        // and 6, so the stroke starts at the 9.
        const int d = count(t) - count(t - 1) > count(t - 1) - count(t - 2) ? t : t - 1;
        // 2. The fall.
        int u = t + 1;
        while (u < end && count(u - 2) - count(u) <= o) ++u;
        // Without a fall the stroke runs to the end of the segment, and scan = end leaves no rest
        // to look at.
        int last = end - 1, scan = end;
        if (u < end) {
            last = count(u - 1) - count(u) > count(u - 2) - count(u - 1) ? u - 1 : u - 2;
            scan = u;
            // Beginning with the step into u itself, each single-column drop of more than o takes
            // one more column into the stroke and moves scan past it, so the rest begins beyond
            // the slope.
            for (int x = u; x < end && count(x - 1) - count(x) > o; ++x) ++last, scan = x + 1;
        }
        int start = d, width = last - d + 1;
        // 3. A wide part is cut down to its densest stretch.
        if (width > std::max(o / 2, unit)) CutToDensest(profile, zone.left, start, width, unit);
        if (width <= 0) {
            RemoveSegment(segments, i);
            continue;
        }
        // 4. The rest of the segment is looked at again as an entry of its own.
        const int partWidth = width;
        StoreSegment(segments, i, {start, width, 0, 0});
        // The rest is kept only when it is wider than the part just stored: with a part of 4 and
        // scan at 20, an end of 24 adds nothing and an end of 25 adds an entry.
        if (scan + partWidth < end) InsertSegment(segments, i + 1, scan, end - scan);
        ++i;
    }
}

// Lets the distances between neighbouring centres vote, over at most 21 segments, and returns the
// winning mean. 0 means no usable spacing, and GroupStringSegments then falls back on the line
// distance.
int MostCommonSegmentSpacing(const std::uint16_t* segments, int lineDistance, int first) {
    const int unit = SizeUnit();
    const int n = std::min(ListEntries(segments), first + 21);
    struct Bin {
        int mean = 0;
        int count = 0;
    };
    std::vector<Bin> bins;
    const auto add = [&](int distance) {
        for (Bin& b : bins) {
            // The first bin near enough takes the distance, and its mean moves with it. With unit
            // 6, a bin of mean 10 and count 2 accepts 13 and becomes (13 + 20 + 1) / 3 = 11.
            if (std::abs(distance - b.mean) <= (unit + 1) / 2) {
                b.mean = (distance + b.mean * b.count + (b.count + 1) / 2) / (b.count + 1);
                ++b.count;
                return;
            }
        }
        bins.push_back({distance, 1});
    };
    for (int i = first; i + 1 < n; ++i) {
        const int c = SegmentAt(segments, i).Centre();
        const int next = SegmentAt(segments, i + 1).Centre() - c;
        // A gap this wide is taken as the end of the diagram, so strokes beyond it have no vote.
        if (next > 2 * lineDistance) break;
        add(next);
        if (i + 2 < n) {
            const int two = SegmentAt(segments, i + 2).Centre() - c;
            // The distance to the stroke after next votes too, so a stray stroke between two
            // strings does not hide their spacing: with a line distance of 20 and centres at 0, 8
            // and 20, both 8 and 20 are entered.
            if (two > 0 && 2 * two < 3 * lineDistance) add(two);
        }
    }
    if (bins.empty()) return 0;
    Bin winner = bins.front();
    for (const Bin& b : bins) {
        // Spacings under two units are distrusted: a wider bin beats such a winner even with one
        // vote less. With unit 4, mean 14 with 2 votes replaces mean 6 with 3. Equal counts go to
        // the larger mean.
        if ((b.count > winner.count && b.mean > 2 * unit) || (b.count == winner.count && b.mean > winner.mean) ||
            (b.count >= winner.count - 1 && winner.mean < 2 * unit && b.mean > 2 * unit))
            winner = b;
    }
    return winner.count < 2 || winner.mean < 2 * unit ? 0 : winner.mean;
}

// Walks the measured segments from left to right, building one group at a time from `begin`. `a`
// is the last accepted string, `j` the next stroke to try, and gapsSeen the string gaps covered so
// far. Rejected strokes are dropped in place, so the list is changed for good.
void GroupStringSegments(ScoreData data, int row, const CShortRect& zone, int lineDistance, FretboardWork& work) {
    std::uint16_t* list = work.segments;
    const int unit = SizeUnit();
    const int gaps = FretboardStringGaps();
    const int pageHeight = AnalysisPageHeader().height;
    const int n = ListEntries(list);
    const PageStaveEntry* stave = work.context ? work.context->m_pCurrent : nullptr;
    const int g0 = lineDistance;
    (void)zone;

    // list[1] holds the word position where this staff's entries begin, set by
    // RecognizeFretboardDiagrams before it adds them. Entries of earlier calls are passed over.
    int begin = list[1] >= kListHeaderWords ? (list[1] - kListHeaderWords) / 4 : 0;
    while (begin < n) {
        if (SegmentAt(list, begin).Dropped()) {
            ++begin;
            continue;
        }
        int g = g0;
        const int common = MostCommonSegmentSpacing(list, lineDistance, begin);
        // The measured spacing is believed up to about 1.75 line distances: with a line distance
        // of 20 it must be below 35.
        if (common > 0 && common < g0 + g0 / 2 + g0 / 4) g = common;
        const int t = std::max(unit, g / 2);

        int a = begin, gapsSeen = 0;
        int rangeTop = SegmentAt(list, a).top, rangeBottom = SegmentAt(list, a).Bottom();
        bool test = true;
        int j = a + 1;
        while (j < n) {
            int c = j;
            StringSegment sa = SegmentAt(list, a), sc = SegmentAt(list, c);
            if (sc.Dropped()) {
                ++j;
                continue;
            }
            // How far the stroke's left edge misses the expected place; negative means too close.
            int d = sc.x - sa.x - g;
            // 3. Drop test.
            if (test && (gapsSeen == 0 || gaps == -1 || gaps < gapsSeen)) {
                const bool overlap = sc.top < sa.Bottom() && sa.top < sc.Bottom();
                const auto within = [&](const StringSegment& s) {
                    return s.top >= rangeTop - unit && s.Bottom() <= std::min(rangeBottom + unit, pageHeight);
                };
                // A stroke may not come more than t too early: with g = 12 and unit 4, t is 6, and
                // a stroke 5 columns on (d = -7) fails. Beyond that it needs one sign of
                // belonging: a distance of 2g, a near-exact fit, rows shared with the last string,
                // or both lying in the group's range.
                const bool passes = (std::abs(d) <= t || d >= 0) &&
                                    (sc.x - sa.x >= 2 * g || std::abs(d) < unit || overlap ||
                                     (gapsSeen >= 2 && within(sa) && within(sc)));
                // The last stroke in the list is not dropped here even if it fails; the steps
                // below decide on it.
                if (!passes && c + 1 < n) {
                    DropSegment(list, c);
                    const StringSegment next = SegmentAt(list, c + 1);
                    // When the next stroke lies far off, it is spared this test once and goes
                    // straight to the steps below.
                    test = next.x <= sa.x + 2 * g + 2 * unit;
                    ++j;
                    continue;
                }
            }
            test = true;
            // 4. A stroke well above the last string, or a better next one.
            if (gapsSeen >= 2 && sc.Bottom() < sa.top - unit) {
                DropSegment(list, c);
                ++j;
                continue;
            }
            if (c + 1 < n) {
                const StringSegment next = SegmentAt(list, c + 1);
                const int dn = std::abs(next.x - sa.x - g);
                // The next stroke takes this one's place if it fits the spacing better, or fits as
                // well and is closer in height to the last string. Without this look ahead, a
                // stray stroke just before a string would be accepted in its stead.
                if ((dn < std::abs(d) && dn < std::min(g / 2, 2 * unit)) ||
                    (dn <= std::abs(d) && std::abs(next.height - sa.height) < std::abs(sc.height - sa.height))) {
                    DropSegment(list, c);
                    c = c + 1;
                    sc = next;
                    d = sc.x - sa.x - g;
                }
            }
            // 5. A missing string, or the end of the group.
            int step = 1;
            // A distance of about 2g counts as two gaps, so a string that was not found does not
            // spoil the total: with g = 12 and unit 4, a distance of 22 is 2 off 24 and gives step
            // 2.
            if (gapsSeen < 4 && std::abs(sc.x - sa.x - 2 * g) <= unit) {
                step = 2;
            } else {
                // Inside a group of fixed size a wide gap does not end it here; it does at the
                // first gap, at the full count, or when any count is allowed. With g = 12 and unit
                // 4 the limit is 16.
                if ((gapsSeen == gaps || gaps == -1 || gapsSeen == 0) &&
                    sc.x - sa.x > g + std::max((g + 1) / 3, unit))
                    break;
                if (gapsSeen >= 5 && std::abs(d) > std::max((g + 2) / 4, unit)) break;
            }
            // 6. From the sixth gap on the gap must be clean.
            if (gapsSeen >= 5) {
                const int gapLeft = sa.Right(), gapRight = sc.x;
                if (gapRight - gapLeft <= std::min(g - unit, 2 * g / 3)) break;
                const CShortRect gapBox = MakeShortRect(gapLeft, std::min(sa.top, sc.top), gapRight,
                                                  std::max(sa.Bottom(), sc.Bottom()));
                int mean = 0;
                // This overwrites the zone's column profile in work.columns, which is free by now
                // because the splitting that reads it is over.
                ZoneColumnProfile(*work.context->m_pRuns, gapBox, work.columns, mean);
                int empty = 0;
                for (int x = 0; x < gapRight - gapLeft; ++x) empty += work.columns[x] == 0 ? 1 : 0;
                const int others = gapRight - gapLeft - empty;
                // Columns without ink count against the gap; one crossed by ink throughout passes.
                // With unit 7, any empty column together with an offset of 2 ends the group. At a
                // smaller offset, 2 empty columns out of 9 pass and 3 do not.
                if (empty > 0 && (std::abs(d) >= (unit + 1) / 4 || 2 * empty >= others)) break;
            }
            // 7. Accepted.
            gapsSeen += step;
            // The range takes in the previous string, not the one just accepted, which joins when
            // its successor is found.
            rangeTop = std::min(rangeTop, sa.top);
            rangeBottom = std::max(rangeBottom, sa.Bottom());
            a = c;
            j = c + 1;
        }
        // 8. A group of the expected size is read as a grid.
        if ((gapsSeen == gaps || gaps == -1) && gapsSeen >= 3) {
            CShortRect box{};
            box.SetEmptyBounds();
            for (int k = begin; k <= a; ++k) {
                const StringSegment s = SegmentAt(list, k);
                // A dropped entry still has its old x and top and could stretch the box.
                if (s.Dropped()) continue;
                const CShortRect r = MakeShortRect(s.x, s.top, s.Right(), s.Bottom());
                box.UnionWith(&r);
            }
            if (stave) {
                // Keeps the box one and a half units clear of the staff's first line, so that
                // strokes running down to the staff do not bring its lines into the grid.
                const int limit = LinesAtX(*stave, box.left).m_aY[0] - (3 * unit) / 2;
                box.bottom = static_cast<std::int16_t>(std::min<int>(box.bottom, limit));
            }
            if (box.right > box.left && box.bottom > box.top && ReadFretboardGrid(data, row, box, g, work) > 0 &&
                work.diagrams[0] + 4 <= kShortListWords) {
                // The box goes into the slot just past the last entry, so it must be written
                // before the count is raised.
                ListRect(work.diagrams, ListEntries(work.diagrams)) = box;
                work.diagrams[0] = static_cast<std::uint16_t>(work.diagrams[0] + 4);
            }
        }
        // Strokes after the last accepted string can open a group of their own, whether or not
        // this one was read as a grid.
        begin = a + 1;
    }
}

// Runs the whole search for one staff. The order matters: the profile must exist before the
// columns are segmented, and each segment must have its top and height before GroupStringSegments
// compares them.
void RecognizeFretboardDiagrams(CLocalizer& localizer, ScoreData data, int row, StaveContext& context,
                                TransferBuffers& buffers, MeasureZoneSet& zones) {
    if (!context.m_pCurrent || !context.m_pRuns) return;
    const PageStaveEntry& stave = *context.m_pCurrent;
    const PageHeader& page = AnalysisPageHeader();
    const int unit = SizeUnit();
    const int d = stave.m_nSpacing;
    if (d <= 0 || page.width <= 0) return;
    FretboardWork work = FretboardWorkFrom(buffers, context);

    // 1. The zone above the staff.
    const StaveSample left = LinesAtX(stave, stave.m_nLeftX), right = LinesAtX(stave, stave.m_nRightX);
    CShortRect zone{};
    zone.left = static_cast<std::int16_t>(std::max(stave.m_nLeftX, 0));
    zone.right = static_cast<std::int16_t>(std::min<int>(stave.m_nRightX + d, page.width));
    const int bottom = (left.m_aY[0] + right.m_aY[0]) / 2 - unit;
    const int h = left.m_aY[4] - left.m_aY[0];
    int previousLowest = 0;
    if (context.m_pPrevious)
        previousLowest = std::max(FirstStaveSample(*context.m_pPrevious).m_aY[4],
                                  LastStaveSample(*context.m_pPrevious).m_aY[4]);
    // Reaches at least two staff heights up unless the previous staff is in the way. With bottom
    // 500, h 80 and the zone above starting at 400, the top would be 340; a previous staff ending
    // at 360 makes it 360.
    const int top = std::max(previousLowest, std::min<int>(zones.m_above.top, bottom - 2 * h));
    zone.top = static_cast<std::int16_t>(std::max(top, 0));
    zone.bottom = static_cast<std::int16_t>(bottom);
    if (zone.right <= zone.left || zone.bottom <= zone.top) return;

    // 2. Columns with at least 2D + D/4 black, split at steep steps.
    int mean = 0;
    ZoneColumnProfile(*context.m_pRuns, zone, work.columns, mean);
    const int first = ListEntries(work.segments);
    // Marks where the new entries begin, so it must be set before SegmentColumns appends any.
    work.segments[1] = static_cast<std::uint16_t>(work.segments[0]);
    SegmentColumns(2 * d + d / 4, zone, reinterpret_cast<const std::int16_t*>(work.columns), work.segments);
    SplitSegmentsAtEdges(d, first, zone, work.segments, work.columns);

    // 3. The zone ends U above the higher end of line 1.
    zone.bottom = static_cast<std::int16_t>(std::min(left.m_aY[0], right.m_aY[0]) - unit);
    if (zone.bottom <= zone.top) return;

    // 4. Each segment gets the extent of its longest vertical line, and
    // widens over the columns that hold nearly as much black.
    for (int i = first; i < ListEntries(work.segments); ++i) {
        StringSegment s = SegmentAt(work.segments, i);
        ShortPoint upper{}, lower{};
        FindLongestColumnLineInRect(context.m_pRuns->columnRuns, MakeShortRect(s.x, zone.top, s.Right(), zone.bottom),
                                    static_cast<std::int16_t>(unit), upper, lower);
        s.top = upper.y;
        s.height = std::max(0, lower.y - upper.y);
        const CShortRect grown = MakeShortRect(std::max(s.x - 4 * unit, 0), std::max(s.top - unit / 2, 0),
                                         std::min<int>(s.Right() + 4 * unit, page.width),
                                         std::min<int>(s.Bottom() + unit / 2, page.height));
        // A segment in which no line was measured keeps its width and a height of 0.
        if (s.height > 0 && grown.right > grown.left && grown.bottom > grown.top) {
            const int c = ZoneColumnProfile(*context.m_pRuns, grown, work.rows, mean);
            // The floor lies about a sixteenth below c: for c = 40 it is 37, so a neighbouring
            // column needs 38 or more to join. The segment's own columns stay in whatever they
            // hold.
            const int floor = c - (c + 8) / 16;
            const auto at = [&](int x) { return static_cast<int>(work.rows[x - grown.left]); };
            int l = s.x, r = s.Right();
            while (l - 1 >= grown.left && at(l - 1) > floor) --l;
            while (r < grown.right && at(r) > floor) ++r;
            s.x = l;
            s.width = r - l;
        }
        StoreSegment(work.segments, i, s);
    }

    // 5. Group, read, and report the diagrams' boxes.
    const int firstDiagram = ListEntries(work.diagrams);
    GroupStringSegments(data, row, zone, d, work);
    for (int i = ListEntries(work.diagrams) - 1; i >= firstDiagram; --i)
        LocAddSymbolZone(localizer, -1, ListRect(work.diagrams, i));
}

}  // namespace lyr
