// Reading one candidate chord diagram: its fret lines and strings, finger
// dots, crosses above the nut and a barre arc, written as a "guch" record.

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/LongestLine.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunQueries.h"
#include "recognition/notes/FretboardDiagrams.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// The record's size nibbles and string words set a hard limit on a diagram.
constexpr int kMostRecordStrings = rec::guch::kStringWordCount - 1;
constexpr int kMostRecordFrets = 15;
constexpr int kGuchBytes = 72;

// The end is exclusive and the half rounds down, so {10, 12} and {10, 13} both give 11.
int Mid(const GridLine& line) { return (line.start + line.end) / 2; }

// The black runs of row y that meet [left, right): (start, end) pairs.
std::vector<GridLine> RowRunsIn(const RlePageImage& rows, int y, int left, int right) {
    // A row off the page gives an empty list. The upward and downward walks in FindBarreArc and
    // TraceCrossAboveNut rely on that to stop at the page's edges.
    std::vector<GridLine> runs;
    const PageHeader& page = AnalysisPageHeader();
    if (y < 0 || y >= page.height) return runs;
    int x = std::max(left, 0);
    right = std::min<int>(right, page.width);
    while (x < right) {
        std::int16_t start = static_cast<std::int16_t>(x), end = 0;
        const int white = GetRowRun(rows, start, end, static_cast<std::int16_t>(y));
        // A run that does not pass x would leave x where it is and loop for ever, so the scan ends
        // here. Runs that begin before `left` or end after `right` are clipped when stored.
        if (end <= x) break;
        if (white == 0) runs.push_back({std::max<int>(start, left), std::min<int>(end, right)});
        x = end;
    }
    return runs;
}

// The lines of a profile whose counts pass `keep`, as (start, end) runs.
template <typename Keep>
void ProfileRuns(const std::uint16_t* profile, int origin, int length, Keep keep, GridLineList& out) {
    for (int i = 0; i < length;) {
        if (!keep(profile[i])) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length && keep(profile[end])) ++end;
        // Runs past kGridLinesFound are dropped. That leaves one free slot in the list, which the
        // later InsertLine calls need.
        if (out.count < kGridLinesFound) out.lines[static_cast<std::size_t>(out.count++)] = {origin + i, origin + end};
        i = end;
    }
}

// Needs i inside the list. The slot after the new last line keeps its old value, so only `count`
// tells which lines are valid.
void RemoveLine(GridLineList& list, int i) {
    for (int k = i; k + 1 < list.count; ++k) list.lines[static_cast<std::size_t>(k)] = list.lines[static_cast<std::size_t>(k + 1)];
    --list.count;
}

// i may equal `count`, which appends. Lines are moved from the end backwards so that none is
// overwritten before it is copied, and `line` is taken by value because callers compute it from
// entries of this same list.
bool InsertLine(GridLineList& list, int i, GridLine line) {
    if (list.Full()) return false;
    for (int k = list.count; k > i; --k) list.lines[static_cast<std::size_t>(k)] = list.lines[static_cast<std::size_t>(k - 1)];
    list.lines[static_cast<std::size_t>(i)] = line;
    ++list.count;
    return true;
}

const GridLine& LineAt(const GridLineList& list, int i) { return list.lines[static_cast<std::size_t>(i)]; }

