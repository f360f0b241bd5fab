/*
 * Thin vertical strokes are worked out in three steps that hand rectangles on through 16-bit word
 * lists, whose word 0 counts the words in use and whose entries take four words each.
 * SplitWideBoxes rewrites list 0 in place, CutStrokeBoxes reads those boxes and collects row bands
 * in list 1, and its closing call to KeepThinStrokes filters list 1 back into list 0. Decisions
 * rest on column and row profiles measured from the run images, with limits scaled by the stave's
 * line spacing and SizeUnit(). The profile buffers are shared and overwritten at each step, so a
 * profile holds only until the next measurement into the same buffer.
 */
#include "recognition/localizer/StrokeBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/BoxLists.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

constexpr int kMostPieces = 19;
constexpr int kMostBands = 18;

int Width(const CShortRect& r) { return r.right - r.left; }
int Height(const CShortRect& r) { return r.bottom - r.top; }

// Word 0 includes the header, so the test is on whole boxes: at kShortListWords - 4 one last box
// still fits, one word later none does.
bool HasRoom(const std::uint16_t* list) { return list[0] + 4 <= kShortListWords; }

// A box that finds the list full is dropped silently. The slot index is read before word 0 grows,
// so the box lands in the first free entry.
void AppendBox(std::uint16_t* list, const CShortRect& box) {
    if (!HasRoom(list)) return;
    ListRect(list, ListEntries(list)) = box;
    list[0] = static_cast<std::uint16_t>(list[0] + 4);
}

// The entries move up from the back so that none is overwritten before it is copied: with three
// entries and i = 1, entry 2 goes to 3, 1 goes to 2, then the box is written at 1. There is no
// check for room here.
void InsertBoxAt(std::uint16_t* list, int i, const CShortRect& box) {
    const int n = ListEntries(list);
    list[0] = static_cast<std::uint16_t>(list[0] + 4);
    for (int k = n; k > i; --k) ListRect(list, k) = ListRect(list, k - 1);
    ListRect(list, i) = box;
}

// The removal call takes no index, so the entry's word offset, header included, must be put in
// word 3 first.
void RemoveBoxAt(std::uint16_t* list, int i) {
    std::int16_t* words = ListWords(list);
    words[3] = static_cast<std::int16_t>(kListHeaderWords + 4 * i);
    BoxListRemoveCurrent(words);
}

// The first row with black and one past the last of the box's row profile.
bool BlackRows(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer, int& top, int& bottom) {
    int mean = 0;
    ZoneRowProfile(runs, box, buffer, mean);
    const int h = Height(box);
    int first = 0, last = h - 1;
    while (first < h && buffer[first] == 0) ++first;
    while (last >= first && buffer[last] == 0) --last;
    // An all-white or zero-height box ends with first above last, and top and bottom keep the
    // caller's values. Otherwise black in rows 2 to 7 of a box with top 100 gives 102 and 108.
    if (first > last) return false;
    top = box.top + first;
    bottom = box.top + last + 1;
    return true;
}

// A column piece of a box and the row bands it holds.
struct StrokePiece {
    std::vector<CShortRect> bands;
};
using PieceTable = std::vector<StrokePiece>;

// Step 2.2: the run of a half's profile from its first column above 15/16
// of the maximum to the first at or below `below` of it (-1 when none).
struct ColumnRun {
    int start = -1;
    int end = -1;
    bool Exists() const { return start >= 0; }
};
// The start needs a value strictly above `level`, while the end waits for one at or below
// `endLevel`; a lower end level lets the run pass over shallow dips. A run still high at the edge
// ends at n, which RefinePiece checks for in its second attempt.
ColumnRun HalfRun(const std::uint16_t* p, int n, int level, int endLevel) {
    ColumnRun run;
    int x = 0;
    while (x < n && p[x] <= level) ++x;
    if (x >= n) return run;
    run.start = x;
    while (x < n && p[x] > endLevel) ++x;
    run.end = x;
    return run;
}

