/*
 * Keeps and queries flat lists of 16-bit boxes, and uses them to join two upright strokes into one
 * sign. PairStrokes drives the pairing: starting from the list's current entry it searches
 * leftwards, fits a copy of each candidate to the staff lines, puts it through the two stroke
 * tests and, on success, marks both entries in place. BoxListUnmarkPairs can undo those marks, so
 * the two must agree on how the right edge is packed. Row and column profiles go through the
 * buffer the caller lends.
 */
#include "recognition/notes/BoxLists.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/blocks/PageScale.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

constexpr int kFirst = 4;

// `at` is a word index, 4 plus a multiple of 4, not an entry number. Writing through the non-const
// form edits the list itself.
const CShortRect& Entry(const std::int16_t* list, int at) { return *reinterpret_cast<const CShortRect*>(list + at); }
CShortRect& Entry(std::int16_t* list, int at) { return *reinterpret_cast<CShortRect*>(list + at); }

// Boxes that only touch do not meet, and an empty or inverted one meets nothing. Entries shrunk to
// nothing and marked pair entries, whose negated bottom lies above their top, therefore never
// block a box.
bool Meet(const CShortRect& a, const CShortRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The walk of the clear-of tests: entries shrunk by `shrink`.
int ClearOf(const CShortRect& box, const std::int16_t* list, int shrink) {
    for (int at = kFirst; at + 4 <= list[0]; at += 4) {
        CShortRect e = Entry(list, at);
        e.Set(e.left + shrink, e.top + shrink, e.right - shrink, e.bottom - shrink);
        if (Meet(box, e)) return 0;
        // Entries are ordered by left, so no later one can reach back to the box.
        if (Entry(list, at).left > box.right) break;
    }
    return 1;
}

// In this state, left by MarkPairEntry, `right` holds a packed width and kind, not a column.
bool Marked(const CShortRect& e) { return e.top < 0 && e.bottom < 0; }

}  // namespace

int BoxListRemoveCurrent(std::int16_t* list) {
    const int end = list[0];
    const int cur = list[3];
    if (cur < kFirst || cur >= end) return 0;
    // Word 3 stays as it is, so the current index now names the entry that followed, or equals the
    // new end when the last one was dropped.
    std::copy(list + cur + 4, list + end, list + cur);
    list[0] = static_cast<std::int16_t>(end - 4);
    return 1;
}

int BoxListClearOfPlain(const CShortRect& box, const std::int16_t* list) { return ClearOf(box, list, 0); }

// With d = 10 each entry loses 3 on every side, so a box may reach 3 rows or columns into it and
// still be clear.
int BoxListClearOf(const CShortRect& box, const std::int16_t* list, int d) { return ClearOf(box, list, (d + 2) / 4); }

int BoxListClearOfWide(const CShortRect& box, const std::int16_t* list) {
    const int l = SnapDistance();
    CShortRect b{};
    // A neighbour may reach l columns into the box's side, but one less than l rows above or below
    // already blocks it. A box no wider than 2 × l turns empty and is clear of everything.
    b.Set(box.left + l, box.top - l, box.right - l, box.bottom + l);
    return ClearOf(b, list, 0);
}

void BoxTrimAgainstList(CShortRect& box, const std::int16_t* list) {
    for (int at = kFirst; at + 4 <= list[0]; at += 4) {
        CShortRect overlap{};
        if (!IntersectRect16(&overlap, &Entry(list, at), &box)) continue;
        // For a box of rows 10 to 50, an entry of rows 5 to 20 moves the top to 20 and one of rows
        // 40 to 60 moves the bottom to 40. An entry strictly inside, such as 20 to 30, changes
        // nothing. One covering all the rows leaves the box empty.
        if (overlap.top <= box.top) {
            box.top = overlap.bottom;
        } else if (overlap.bottom >= box.bottom) {
            box.bottom = overlap.top;
        }
    }
}

int HasEnclosingEntryBefore(const std::int16_t* list, int tolerance, int d) {
    const int cur = list[3];
    if (cur < kFirst || cur + 4 > list[0]) return 0;
    const CShortRect& c = Entry(list, cur);
    for (int at = cur - 4; at >= kFirst; at -= 4) {
        const CShortRect& e = Entry(list, at);
        if (IsRectEmpty16(&e)) continue;
        const int left = c.left - e.left;
        // With d = 16 an entry counts when its left edge is 9 to 20 columns left of the current
        // one. Nearer ones are skipped; a farther one ends the search, since those before it start
        // no closer.
        if (left > d + d / 4) return 0;
        if (left <= d / 2) continue;
        const bool holds = c.top >= e.top && c.top < e.bottom && c.bottom >= e.top && c.bottom < e.bottom;
        const bool spans = (e.top < c.top || e.top - c.top < tolerance) && e.bottom > c.bottom;
        if (holds || spans) return 1;
    }
    return 0;
}