// Step 1: the fret lines of the box's row profile, the nut first.
void FindFretLines(const CShortRect& box, const std::uint16_t* rows, int s, GridLineList& frets) {
    const int unit = SizeUnit();
    const int w = box.right - box.left, h = box.bottom - box.top;
    int m0 = rows[0], m1 = rows[0];
    for (int y = 0; y < h; ++y) m0 = std::min<int>(m0, rows[y]), m1 = std::max<int>(m1, rows[y]);
    // About five eighths of the width must be inked: w = 80 gives 80 - 10 - 20 = 50. The second
    // term takes over when even the palest row is dark: counts from 45 to 80 give 45 + 8 = 53.
    const int threshold = std::max(w - w / 8 - w / 4, m0 + (m1 - m0) / 4);
    bool nut = true;
    for (int y = 0; y < h;) {
        if (rows[y] < threshold) {
            ++y;
            continue;
        }
        // The first band also runs on through pale rows until it is 2 * unit + 1 rows high, so a
        // nut drawn as two strokes or broken by white is read as one line. Later bands stop at the
        // first pale row.
        int end = y + 1;
        while (end < h && (rows[end] >= threshold || (nut && end - y <= 2 * unit))) ++end;
        int start = y, thickness = end - y;
        if (thickness > std::max(s / 2, 2 * unit)) {
            // A band this thick is cut down to its darkest row and the rows after it whose counts
            // are within an eighth of that row's. With a darkest count of 80 the margin is 84 / 8
            // = 10, so rows of 70 and more are counted. This also trims a thin nut whose band was
            // stretched through pale rows above.
            int c = -1;
            for (int k = y; k < end; ++k)
                if (rows[k] > c) c = rows[k], start = k;
            thickness = 1;
            for (int k = start + 1; k < end; ++k) thickness += std::abs(rows[k] - c) <= (c + 4) / 8 ? 1 : 0;
        }
        // What is still too thick is no fret line: with s = 16 and unit = 3 the limit is min(10,
        // 9), so 8 rows pass and 9 do not. The list holds page rows, while the profile is indexed
        // from the box's top.
        if (thickness < std::min(s / 2 + s / 8, 3 * unit) && frets.count < kGridLinesFound)
            frets.lines[static_cast<std::size_t>(frets.count++)] = {box.top + start, box.top + start + thickness};
        nut = false;
        y = end;
    }
    // A line with dark gaps on both sides is part of a shape, not the grid.
    const GridLineList found = frets;
    // Counts rows at three quarters of the threshold, so a gap counts as dark before it is dark
    // enough to be a line: a threshold of 50 gives 38.
    const auto darkRows = [&](int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y) n += rows[y - box.top] >= threshold - threshold / 4 ? 1 : 0;
        return n;
    };
    // The gaps are measured on the copy, so one removal does not change the neighbours of the next
    // line tested. Going from the last line to the first keeps i valid in `frets` too. The
    // outermost two lines are not tested.
    for (int i = found.count - 2; i >= 1; --i) {
        const GridLine& line = LineAt(found, i);
        const int above = darkRows(LineAt(found, i - 1).end, line.start);
        const int below = darkRows(line.end, LineAt(found, i + 1).start);
        if (2 * above > unit && 2 * below > unit && above + below >= line.end - line.start + unit) RemoveLine(frets, i);
    }
}

// The widest horizontal line starting in [left, right) between the rows.
int LineWidthIn(const RlePageImage& rows, int left, int right, int top, int bottom, int& start) {
    // An empty rectangle gives width 0 and leaves `start` as the caller set it.
    if (bottom <= top || right <= left) return 0;
    ShortPoint a{}, b{};
    FindLongestLineInRect(rows, MakeShortRect(left, top, right, bottom), 0, a, b);
    start = a.x;
    return b.x - a.x;
}

// Holds references to the caller's line lists, which must outlive it and be regularised already,
// since the dots' positions are indices into them. FindFingerDots may raise `t`.
struct FingerSearch {
    const GridLineList& frets;
    const GridLineList& strings;
    int t = 0;   // string line width
    int gap = 0; // mean string gap
};