// Narrows a piece to the columns that are densest in the upper and lower half of the box, each
// measured separately. Columns come back through left and right, which stay as they were when the
// two halves give no clear answer.
void RefinePiece(const AnalysisPage& runs, const CShortRect& box, int& left, int& right, int minLen,
                 std::uint16_t* upperBuffer, std::uint16_t* lowerBuffer) {
    const int mid = (box.top + box.bottom) / 2;
    const int n = right - left;
    int mean = 0;
    const int upperMax = ZoneColumnProfile(runs, MakeShortRect(left, box.top, right, mid), upperBuffer, mean);
    const int lowerMax = ZoneColumnProfile(runs, MakeShortRect(left, mid, right, box.bottom), lowerBuffer, mean);
    // A maximum of 40 gives a level of 40 - 48 / 16 = 37. Below a maximum of 8 the subtraction is
    // 0, so no column exceeds the level, the half has no run and the piece is left alone.
    const int upperLevel = upperMax - (upperMax + 8) / 16, lowerLevel = lowerMax - (lowerMax + 8) / 16;
    const ColumnRun u = HalfRun(upperBuffer, n, upperLevel, upperLevel);
    const ColumnRun l = HalfRun(lowerBuffer, n, lowerLevel, lowerLevel);
    if (!u.Exists() || !l.Exists()) return;
    const auto take = [&](const ColumnRun& r) {
        // Runs are offsets from the old left, so right must be set before left moves. With left 50
        // and a run of 3 to 6 the piece becomes 53 to 56.
        right = left + r.end;
        left = left + r.start;
    };
    // When one run lies inside the other the inner, narrower one wins; when they are apart the one
    // further left does.
    if (u.start >= l.start && u.end <= l.end) return take(u);
    if (l.start >= u.start && l.end <= u.end) return take(l);
    if (u.end <= l.start) return take(u);
    if (l.end <= u.start) return take(l);
    // The runs overlap only in part. They are taken again with the same start level but an end
    // level of about 7/8 of the maximum (35 for 40), and the upper run is used only if both end
    // before the edge and it is the shorter one and no wider than minLen.
    const ColumnRun u2 = HalfRun(upperBuffer, n, upperLevel, upperMax - (upperMax + 4) / 8);
    const ColumnRun l2 = HalfRun(lowerBuffer, n, lowerLevel, lowerMax - (lowerMax + 4) / 8);
    const bool upperOk = u2.Exists() && u2.end < n, lowerOk = l2.Exists() && l2.end < n;
    if (upperOk && lowerOk && u2.end - u2.start < l2.end - l2.start && u2.end - u2.start <= minLen) take(u2);
}

// Step 2.3: a very narrow piece widens over the columns of each half that
// are nearly full.
void WidenPiece(const AnalysisPage& runs, const CShortRect& box, int& left, int& right, int unit,
                std::uint16_t* buffer) {
    const int mid = (box.top + box.bottom) / 2;
    const PageHeader& page = AnalysisPageHeader();
    // The lower half starts from the edges the upper half has already moved, so each side can grow
    // by up to unit / 2 columns per half.
    for (const auto& [top, bottom] : {std::pair<int, int>{box.top, mid}, std::pair<int, int>{mid, box.bottom}}) {
        const CShortRect area = MakeShortRect(std::max(left - unit / 2, 0), top, std::min<int>(right + unit / 2, page.width), bottom);
        if (Width(area) <= 0 || Height(area) <= 0) continue;
        int mean = 0;
        ZoneColumnProfile(runs, area, buffer, mean);
        const int h = Height(area);
        // A column counts as full above 7/8 black: of 16 rows it needs 15, as 14 * 8 equals 7 * 16
        // and fails.
        const auto full = [&](int x) { return buffer[x - area.left] * 8 > 7 * h; };
        while (left - 1 >= area.left && full(left - 1)) --left;
        while (right < area.right && full(right)) ++right;
    }
}

// Step 2.4: the row bands of the piece (one empty row before black is bridged).
void CutBands(const AnalysisPage& runs, const CShortRect& box, int left, int right, int d, std::uint16_t* buffer,
              StrokePiece& piece) {
    const PageHeader& page = AnalysisPageHeader();
    // One more column on either side is measured, and the bands are stored with these wider edges,
    // so they can be two columns wider than the piece.
    const CShortRect area = MakeShortRect(std::max(left - 1, 0), box.top, std::min<int>(right + 1, page.width), box.bottom);
    if (Width(area) <= 0 || Height(area) <= 0) return;
    int mean = 0;
    ZoneRowProfile(runs, area, buffer, mean);
    const int h = Height(area);
    for (int y = 0; y < h && static_cast<int>(piece.bands.size()) < kMostBands;) {
        while (y < h && buffer[y] == 0) ++y;
        if (y >= h) break;
        // The band runs on over a single white row with black on both sides; two white rows in
        // succession end it.
        const int start = y;
        while (y < h && (buffer[y] > 0 || (y + 1 < h && buffer[y + 1] > 0 && y > start && buffer[y - 1] > 0))) ++y;
        // Bands no higher than a quarter of the spacing are dropped: at d = 16 four rows are too
        // few and five are kept.
        if (4 * (y - start) > d) piece.bands.push_back(MakeShortRect(area.left, area.top + start, area.right, area.top + y));
    }
}