void BoxListUnmarkPairs(std::int16_t* list, int c, int d, bool dropKinds, const std::int16_t* kindsA,
                        const std::int16_t* kindsB) {
    const auto listed = [](int kind, const std::int16_t* kinds) {
        // Word 0 is the end of the kind list and the kinds start at word 1.
        if (!kinds) return false;
        for (int i = 1; i < kinds[0]; ++i)
            if ((kinds[i] & 0xFF) == kind) return true;
        return false;
    };
    // Word 3 is clamped to the end before walking back. The current entry itself is not restored.
    const int cur = std::min<int>(list[3], list[0]);
    for (int at = cur - 4; at >= kFirst; at -= 4) {
        CShortRect& e = Entry(list, at);
        if (std::abs(e.left - d) > 16 * c) break;
        if (!Marked(e)) continue;
        const int kind = e.right >> 8;
        if (dropKinds && (listed(kind, kindsA) || listed(kind, kindsB))) {
            // The entry is emptied rather than taken out, so the indexes of the others still hold.
            e.top = e.bottom = 0;
            continue;
        }
        e.top = static_cast<std::int16_t>(-e.top);
        e.bottom = static_cast<std::int16_t>(-e.bottom);
        // Reverses the packing: left 100 and right 774 give kind 774 >> 8 = 3 and width 774 & 0xFF
        // = 6, so right becomes 106.
        e.right = static_cast<std::int16_t>(e.left + (e.right & 0xFF));
    }
}

namespace {

// Whether the band holds a stroke: its darkest column above half the step,
// and no more columns near that darkness than the box is wide (plus a little).
bool BandHoldsStroke(const AnalysisPage& runs, const CShortRect& band, int step, int width, std::uint16_t* buffer) {
    int mean = 0;
    const int max = ZoneColumnProfile(runs, band, buffer, mean);
    if (max <= step / 2) return false;
    const std::int16_t* p = ListWords(buffer);
    int dark = 0;
    // With max = 8 a column counts as dark from 7 up.
    for (int i = 0; i < band.right - band.left; ++i) dark += p[i] > max - max / 4;
    return dark <= width + (SnapDistance() + 1) / 2;
}

}  // namespace

void BoxGrowVertically(const AnalysisPage& runs, CShortRect& box, int step, int mode, const std::int16_t* list1,
                       const std::int16_t* list2, std::uint16_t* buffer) {
    const int l = SnapDistance();
    const int widen = (l + 2) / 4;
    // Taken once, as growth moves only top and bottom and the bands are all judged by this width.
    const int width = box.right - box.left;
    if (step > 0 && mode != 1) {
        for (;;) {
            CShortRect band{};
            band.Set(box.left - widen, box.top - step, box.right + widen, box.top);
            if (band.top < 0 || !BandHoldsStroke(runs, band, step, width, buffer)) break;
            box.top = band.top;
        }
    }
    if (step > 0 && mode != 2) {
        for (;;) {
            CShortRect band{};
            band.Set(box.left - widen, box.bottom, box.right + widen, box.bottom + step);
            if (!BandHoldsStroke(runs, band, step, width, buffer)) break;
            box.bottom = band.bottom;
        }
    }
    // Trimming comes last to cut back growth that ran into listed entries; it can also cut into
    // the box as it was passed in.
    BoxTrimAgainstList(box, list1);
    BoxTrimAgainstList(box, list2);
}