// Step 7: per string the fret space of its widest dot.
void FindFingerDots(const RlePageImage& rows, FingerSearch& f, std::array<int, kGridLineRoom>& finger) {
    const int unit = SizeUnit();
    // Gives the rows to search in space k, between lines k - 1 and k, kept clear of the lines' own
    // ink. A tall space loses a quarter at each side: height 20 leaves the middle 10 rows. A low
    // one is measured from the outer edges of its two lines instead, and false means too little is
    // left to search.
    const auto spaceArea = [&](int k, int& top, int& bottom) {
        const GridLine& upper = LineAt(f.frets, k - 1);
        const GridLine& lower = LineAt(f.frets, k);
        const int height = lower.start - upper.end;
        if (height > 2 * unit) {
            const int shrink = std::max((height + 2) / 4, (unit + 1) / 2);
            top = upper.end + shrink;
            bottom = lower.start - shrink;
            return true;
        }
        const int span = lower.end - upper.start;
        if (height <= unit && span <= 2 * unit) return false;
        const int shrink = std::max((span + 2) / 4, unit);
        top = upper.start + shrink;
        bottom = lower.end - shrink;
        return bottom > top;
    };
    // A first pass over the tall spaces sets the width a dot must pass.
    int sum = 0, count = 0;
    for (int j = 0; j < f.strings.count; ++j) {
        const GridLine& string = LineAt(f.strings, j);
        for (int k = 1; k < f.frets.count; ++k) {
            const GridLine& upper = LineAt(f.frets, k - 1);
            const GridLine& lower = LineAt(f.frets, k);
            const int height = lower.start - upper.end;
            if (height <= 2 * unit) continue;
            const int shrink = std::max((height + 2) / 4, (unit + 1) / 2);
            int start = 0;
            const int width =
                LineWidthIn(rows, string.start, string.end, upper.end + shrink, lower.start - shrink, start);
            // Widths from one and a half line widths up to the string gap are taken as likely
            // dots; anything wider may be a line joining several strings.
            if (width >= f.t + (f.t + 1) / 2 && width < f.gap) sum += width, ++count;
        }
    }
    if (count >= 2) {
        // This is a third of the mean dot width, rounded. Widths 12, 12 and 15 give sum 39 and
        // count 3, so (78 + 9 + 1) / 2 = 44 and 44 / 9 = 4. The line width is raised to that but
        // not lowered, and a dot must then be wider than 4 + 1 + 2 = 7. One sample alone is not
        // trusted to move the limit.
        const int r = ((2 * sum + 3 * count + 1) / 2) / (3 * count);
        if (r >= f.t) f.t = r;
    }
    for (int j = 0; j < f.strings.count; ++j) {
        const GridLine& string = LineAt(f.strings, j);
        int widest = 0;
        for (int k = 1; k < f.frets.count; ++k) {
            int top = 0, bottom = 0;
            if (!spaceArea(k, top, bottom)) continue;
            int start = 0;
            const int width = LineWidthIn(rows, string.start, string.end, top, bottom, start);
            // The mark must also end within three quarters of a string gap on both sides of its
            // string, which keeps out strokes that run on over the neighbouring strings.
            const bool dot = width > f.t + 1 + (f.t + 1) / 2 && start > string.start - 3 * f.gap / 4 &&
                             start + width < string.end + 3 * f.gap / 4;
            // A string keeps one dot. Of two equally wide marks the one nearer the nut stays,
            // because only a strictly wider one replaces it.
            if (dot && width > widest) widest = width, finger[static_cast<std::size_t>(j)] = k;
        }
    }
}

// Step 8: a cross (or a stroke) above the nut over a string without a dot.
bool CrossedString(const AnalysisPage& runs, const RlePageImage& image, const GridLine& string, const GridLine& nut,
                   bool inner, int g, int& crossTop) {
    const int unit = SizeUnit();
    const PageHeader& page = AnalysisPageHeader();
    const CShortRect band = MakeShortRect(std::max(string.start - unit, 0), std::max(0, nut.start - g - unit),
                                    std::min<int>(string.end + unit, page.width), nut.start);
    // The band reaches one string gap and one unit above the nut and one unit to each side of the
    // string. `crossTop` is written only when the answer is true.
    const int height = band.bottom - band.top;
    if (height <= 0 || band.right <= band.left) return false;
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(height) + 1, 0);
    int mean = 0;
    ZoneRowProfile(runs, band, rows.data(), mean);
    // Ink that stands directly on the nut is counted first. More than `unit` rows of it is a
    // stroke and is accepted without a trace; less is passed over as the nut's own rough edge, and
    // the search goes on above the white rows.
    int y = height - 1, black = 0;
    while (y >= 0 && rows[static_cast<std::size_t>(y)] > 0) --y, ++black;
    if (black > unit) {
        crossTop = band.top + y + 1;
        return true;
    }
    while (y >= 0 && rows[static_cast<std::size_t>(y)] == 0) --y;
    // No ink is left, or the mark's bottom row lies in the top quarter of the band, too far from
    // the nut to belong to it.
    if (y < 0 || y < (height + 2) / 4) return false;
    std::array<int, 4> rowSet{}, columnSet{};
    const CShortRect start = MakeShortRect(band.left, band.top + y, band.right, band.top + y + 1);
    if (TraceCrossAboveNut(image, start, g, rowSet, columnSet) <= 0) return false;
    // Strict order also rejects a trace without a waist, which comes back with equal pairs, and a
    // plain upright stroke, whose waist begins at its top row.
    for (int i = 1; i < 4; ++i)
        if (rowSet[static_cast<std::size_t>(i)] <= rowSet[static_cast<std::size_t>(i - 1)] ||
            columnSet[static_cast<std::size_t>(i)] <= columnSet[static_cast<std::size_t>(i - 1)])
            return false;
    const int rowSpan = rowSet[3] - rowSet[0], columnSpan = columnSet[3] - columnSet[0];
    if (2 * rowSpan >= 3 * g || columnSpan >= 2 * g) return false;
    if (columnSet[3] < string.start || columnSet[0] >= string.end) return false;
    if (rowSet[3] == nut.start) return false;
    // Over an inner string the cross must cover the string's whole width. Over the first and last
    // string a cross set a little to the side still counts.
    if (inner && (string.start < columnSet[0] || string.end - 1 > columnSet[3])) return false;
    crossTop = rowSet[0];
    return true;
}