// Step 3: bands that nearly touch become one.
void JoinBands(StrokePiece& piece, int d) {
    // After a join b stays put, so the grown band is tested against the next one and a whole chain
    // can merge. At d = 16 gaps of up to 3 rows close. The bands must run from top to bottom, as
    // CutBands leaves them.
    for (std::size_t b = 1; b < piece.bands.size();) {
        CShortRect& before = piece.bands[b - 1];
        if (4 * (piece.bands[b].top - before.bottom) < d) {
            before.bottom = piece.bands[b].bottom;
            piece.bands.erase(piece.bands.begin() + static_cast<std::ptrdiff_t>(b));
        } else {
            ++b;
        }
    }
}

// Only columns are compared; the row gap is for LinkPieces to judge. It is enough that one band's
// left edge falls within the other, or that both edges differ by less than about half a unit.
bool BandsMatch(const CShortRect& f, const CShortRect& l, int unit) {
    const auto within = [](int v, int lo, int hi) { return v >= lo && v < hi; };
    if (within(f.left, l.left, l.right) || within(l.left, f.left, f.right)) return true;
    if (std::abs(f.left - l.left) < (unit + 1) / 2 && std::abs(f.right - l.right) < (unit + 1) / 2) return true;
    return (f.left >= l.left && f.right <= l.right) || (l.left >= f.left && l.right <= f.right);
}

// Step 4: the first band of a piece continues the last of a piece above.
void LinkPieces(PieceTable& current, PieceTable& previous, int d, int g, int unit) {
    for (StrokePiece& a : current) {
        for (StrokePiece& b : previous) {
            if (a.bands.empty() || b.bands.empty()) continue;
            // Two pieces that both begin with a band over two spacings high are each taken as
            // strokes of their own and never linked.
            if (Height(a.bands.front()) > 2 * d && Height(b.bands.front()) > 2 * d) continue;
            // This is a reference into `current`, so the growth below lands in the table, and
            // later pieces of `previous` are tested against the grown band.
            CShortRect& f = a.bands.front();
            const CShortRect l = b.bands.back();
            if (!BandsMatch(f, l, unit)) continue;
            // At most one of the two gaps is positive; touching or overlapping bands give none and
            // stay unlinked. With g = 6, a band of rows 40 to 60 and one of 63 to 90 are 3 apart,
            // so the latter becomes 40 to 90. The absorbed band is popped so that EmitBands does
            // not list it a second time.
            const int below = f.top - l.bottom, above = l.top - f.bottom;
            if (below >= 1 && below <= g - 1) {
                f.top = std::min(f.top, l.top);
                b.bands.pop_back();
            } else if (above >= 1 && above <= g - 1) {
                f.bottom = std::max(f.bottom, l.bottom);
                b.bands.pop_back();
            }
        }
    }
}

// The height must exceed leastHeight, so 0 still leaves out empty bands. Once the list is full the
// remaining bands are lost in AppendBox.
void EmitBands(const PieceTable& table, std::uint16_t* list, int leastHeight) {
    for (const StrokePiece& piece : table)
        for (const CShortRect& band : piece.bands)
            if (Height(band) > leastHeight) AppendBox(list, band);
}

// The width of the core around `middle` whose profile values reach `level`
// (the ends of the area count as below it).
int CoreWidth(const std::uint16_t* p, const CShortRect& area, int middle, int level) {
    if (middle < area.left || middle >= area.right || p[middle - area.left] < level) return 0;
    int l = middle, r = middle;
    while (l > area.left && p[l - area.left] >= level) --l;
    while (r < area.right - 1 && p[r - area.left] >= level) ++r;
    // Both ends stop on the first column below the level, or on the area's edge. Dense columns 10
    // to 13 therefore give 14 - 9 = 5.
    return r - l;
}