void FitBoxToLines(const AnalysisPage& runs, CShortRect& box, std::uint16_t* buffer, const PageStaveEntry& stave) {
    const int u = stave.m_nSpacing;
    const int l = SnapDistance();
    const int widen = (u + 4) / 8 + (u + 2) / 4;
    CShortRect wide{};
    wide.Set(box.left - widen, box.top, box.right + widen, box.bottom);
    int mean = 0;
    ZoneRowProfile(runs, wide, buffer, mean);
    const std::int16_t* rows = ListWords(buffer);
    const int height = box.bottom - box.top;
    // With a spacing of 16 a light row has a value from 1 to 11. A row at 0 is not light and
    // counts with the heavy ones.
    const auto light = [&](int r) { return rows[r] > 0 && rows[r] < (u + 2) / 4 + (u + 1) / 2; };
    // From the bottom up, then from the top down: the last row that is not
    // light before l light rows were met marks where the symbol ends.
    int count = 0, heavy = -1;
    for (int r = height - 1; r >= 0 && count < l; --r) {
        if (light(r)) ++count;
        else heavy = r;
    }
    const int newBottom = heavy >= 0 ? box.top + heavy : box.bottom;
    const int lightBelow = count;
    count = 0;
    heavy = -1;
    for (int r = 0; r < height && count < l; ++r) {
        if (light(r)) ++count;
        else heavy = r;
    }
    const int newTop = heavy >= 0 ? box.top + heavy + 1 : box.top;
    // With l = 3 and three light rows met, an end moves only if at least 7 rows go. If no row is
    // light, a box taller than l comes out with its bottom above its top, which callers must
    // expect.
    if (box.bottom - newBottom > l + lightBelow) box.bottom = static_cast<std::int16_t>(newBottom);
    if (newTop - box.top > l + count) box.top = static_cast<std::int16_t>(newTop);

    StaveSample lines;
    lines.m_nX = box.left;
    // m_nX must be set first, since the lines are wanted at the box's left edge.
    StaveLinesAtX(lines, stave);
    for (const int y : lines.m_aY) {
        // With l = 3, a top within 3 rows of a line at y goes to y + 2 and such a bottom to y - 2.
        if (std::abs(box.top - y) <= l) box.top = static_cast<std::int16_t>(y + (l + 1) / 2);
        if (std::abs(box.bottom - y) <= l) box.bottom = static_cast<std::int16_t>(y - (l + 1) / 2);
    }
}

// The list must hold an element of 0 or less, or the walk runs past its end.
int InZeroEndedList(int value, const std::int16_t* list) {
    for (const std::int16_t* p = list; *p > 0; ++p)
        if (*p == value) return 1;
    return 0;
}

int StrokePairTestA(int* points, const CShortRect& a, const CShortRect& b, int& flags, int d) {
    const int l = SnapDistance();
    const int gap = b.left - a.right;
    const int span = b.right - a.left;
    if (b.right - a.left >= d) return 0;
    if (gap >= d / 2 || gap < l / 2) return 0;
    // With d = 16 the pair spans 13 to 15 columns, or 8 and more if the gap is at least 2.
    if (!(span > d - d / 4 || (gap >= (d + 4) / 8 && span >= d / 2))) return 0;
    if (a.bottom - a.top < 2 * d || b.bottom - b.top < 2 * d) return 0;
    if (b.bottom - a.top < 3 * d / 2) return 0;
    // The left stroke must sit level with or lower than the right one at both ends.
    if (a.top < b.top || a.bottom < b.bottom) return 0;
    if (!(flags & 1) && a.top - b.top < l / 2 && a.bottom - b.bottom < l / 2) return 0;
    points[0] = a.left;
    points[1] = a.top;
    points[2] = b.right;
    points[3] = b.bottom;
    flags ^= 0x8000;
    return 1;
}

int StrokePairTestB(int* points, const CShortRect& a, const CShortRect& b, int& flags, int d) {
    const int l = SnapDistance();
    if (b.right - a.left >= d) return 0;
    if (b.left - a.right > (d + 1) / 2 + (d + 4) / 8) return 0;
    const int thin = (d + 2) / 4 + (d + 8) / 16;
    if (a.right - a.left > thin || b.right - b.left > thin) return 0;
    const int overlap = a.bottom - b.top;
    if (overlap < d || overlap > 2 * d + 2 + ((flags & 1) ? 0 : (d + 2) / 4)) return 0;
    const int topOffset = b.top - a.top;
    const int bottomOffset = b.bottom - a.bottom;
    // Here the right stroke must start and end lower than the left, the reverse of
    // StrokePairTestA.
    if (topOffset < l || bottomOffset < l) return 0;
    // `points` is read here before it is overwritten, so it must come in holding a stroke. Sums of
    // two rows are compared, so d / 2 stands for d / 4 between the centres.
    if (std::abs(topOffset - bottomOffset) >= d / 2 && std::abs(points[1] + points[3] - (b.top + a.bottom)) >= d / 2)
        return 0;
    points[0] = a.left;
    points[1] = a.top;
    points[2] = b.right;
    points[3] = b.bottom;
    flags += 0x800;
    return 1;
}