// On a tie the leftmost string wins.
int NearestString(const GridLineList& strings, int x, bool byRightEdge) {
    int best = 0, bestDistance = 1 << 30;
    for (int j = 0; j < strings.count; ++j) {
        const GridLine& s = LineAt(strings, j);
        const int distance = std::abs((byRightEdge ? s.end : s.start) - x);
        if (distance < bestDistance) best = j, bestDistance = distance;
    }
    return best;
}

bool WriteDiagram(ScoreData data, int row, const CShortRect& box, const GridLineList& frets,
                  const GridLineList& strings, const std::array<int, kGridLineRoom>& finger, int barreFirst,
                  int barreLast) {
    // The record's box is relative to the staff, so the staff's own rectangle must be readable
    // before anything is inserted.
    const std::span<std::uint8_t> staffRect = EmfStaffRect(data, row);
    if (staffRect.size() < 8) return false;
    const CShortRect staff = ReadRect16(staffRect, 0);
    const CShortRect local = MakeShortRect(box.left - staff.left, box.top - staff.top, box.right - staff.left,
                                     box.bottom - staff.top);
    // Seek first: the insertion takes place at the stream's current position. No record is filled
    // in when the insertion gives null.
    EmfSeekRecordAtX(data, row, local.left);
    std::uint8_t* at = EmfInsertRecord(data, row, kGuchBytes, kTypeGuch);
    if (!at) return false;
    const std::span<std::uint8_t> record(at, kGuchBytes);
    WriteRect16(record, rec::hdr::kBoxOffset, local);
    // Strings go in the high nibble and fret lines, the nut included, in the low one: 6 strings
    // and 5 lines give 0x65. Counts above 15 would spill over, so the caller checks them
    // beforehand.
    SetField(record, rec::guch::kDiagramSize, static_cast<std::uint8_t>(strings.count * 16 + frets.count));
    for (int j = 0; j < strings.count; ++j) {
        const int f = finger[static_cast<std::size_t>(j)];
        // A dot in space 3 gives 0x13, a crossed string (-1) gives 0x10 with space 0, and an
        // unmarked string gives 0. The barre is stored on its first string with the last string's
        // index in the top four bits, so an end at string 5 adds 0x5080. A `barreFirst` of -1
        // matches no string.
        int word = f > 0 ? (f | kFretStringMarked) : f < 0 ? kFretStringMarked : 0;
        if (j == barreFirst) word |= kFretBarre | (barreLast << kFretBarreEndShift);
        SetField(record, GuchStringWord(j), static_cast<std::uint16_t>(word));
    }
    return true;
}

}  // namespace