// Steps 3 and 4 of KeepThinStrokes: neighbours `step` apart, `reach` the
// span within which two strokes are one.
void ThinNeighbours(std::uint16_t* list, int step, int reach, int unit) {
    // The index advances only when nothing was removed, so a surviving or merged box meets its new
    // neighbour next. The entry count is read afresh because the list shrinks.
    for (int i = 0; i + step < ListEntries(list);) {
        CShortRect& s = ListRect(list, i);
        const CShortRect t = ListRect(list, i + step);
        // Negative when the boxes share no rows, which makes both tests below fail. Each test asks
        // whether the shared rows are more than half of that box's own height.
        const int overlap = std::min(s.bottom, t.bottom) - std::max(s.top, t.top);
        const bool overS = 2 * overlap > Height(s), overT = 2 * overlap > Height(t);
        int remove = -1;
        // This is the width from the left of s to the right of t. With a reach of 6, columns 100
        // to 102 and 103 to 106 are one stroke, provided that the rows overlap enough.
        if (t.right - s.left <= reach) {
            if (overS || overT) {
                CShortRect joined{};
                UnionRect16(&joined, &s, &t);
                s = joined;
                remove = i + step;
            }
        } else if (t.left - s.right <= (unit + 1) / 2 && Width(s) < unit && Width(t) < unit) {
            if (overS && overT) remove = Height(s) > Height(t) ? i : i + step;
            else if (overS) remove = i;
            else if (overT) remove = i + step;
        }
        if (remove < 0) {
            ++i;
            continue;
        }
        RemoveBoxAt(list, remove);
    }
}

}  // namespace

int SplitWideBoxes(const StaveContext& context, TransferBuffers& buffers) {
    if (!context.m_pCurrent) return 1;
    const AnalysisPage& runs = *context.m_pRuns;
    std::uint16_t* list = buffers[0];
    std::uint16_t* profile = buffers[5];
    const int d = context.m_pCurrent->m_nSpacing;
    // 1. Segments become boxes.
    for (int i = 0; i < ListEntries(list); ++i) ListRect(list, i) = BandBox(list, i);
    // 2 to 6. Wide boxes are cut into the pieces their profile rises to.
    for (int i = 0; i < ListEntries(list) && list[0] < kShortListWords; ++i) {
        CShortRect box = ListRect(list, i);
        const int width = Width(box);
        // Boxes up to one spacing wide are not cut and stay in the list as they are.
        if (width <= d || Height(box) <= 0) continue;
        int mean = 0;
        // The profile is stored four words in, which leaves room for values before the first
        // column.
        const int x = ZoneColumnProfile(runs, box, profile + 4, mean);
        const int m = mean;
        // The scan looks back one and two columns, so at column 0 it reads these words. The mean
        // of the first two columns keeps the box's edge itself from passing for a steep rise.
        profile[0] = profile[1] = profile[2] = profile[3] = static_cast<std::uint16_t>((profile[4] + profile[5]) / 2);
        const auto value = [&](int c) { return static_cast<int>(profile[4 + c]); };
        // With a maximum of 60, a mean of 20 and d = 16 the candidates are 40 and 20 + 8, so the
        // level is 28. The rise that starts a piece below that level is then min(14, 20) = 14.
        const int v = std::min((x + m) / 2, m + std::max(m / 8, d / 2));
        const int rise = std::min(v / 2, d + d / 4);
        int inserted = 0;
        for (int c = 0; c < width;) {
            // 3. A piece starts where the profile reaches the level or rises steeply.
            int floor = 0;
            while (c < width) {
                if (value(c) >= v) {
                    floor = v;
                    break;
                }
                if (value(c) - value(c - 1) >= rise || value(c) - value(c - 2) >= rise) {
                    // A piece started by a steep rise need not reach the level; it gets three
                    // quarters of its first value as its floor, 15 for a value of 20.
                    floor = value(c) - value(c) / 4;
                    break;
                }
                ++c;
            }
            // Without a start the scan has reached the box's right: no piece.
            if (c >= width) break;
            int end = c, largest = 0;
            while (end < width && value(end) >= floor) {
                // The floor only goes up, following three quarters of the highest value so far but
                // never beyond v. With v = 28 a value of 32 lifts it to 24 and one of 40 to 28, so
                // a low piece ends at a smaller drop than the level alone would show.
                floor = std::max(floor, std::min(v, value(end) - value(end) / 4));
                largest = std::max(largest, value(end));
                ++end;
            }
            CShortRect piece = MakeShortRect(box.left + c, box.top, box.left + end, box.bottom);
            // 4. A piece lower than the box takes its own rows.
            if (largest < Height(box)) {
                int top = 0, bottom = 0;
                if (BlackRows(runs, piece, buffers[4], top, bottom))
                    piece.top = static_cast<std::int16_t>(top), piece.bottom = static_cast<std::int16_t>(bottom);
            }
            // 5. The piece goes in front of the box, which keeps what is right of it.
            if (list[0] >= kShortListWords) break;
            // After the insertion the box sits one entry further on, hence the step of i before
            // its left edge is moved. `box` is a copy with the original left, so c and end stay
            // valid offsets through all the cuts.
            InsertBoxAt(list, i, piece);
            ++i, ++inserted;
            ListRect(list, i).left = piece.right;
            // The column that ended the piece is below the floor and is skipped.
            c = end + 1;
        }
        // 6. Once cut, the rest of the box goes.
        if (inserted > 0) {
            // The pieces before i are finished. Removing the rest brings the next uncut box to i,
            // and the step back cancels the loop's increment, so that box is not missed.
            RemoveBoxAt(list, i);
            --i;
        }
    }
    return 1;
}

