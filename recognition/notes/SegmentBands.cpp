/*
 * Replaces the list of horizontal segments in the first transfer buffer by bands, the stretches of
 * inked rows each segment has between the known boxes above and below it. A column profile of the
 * whole zone, less the ink of the known boxes, decides how far each segment widens; a row profile
 * then cuts it into bands. Buffers 6 and 7 must already hold the known boxes, while 4 and 5 are
 * overwritten as work space.
 */
#include "recognition/notes/SegmentBands.h"

#include <algorithm>
#include <array>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

struct Span {
    int start = 0;
    int end = 0;  // exclusive
    int fourth = 0;
};

// Subtracts from the column's profile the known boxes of one list: each
// met box over its columns widened by D (and kept D right of the box
// before), from the column's top (above) or to its bottom (below).
void SubtractKnown(const AnalysisPage& runs, const CShortRect& column, std::int16_t* profile, std::uint16_t* known,
                   std::uint16_t* scratch, int d, bool above, int& prevRight) {
    for (int i = 0; i < ListEntries(known); ++i) {
        CShortRect box{};
        if (!IntersectRect16(&box, &ListRect(known, i), &column)) continue;
        box.left = static_cast<std::int16_t>(box.left - d);
        box.right = static_cast<std::int16_t>(box.right + d);
        // Keeps neighbouring boxes from taking the same columns off twice. With d = 10, boxes
        // 100-120 and 125-140 widen to 90-130 and 115-150, and the second is then cut to 140-150.
        if (prevRight > 0 && box.left < prevRight + d) box.left = static_cast<std::int16_t>(prevRight + d);
        if (!IntersectRect16(&box, &box, &column)) continue;
        // The box is stretched to the outer edge of the zone, so ink beyond it on that side is
        // subtracted along with it.
        if (above) {
            box.top = column.top;
        } else {
            box.bottom = column.bottom;
        }
        int mean = 0;
        ZoneColumnProfile(runs, box, scratch, mean);
        SubtractProfile(column, profile, box, ListWords(scratch));
        prevRight = box.right;
    }
}

}  // namespace

void CutSegmentsIntoBands(const StaveContext& context, TransferBuffers& buffers, const MeasureZoneSet& zones) {
    if (!context.m_pCurrent) return;
    const AnalysisPage& runs = *context.m_pRuns;
    const int d = context.m_pCurrent->m_nSpacing;
    const int l = context.m_pCurrent->m_nPlainColumnBlack;
    CShortRect column{};
    column.Set(zones.m_staff.left, zones.m_above.top, zones.m_staff.right, zones.m_below.bottom);
    if (IsRectEmpty16(&column)) return;
    std::uint16_t* merged = buffers[0];
    std::uint16_t* knownAbove = buffers[6];
    std::uint16_t* knownBelow = buffers[7];
    std::int16_t* profile = ListWords(buffers[4]);

    int mean = 0;
    const int max = ZoneColumnProfile(runs, column, buffers[4], mean);
    // The threshold is taken before the subtraction, so the known boxes still count in the mean
    // and maximum. With l = 8, d = 10, mean 12 and maximum 52 it is max(18, 22) = 22.
    const int threshold = std::max(l + d, mean + (max - mean) / 4);
    int prevRight = 0;
    SubtractKnown(runs, column, profile, knownAbove, buffers[5], d, true, prevRight);
    SubtractKnown(runs, column, profile, knownBelow, buffers[5], d, false, prevRight);

    // Re-measure the segments on the reduced profile and join overlapping ones.
    const int first = merged[1];
    const int end = merged[0];
    std::array<Span, kShortListWords / 4> spans{};
    int n = 0;
    const auto value = [&](int x) { return profile[x - column.left]; };
    for (int w = first; w + 4 <= end; w += 4) {
        const std::int16_t* e = ListWords(merged) + w;
        // The clamps keep both ends within the profile before it is read. Widening then goes
        // outward for as long as the columns reach the threshold, so a segment whose edges are
        // already below it keeps its size.
        int start = std::clamp<int>(e[0], column.left, column.right - 1);
        int stop = std::clamp<int>(e[0] + e[1], column.left, column.right);
        while (start > column.left && value(start) >= threshold) --start;
        while (stop < column.right && value(stop) >= threshold) ++stop;
        // Only the span kept last is compared, so joining relies on neighbouring segments
        // following one another in the list.
        if (n > 0) {
            Span& prev = spans[static_cast<std::size_t>(n - 1)];
            const bool startInside = start >= prev.start && start < prev.end;
            const bool endInside = stop - 1 >= prev.start && stop - 1 < prev.end;
            if (startInside || endInside) {
                prev.start = std::min(prev.start, start);
                prev.end = std::max(prev.end, start + d);
                continue;
            }
        }
        spans[static_cast<std::size_t>(n++)] = Span{start, stop, e[3]};
    }

    // Each segment becomes the bands of black rows between the known boxes.
    std::int16_t* out = ListWords(merged);
    // Setting the end back to the first entry empties the list. The bands may overwrite the old
    // segments because the spans were copied out beforehand.
    out[0] = static_cast<std::int16_t>(first);
    for (int i = 0; i < n; ++i) {
        const Span& s = spans[static_cast<std::size_t>(i)];
        CShortRect box{};
        box.Set(s.start, column.top, s.end, column.bottom);
        // Boxes that share columns with the segment narrow its rows: the lowest bottom among those
        // above becomes the top, the highest top among those below the bottom. Boxes that merely
        // touch its side do not count.
        for (int k = 0; k < ListEntries(knownAbove); ++k) {
            const CShortRect& r = ListRect(knownAbove, k);
            if (r.left < box.right && r.right > box.left) box.top = std::max(box.top, r.bottom);
        }
        for (int k = 0; k < ListEntries(knownBelow); ++k) {
            const CShortRect& r = ListRect(knownBelow, k);
            if (r.left < box.right && r.right > box.left) box.bottom = std::min(box.bottom, r.top);
        }
        // Known boxes that meet or cross leave no rows between them, and the segment yields no
        // band.
        if (box.bottom <= box.top) continue;
        int rowMean = 0;
        ZoneRowProfile(runs, box, buffers[5], rowMean);
        const std::int16_t* rows = ListWords(buffers[5]);
        const int height = box.bottom - box.top;
        for (int y = 0; y < height;) {
            if (rows[y] == 0) {
                ++y;
                continue;
            }
            // Rows 3, 0, 2, 0, 0 give one band of three rows: the first white row has black after
            // it, the second does not and stays outside.
            const int top = y;
            // A single white row before black does not end a band.
            while (y < height && (rows[y] > 0 || (y + 1 < height && rows[y + 1] > 0))) ++y;
            const int band = y - top;
            const int at = static_cast<std::uint16_t>(out[0]);
            // Short bands are dropped as too low: with d = 10 a band needs at least 6 rows, with d
            // = 9 also 6.
            if (band > d - d / 2 && at < kShortListWords) {
                out[at] = static_cast<std::int16_t>(s.start);
                out[at + 1] = static_cast<std::int16_t>(s.end - s.start);
                out[at + 2] = static_cast<std::int16_t>(band);
                // The last word is the band's middle row on the page: box top 40, band start 6 and
                // height 9 give 40 + 6 + 4 = 50.
                out[at + 3] = static_cast<std::int16_t>(box.top + top + band / 2);
                out[0] = static_cast<std::int16_t>(at + 4);
            }
        }
    }
}

}  // namespace lyr