void RegulariseLineList(GridLineList& list, int spacing) {
    const int unit = SizeUnit();
    if (list.count < 2) return;
    // The most frequent gap between centres (double gaps below 1.5 spacing too).
    struct Bin {
        int gap = 0;
        int count = 0;
    };
    std::vector<Bin> bins;
    // A gap joins the first bin within one unit of it. The bin keeps the gap that opened it and is
    // not averaged, so the order of the lines can shift the result slightly.
    const auto add = [&](int gap) {
        for (Bin& b : bins)
            if (std::abs(b.gap - gap) <= unit) {
                ++b.count;
                return;
            }
        bins.push_back({gap, 1});
    };
    for (int i = 0; i + 1 < list.count; ++i) {
        add(Mid(LineAt(list, i + 1)) - Mid(LineAt(list, i)));
        // Two short gaps in a row also vote with their sum, so a stray line inside a space does
        // not hide the true gap. With spacing 16, gaps of 8 and 8 vote for 16 as well; 16 and 16
        // do not, since 64 is not below 48.
        if (i + 2 < list.count) {
            const int two = Mid(LineAt(list, i + 2)) - Mid(LineAt(list, i));
            if (2 * two < 3 * spacing) add(two);
        }
    }
    Bin best{};
    for (const Bin& b : bins)
        if (b.count > best.count || (b.count == best.count && b.gap > best.gap)) best = b;
    // Equal counts were settled in favour of the larger gap. From here on `f` and not `spacing` is
    // the measure.
    const int f = best.gap;
    if (f <= 0) return;
    // The first two lines merge when both are slight.
    const int firstWidth = LineAt(list, 0).end - LineAt(list, 0).start;
    const int firstGap = LineAt(list, 1).start - LineAt(list, 0).end;
    if (2 * firstWidth <= f && 2 * firstGap <= f && 4 * (firstWidth + firstGap) <= 3 * f) {
        list.lines[1].start = list.lines[0].start;
        RemoveLine(list, 0);
    }
    // An inner line that splits one gap in two is removed.
    for (int i = 1; i + 1 < list.count;) {
        const int before = LineAt(list, i).start - LineAt(list, i - 1).start;
        const int after = LineAt(list, i + 1).start - LineAt(list, i).start;
        const int sum = before + after;
        // The first test allows the sum one unit of error; the second allows more when both parts
        // are shorter than f. With f = 16 and unit = 3, parts of 6 and 13 fail the first but pass
        // the second, as 19 is off by 3 and the smaller part is 6. After a removal i stays, so the
        // next line is tested against the same left neighbour.
        const bool split = (before < f - unit && after < f - unit && std::abs(sum - f) <= unit) ||
                           (before < f && after < f && std::abs(sum - f) <= std::min(before, after));
        if (split) RemoveLine(list, i);
        else ++i;
    }
    // A line missing between two lines twice the gap apart is put back.
    for (int i = 0; i + 1 < list.count; ++i) {
        const GridLine& a = LineAt(list, i);
        const GridLine& b = LineAt(list, i + 1);
        // With f = 16 and unit = 3 the margin is min(8, 6) = 6, so distances from 27 to 37 get a
        // line at their midpoint. A wider hole is left alone.
        if (std::abs(b.start - a.start - 2 * f) < std::min((f + 1) / 2, 2 * unit)) {
            if (!InsertLine(list, i + 1, {(a.start + b.start) / 2, (a.end + b.end) / 2})) return;
            // Steps over the new line, so the next pair starts at the line that was `b`.
            ++i;
        }
    }
}