// Bands are written out one box late: the tables of this box and the one before are both held,
// because the next box may still take over a band that continues into it.
int CutStrokeBoxes(const StaveContext& context, TransferBuffers& buffers) {
    if (!context.m_pCurrent) return 1;
    const AnalysisPage& runs = *context.m_pRuns;
    const PageStaveEntry& stave = *context.m_pCurrent;
    std::uint16_t* list0 = buffers[0];
    std::uint16_t* list1 = buffers[1];
    std::uint16_t* profile = buffers[5];
    const int d = stave.m_nSpacing, lineStroke = stave.m_nPlainColumnBlack;
    const int unit = SizeUnit();
    // In spite of its name this is the greatest width a piece may have. A lineStroke of 60 with
    // unit 4 gives max(20, 6) = 20.
    const int minLen = std::max(lineStroke / 3, unit + (unit + 1) / 2);
    // The row gap allowed between linked bands, about 3/8 of the spacing: d = 16 gives 2 + 4 = 6,
    // so gaps of 1 to 5 rows link.
    const int g = (d + 4) / 8 + (d + 2) / 4;
    list1[0] = kListHeaderWords;
    list1[1] = 0;

    PieceTable previous, current;
    CShortRect previousBox{};
    const int boxes = ListEntries(list0);
    for (int k = 0; k < boxes; ++k) {
        const CShortRect box = ListRect(list0, k);
        current.clear();
        const int width = Width(box);
        if (width > 0 && Height(box) > 0) {
            // 1. The box's column profile and the level pieces rise above.
            int mean = 0;
            const int m = ZoneColumnProfile(runs, box, profile, mean);
            // With d = 16, a maximum of 80, a mean of 20 and a width of 40 the candidates are 64,
            // 50 and 70, so the level is 50.
            int level = std::min({4 * d, (m + mean) / 2, width < 3 * d ? m - m / 8 : m - m / 4});
            // Scratch behind the box's profile.
            std::uint16_t* scratch = profile + width;
            const auto p = [&](int x) { return static_cast<int>(profile[x - box.left]); };
            // 2. Pieces.
            for (int x = box.left; static_cast<int>(current.size()) < kMostPieces && x < box.right;) {
                while (x < box.right && p(x) <= level) ++x;
                if (x >= box.right) break;
                // The level falls by an eighth at each piece and does not recover within the box:
                // 50, 44, 39. The right edge is thus sought at a lower level than the left one,
                // and later pieces start more easily.
                level -= level / 8;
                int left = x;
                while (x < box.right && p(x) > level) ++x;
                int right = x;
                // Only pieces too wide to keep are refined, and only in boxes higher than about
                // two and a half spacings. This is their one chance to pass the width test that
                // follows.
                if (right - left > minLen && Height(box) > 3 * d - (d + 1) / 2)
                    RefinePiece(runs, box, left, right, minLen, buffers[4], scratch);
                if (right - left < 1 || right - left > minLen) continue;
                if (2 * (right - left) < minLen) WidenPiece(runs, box, left, right, unit, scratch);
                StrokePiece piece;
                CutBands(runs, box, left, right, d, scratch, piece);
                if (!piece.bands.empty()) current.push_back(std::move(piece));
            }
        }
        // 3. Bands that nearly touch join.
        for (StrokePiece& piece : current) JoinBands(piece, d);
        // 4. Bands continuing those of the box before.
        if (k > 0 && RectsOverlap16(&previousBox, &box) && box.top - previousBox.bottom < g)
            LinkPieces(current, previous, d, g, unit);
        // 5. The tall bands of the box before are kept.
        if (k > 0) EmitBands(previous, list1, lineStroke / 2 + d);
        // The old table becomes the work space for the next box, where it is cleared first. A box
        // without area leaves an empty table, which breaks the chain.
        std::swap(previous, current);
        previousBox = box;
    }
    // No later box pushes out the last table, so it is emitted here, with any height above 0.
    EmitBands(previous, list1, 0);
    CompactSortedRects(list1);
    // List 0 has been read to the end by now and can take the result; the profile buffer is free
    // again as well.
    KeepThinStrokes(runs, list1, list0, profile, stave);
    return 1;
}