namespace {

// The width must stay below 256 to be recovered; a code of at most 127 keeps the sum within 16
// bits.
void MarkPairEntry(CShortRect& e, int code) {
    const int width = e.right - e.left;
    e.top = static_cast<std::int16_t>(-e.top);
    e.bottom = static_cast<std::int16_t>(-e.bottom);
    e.right = static_cast<std::int16_t>(width + code * 256);
}

// One walk of the pairing: 1 with the partner's index in `partner`.
int FindStrokePartner(const AnalysisPage& runs, int* points, int& kind, const std::int16_t* list,
                      const PageStaveEntry& stave, std::uint16_t* buffer, int& partner) {
    const int u = stave.m_nSpacing;
    const int l = SnapDistance();
    const int x0 = points[0];
    CShortRect stroke{};
    stroke.Set(points[0], points[1], points[2], points[3]);
    const int strokeHeight = stroke.bottom - stroke.top;
    const bool loose = kind & 1;
    const int cur = list[3];
    int places = 0;
    for (int at = cur - 4; at >= kFirst; at -= 4) {
        ++places;
        const CShortRect& e = Entry(list, at);
        // Marked entries go first because their right edge is no column. They still count in
        // `places`, which widens the reach by two spaces per entry passed.
        if (Marked(e) || IsRectEmpty16(&e)) continue;
        if (x0 - e.left > 2 * places * u) return 0;
        const int height = e.bottom - e.top;
        if (x0 - e.right > u) {
            const int widen = (l + 1) / 2;
            const int overlap = std::min(e.bottom, stroke.bottom) - std::max(e.top, stroke.top);
            const bool endsInRows = e.bottom >= stroke.top - widen && e.bottom <= stroke.bottom + widen;
            // A tall entry standing more than a space away beside the stroke ends the search. With
            // u = 16 that means over 56 rows with its bottom near the stroke's rows, or over 49
            // with more than 40 shared.
            if ((height > 3 * u + (u + 1) / 2 && endsInRows) ||
                (height > 3 * u + (u + 8) / 16 && overlap > 2 * u + u / 2))
                return 0;
        }
        // Fitting works on a copy, so the list keeps the entry's own rows.
        CShortRect candidate = e;
        FitBoxToLines(runs, candidate, buffer, stave);
        if (x0 - candidate.right > 5 * u) return 0;
        const int candidateHeight = candidate.bottom - candidate.top;
        if (candidateHeight <= 0) continue;
        // A natural's strokes are short and thin; a sharp's are at least two
        // spaces tall. Both leave their strokes a space or more side by side.
        const int tallest = std::max(candidateHeight, strokeHeight);
        const int shortest = std::min(candidateHeight, strokeHeight);
        // The tests get a copy, so `kind` changes only on success.
        int flags = kind;
        if (tallest <= 3 * u + u / 2 + (loose ? u / 4 : 0) && StrokePairTestB(points, candidate, stroke, flags, u)) {
            kind = flags;
            partner = at;
            return 1;
        }
        if (shortest >= 2 * u && tallest <= 4 * u + (loose ? u / 2 : 0) &&
            StrokePairTestA(points, candidate, stroke, flags, u)) {
            kind = flags;
            partner = at;
            return 1;
        }
    }
    return 0;
}

}  // namespace

int PairStrokes(const AnalysisPage& runs, int* points, int& kind, std::int16_t* list, const PageStaveEntry& stave,
                std::uint16_t* buffer) {
    const int cur = list[3];
    if (cur < kFirst || cur + 4 > list[0] || stave.m_nSpacing <= 0) return 0;
    const int code = kind & 0x7F;
    int partner = 0;
    int found = FindStrokePartner(runs, points, kind, list, stave, buffer, partner);
    if (!found) {
        // The stroke may go on below a break (a line or a gap in the print):
        // follow its column down and try once more with the longer stroke.
        CShortRect longer{};
        longer.Set(points[0], points[1], points[2], points[3]);
        // Word 0 of 4 makes this a list without entries, so the growth is not trimmed.
        const std::int16_t none[4] = {4, 0, 0, 4};
        const int bottom = longer.bottom;
        BoxGrowVertically(runs, longer, (stave.m_nSpacing + 1) / 2, 1, none, none, buffer);
        if (longer.bottom > bottom) {
            points[3] = longer.bottom;
            found = FindStrokePartner(runs, points, kind, list, stave, buffer, partner);
            // A failed retry puts the old bottom back, leaving `points` as the caller passed it.
            if (!found) points[3] = bottom;
        }
    }
    if (!found) return 0;
    MarkPairEntry(Entry(list, partner), code);
    MarkPairEntry(Entry(list, cur), code);
    return 1;
}

}  // namespace lyr