int FindBarreArc(const RlePageImage& rows, CShortRect& area, int spacing) {
    const int unit = SizeUnit();
    if (area.right <= area.left || area.bottom <= area.top) return -1;
    ShortPoint a{}, b{};
    FindLongestLineInRect(rows, area, 0, a, b);
    // The line must cover at least seven eighths of a string gap; for 16 that is 14 columns.
    // `area` is changed only on success.
    if (b.x - a.x < spacing - spacing / 8) return -1;
    // The line's rows and thickness at its middle column.
    const int middle = (a.x + b.x) / 2;
    const int from = (a.y + b.y) / 2;
    // The line may bow or slope, so its ink at the middle column need not lie on the mean row of
    // its ends. The nearest inked row at or above that row is taken, else the nearest below.
    int y = -1;
    for (int k = from; k >= area.top && y < 0; --k)
        for (const GridLine& r : RowRunsIn(rows, k, middle, middle + 1)) (void)r, y = k;
    for (int k = from + 1; k < area.bottom && y < 0; ++k)
        for (const GridLine& r : RowRunsIn(rows, k, middle, middle + 1)) (void)r, y = k;
    if (y < 0) return -1;
    int top = y, bottom = y;
    while (!RowRunsIn(rows, top - 1, middle, middle + 1).empty()) --top;
    while (!RowRunsIn(rows, bottom + 1, middle, middle + 1).empty()) ++bottom;
    if (bottom - top + 1 > 2 * unit) return -1;
    // Both ends of the line's bottom row lie in black runs.
    const int lineRow = std::max(a.y, b.y);
    if (RowRunsIn(rows, lineRow, a.x, a.x + 1).empty() || RowRunsIn(rows, lineRow, b.x - 1, b.x).empty()) return -1;
    // The ends bend down: each end's run goes on below the previous start
    // (end), its inner edge does not move inward and it stays within twice
    // its distance from the middle.
    const auto follow = [&](int x, bool leftEnd, int& lastX) {
        // Follows one end down from the line's row and returns the number of rows it went, with
        // its outermost column in `lastX`. The window is twice the end's distance from the middle.
        const int reach = 2 * std::abs(x - middle);
        const std::vector<GridLine> first = RowRunsIn(rows, lineRow, x, x + 1);
        GridLine previous = first.empty() ? GridLine{x, x + 1} : first.front();
        // The one-column lookup above gives a run clipped to a single column. The whole run is
        // needed as the first `previous`, or the inner-edge test would fail on the first row down.
        for (const GridLine& r : RowRunsIn(rows, lineRow, middle - reach, middle + reach + 1))
            if (r.start <= x && x < r.end) previous = r;
        lastX = x;
        int steps = 0;
        for (int rowY = lineRow + 1; rowY < AnalysisPageHeader().height; ++rowY) {
            const GridLine* hit = nullptr;
            const std::vector<GridLine> runs = RowRunsIn(rows, rowY, middle - reach, middle + reach + 1);
            for (const GridLine& r : runs)
                if (r.start <= lastX && lastX < r.end) hit = &r;
            if (!hit) break;
            if (leftEnd ? hit->end > previous.end : hit->start < previous.start) break;
            previous = *hit;
            // The next row must have ink under this run's outer edge, so the trace goes on only
            // while the end continues outwards or straight down.
            lastX = leftEnd ? hit->start : hit->end - 1;
            ++steps;
        }
        return steps;
    };
    int leftX = 0, rightX = 0;
    const int leftSteps = follow(a.x, true, leftX);
    const int rightSteps = follow(b.x - 1, false, rightX);
    // A straight line has no ink below its ends and fails here; with unit = 3 each end must go
    // down at least 2 rows.
    if (leftSteps < (unit + 1) / 2 || rightSteps < (unit + 1) / 2) return -1;
    // The sides come from the bent ends and the top from the ink at the middle column. The bottom
    // is taken from the left end's steps.
    area = MakeShortRect(leftX, top, rightX + 1, lineRow + leftSteps + 1);
    return 1;
}