// The lists must be distinct: B is emptied before A is read. Narrowing is done through a
// reference, so it changes the boxes of A too.
int KeepThinStrokes(const AnalysisPage& runs, std::uint16_t* listA, std::uint16_t* listB, std::uint16_t* profile,
                    const PageStaveEntry& stave) {
    const int d = stave.m_nSpacing;
    const int unit = SizeUnit();
    const int tall = (d + 1) / 2 + 2 * d;
    const PageHeader& page = AnalysisPageHeader();
    listB[0] = kListHeaderWords;
    for (int i = 0; i < ListEntries(listA); ++i) {
        CShortRect& b = ListRect(listA, i);
        // 1. The box widened by half a line spacing.
        const CShortRect c = MakeShortRect(std::max(b.left - d / 2, 0), b.top, std::min<int>(b.right + d / 2, page.width), b.bottom);
        if (Width(c) <= 0 || Height(c) <= 0) continue;
        int mean = 0;
        const int m = ZoneColumnProfile(runs, c, profile, mean);
        const int w = Width(c);
        // 2. The level of the core.
        const int h = Height(b);
        // A maximum of 60 with d = 16 gives max(30, 52) = 52. For a box lower than two and a half
        // spacings the level is also held to about 5/8 of its height, 15 + 4 = 19 for 30 rows.
        int level = std::max(m / 2, m - d / 2);
        if (h < tall) level = std::min(level, (h + 1) / 2 + (h + 4) / 8);
        // 3 and 4. A core half a line spacing wide, also at three quarters
        // of the maximum, is no stroke.
        const int middle = (b.left + b.right) / 2;
        int runLevel = level;
        if (2 * CoreWidth(profile, c, middle, level) >= d) {
            // The second test can save a box only where this level is above the first: a maximum
            // of 20 with d = 16 gives 12, then 15. The level that passed is also the one used for
            // narrowing.
            runLevel = m - (m + 2) / 4;
            if (2 * CoreWidth(profile, c, middle, runLevel) >= d) continue;
        }
        // 5. A wide box narrows to its first dense run.
        if (2 * w > 3 * unit) {
            // The start is sought within the box, but the run may go on into the widened margin. A
            // run that ends beyond the box, or is half a spacing or wider, leaves the box as it
            // is.
            int x = b.left;
            while (x < b.right && profile[x - c.left] < runLevel) ++x;
            const int start = x;
            while (x < c.right && profile[x - c.left] >= runLevel) ++x;
            const int run = x - start;
            if (run > 0 && 2 * run < d && x <= b.right) {
                b.left = static_cast<std::int16_t>(start);
                b.right = static_cast<std::int16_t>(x);
            }
        }
        // 6.
        AppendBox(listB, b);
        listB[1] = kListHeaderWords;
    }
    // Direct neighbours are settled first; the second pass compares entries two apart, which
    // reaches strokes with another box listed between them, and allows a wider span.
    ThinNeighbours(listB, 1, unit + unit / 2, unit);
    ThinNeighbours(listB, 2, 2 * unit, unit);
    return 1;
}

}  // namespace lyr