int TraceCrossAboveNut(const RlePageImage& rows, const CShortRect& area, int spacing, std::array<int, 4>& rowSet,
                       std::array<int, 4>& columnSet) {
    ShortPoint a{}, b{};
    FindLongestLineInRect(rows, area, 0, a, b);
    const int length = b.x - a.x;
    // The line must be shorter than a string gap and lie on the area's top row, because the walk
    // starts from that row and goes up.
    if (length <= 0 || length >= spacing || a.y != area.top) return 0;
    // Walk upward keeping the runs joined to those of the row below; the
    // rows where the walk holds one run are the cross's waist.
    const int bottomRow = area.top;
    const int windowLeft = a.x - spacing, windowRight = b.x + spacing;
    std::vector<GridLine> kept;
    // Half a gap to each side is searched so that both feet of a cross are picked up, not just the
    // one holding the longest line.
    for (const GridLine& r : RowRunsIn(rows, bottomRow, a.x - spacing / 2, b.x + spacing / 2)) kept.push_back(r);
    struct RowExtent {
        int y;
        int runs;
        int left;
        int right;
    };
    std::vector<RowExtent> walk;
    // Entry i of the walk is row bottomRow - i, so a higher index is higher on the page. Two
    // string gaps is the most it climbs. The first row has ink from the line found above, so the
    // list has at least one entry.
    for (int y = bottomRow; !kept.empty() && bottomRow - y < 2 * spacing; --y) {
        walk.push_back({y, static_cast<int>(kept.size()), kept.front().start, kept.back().end - 1});
        std::vector<GridLine> next;
        // Ends are exclusive and the comparison includes equality, so runs that touch only at a
        // corner are joined: {10, 12} goes on to {12, 14}. Thin diagonals would break off
        // otherwise.
        for (const GridLine& r : RowRunsIn(rows, y - 1, windowLeft, windowRight))
            for (const GridLine& k : kept)
                if (r.start <= k.end && k.start <= r.end) {
                    next.push_back(r);
                    break;
                }
        kept = std::move(next);
    }
    const RowExtent& top = walk.back();
    const RowExtent& bottom = walk.front();
    // From the top down: the first and the last row of one run.
    int waistTop = -1, waistBottom = -1;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        if (it->runs != 1) continue;
        if (waistTop < 0) waistTop = static_cast<int>(walk.rend() - it) - 1;
        waistBottom = static_cast<int>(walk.rend() - it) - 1;
    }
    // The walk holds two or more runs in each of its rows, so there is no waist. The equal pairs
    // make the caller's order test fail.
    if (waistTop < 0) {
        rowSet = {top.y, top.y, bottom.y, bottom.y};
        columnSet = {bottom.left, bottom.left, bottom.right, bottom.right};
        return 1;
    }
    const RowExtent& upper = walk[static_cast<std::size_t>(waistTop)];
    const RowExtent& lower = walk[static_cast<std::size_t>(waistBottom)];
    // One index lower is one row further down: the first row where the legs part below the waist.
    // Ten rows up from row 100 with the waist at indices 4 and 5 give the rows 91, 95, 97 and 100.
    const int below = waistBottom > 0 ? walk[static_cast<std::size_t>(waistBottom - 1)].y : lower.y;
    rowSet = {top.y, upper.y, below, bottom.y};
    columnSet = {bottom.left, std::min(upper.left, lower.left), std::max(upper.right, lower.right), bottom.right};
    return 1;
}

int ReadFretboardGrid(ScoreData data, int row, CShortRect& box, int spacing, FretboardWork& work) {
    if (!work.context || !work.context->m_pCurrent || !work.context->m_pRuns) return 0;
    const PageStaveEntry& stave = *work.context->m_pCurrent;
    const AnalysisPage& runs = *work.context->m_pRuns;
    const RlePageImage& rows = runs.rowRuns;
    const PageHeader& page = AnalysisPageHeader();
    const int unit = SizeUnit();
    const int g = spacing;
    const int w = box.right - box.left, h = box.bottom - box.top;
    // The profiles are indexed by the box's own rows and columns, so an empty box or one over the
    // page's edge is refused before they are filled.
    if (w <= 0 || h <= 0 || box.left < 0 || box.top < 0 || box.right > page.width || box.bottom > page.height) return 0;
    const StaveSample& lines = FirstStaveSample(stave);
    const int staffHeight = lines.m_aY[4] - lines.m_aY[0];
    const int s = (staffHeight + 2) / 4;

    // 1 and 2: fret lines and strings.
    int mean = 0;
    ZoneRowProfile(runs, box, work.rows, mean);
    GridLineList frets;
    FindFretLines(box, work.rows, s, frets);
    ZoneColumnProfile(runs, box, work.columns, mean);
    GridLineList strings;
    // A string must be inked over more than about five eighths of the box: h = 80 gives 50, so 51
    // rows pass.
    const int stringFloor = h - h / 8 - h / 4;
    ProfileRuns(work.columns, box.left, w, [&](int v) { return v > stringFloor; }, strings);

    // 3. Placement against this staff and the one above.
    if (frets.count == 0 || strings.count == 0) return 0;
    // The grid must end no lower than this staff's second line and, below, start under the fourth
    // line of the staff above.
    if (LineAt(frets, frets.count - 1).end > lines.m_aY[1]) return 0;
    if (work.context->m_pPrevious && LineAt(frets, 0).start <= FirstStaveSample(*work.context->m_pPrevious).m_aY[3])
        return 0;
    // 4. Shape.
    if (frets.count < 4) return 0;
    const int n = strings.count;
    if (n < 4) return 0;
    // Four strokes are the fewest accepted, so they get a stricter test: their first two gaps may
    // differ by less than half the string spacing.
    if (n == 4) {
        const int first = Mid(LineAt(strings, 1)) - Mid(LineAt(strings, 0));
        const int second = Mid(LineAt(strings, 2)) - Mid(LineAt(strings, 1));
        if (2 * std::abs(second - first) >= g) return 0;
    }
    if (n >= 7 && LineAt(strings, n - 1).end - LineAt(strings, 0).start >= 2 * staffHeight) return 0;

    // 5. A last fret line the strings run past.
    {
        const GridLine& last = LineAt(frets, frets.count - 1);
        const int fretGap = (Mid(last) - Mid(LineAt(frets, 0))) / std::max(frets.count - 1, 1);
        int reaching = 0, reachSum = 0;
        for (int j = 0; j < n; ++j) {
            const GridLine& string = LineAt(strings, j);
            ShortPoint top{}, bottom{};
            FindLongestColumnLineInRect(work.context->m_pRuns->columnRuns,
                                        MakeShortRect(string.start, last.start, string.end, last.end), 0, top, bottom);
            const int reach = bottom.y - Mid(last);
            if (2 * reach >= fretGap && fretGap > 0) ++reaching, reachSum += reach;
        }
        // Most of the strings must run on by half a fret gap or more: 5 of 6, or all 4 of 4. The
        // new line is placed at their mean reach, rounded. The caller's box grows here even if the
        // candidate is rejected later.
        if (reaching > 0 && reaching >= (n + 1) - (n + 2) / 4) {
            const int shift = (reachSum + reaching / 2) / reaching;
            if (InsertLine(frets, frets.count, {last.start + shift, last.end + shift}))
                box.bottom = static_cast<std::int16_t>(box.bottom + shift);
        }
    }
    // 6. Even spacing.
    RegulariseLineList(frets, s);
    RegulariseLineList(strings, s);
    // Counted again because regularising may have removed or added lines, so `n` no longer holds.
    // The lower limit also keeps the division by strings.count - 1 below from being by zero.
    if (frets.count < 4 || strings.count < 4 || strings.count > kMostRecordStrings ||
        frets.count > kMostRecordFrets)
        return 0;

    // 7. Finger dots.
    std::array<int, kGridLineRoom> finger{};
    int widths = 0;
    for (int j = 0; j < strings.count; ++j) widths += LineAt(strings, j).end - LineAt(strings, j).start;
    FingerSearch search{frets, strings, widths / strings.count,
                        (LineAt(strings, strings.count - 1).end - LineAt(strings, 0).start) / (strings.count - 1)};
    FindFingerDots(rows, search, finger);

    // 8. Crosses above the nut.
    const GridLine& nut = LineAt(frets, 0);
    int top = nut.start;
    for (int j = 0; j < strings.count; ++j) {
        // A string with a dot is played, so it is not searched for a cross.
        if (finger[static_cast<std::size_t>(j)] != 0) continue;
        int crossTop = top;
        if (CrossedString(runs, rows, LineAt(strings, j), nut, j > 0 && j + 1 < strings.count, g, crossTop)) {
            finger[static_cast<std::size_t>(j)] = -1;
            // The highest cross sets the top of the diagram's box; a barre arc does not raise it.
            top = std::min(top, crossTop);
        }
    }
    // 9. A barre arc above the nut.
    CShortRect arc = MakeShortRect(box.left, std::max(0, nut.start - unit - (3 * g) / 2), box.right, nut.start - unit);
    const int barre = FindBarreArc(rows, arc, g);
    int barreFirst = -1, barreLast = 0;
    if (barre > 0) {
        // The left end is compared with the strings' right edges and the right end with their left
        // edges, so an arc that stops just inside its outer strings still reaches them.
        barreFirst = NearestString(strings, arc.left, true);
        barreLast = NearestString(strings, arc.right, false);
    }
    // 10. The record.
    const CShortRect diagram =
        MakeShortRect(LineAt(strings, 0).start, top, LineAt(strings, strings.count - 1).end, LineAt(frets, frets.count - 1).end);
    // If the record cannot be written the candidate counts as rejected, and `box` does not take
    // the diagram's box.
    if (!WriteDiagram(data, row, diagram, frets, strings, finger, barreFirst, barreLast)) return 0;
    box = diagram;
    return barre > 0 ? 2 : 1;
}

}  // namespace lyr
