/*
 * Collects wide groups of ink from a measure's zone above or below the staff into a rectangle
 * list, leaving out narrower groups that fit ledger lines. Row counts pick one band of the zone,
 * column counts cut it into groups, and a group up to twice the staff height wide is tried against
 * a table of line rows. That trial spaces the table from the staff lines, then measures and
 * refines position after position outwards. Each profile call overwrites the one shared buffer, so
 * a result must be used or copied before the next call.
 */
#include "recognition/notes/LedgerGroups.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneProfiles.h"
#include "recognition/localizer/PageMemory.h"

namespace lyr {
namespace {

constexpr int kFirstStaffLine = 10;
constexpr int kLastStaffLine = 14;
constexpr int kLastPosition = kLedgerPositions - 1;

int LedgerPageHeight() { return AnalysisPageHeader().height; }
int LedgerPageWidth() { return AnalysisPageHeader().width; }

int Profile(const std::uint16_t* profile, int i) { return profile[i]; }

CShortRect Box(int left, int top, int right, int bottom) {
    CShortRect r{};
    r.Set(left, top, right, bottom);
    return r;
}

// The line distance the table was filled with.
int TableSpacing(const LedgerTable& table) { return (table[kLastStaffLine] - table[kFirstStaffLine] + 2) / 4; }

// Both callers return before this point when there is no current stave, so the rows they read from
// the sample have been filled in.
StaveSample LinesAt(const StaveContext& context, int x) {
    StaveSample lines;
    lines.m_nX = x;
    if (context.m_pCurrent) StaveLinesAtX(lines, *context.m_pCurrent);
    return lines;
}

// A white stretch of more than U rows among the `rows` rows above `top`.
bool ClearAbove(const AnalysisPage& runs, const CShortRect& box, int top, int rows, std::uint16_t* profile) {
    // The count restarts at each row with ink, so the white rows must be adjoining: with a unit of
    // 3, four in a row are needed. Rows above the box are not looked at, as the profile starts at
    // `box.top`.
    int mean = 0;
    ZoneRowProfile(runs, box, profile, mean);
    int white = 0;
    for (int y = top - 1; y >= top - rows && y >= box.top; --y) {
        white = Profile(profile, y - box.top) == 0 ? white + 1 : 0;
        if (white > SizeUnit()) return true;
    }
    return false;
}

// Outcome of testing one position.
enum class Ledger { None, Refused, Accepted };

// `result` is the first or last valid position when accepted and negative when refused. None means
// too short a line was measured; Refused means a long enough one failed the refinement. The
// callers treat the two differently for a box wholly outside the staff.
struct LedgerTest {
    Ledger outcome = Ledger::None;
    int result = 0;
};

LedgerTest TestPosition(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* profile, LedgerTable& table,
                        int g, int b, int d) {
    CShortRect window{};
    const int m = MeasureLedgerAt(runs, window, box, profile, table, g, b);
    // The same amount that MeasureLedgerAt adds to a line standing out. With b and d both 20 the
    // bonus is 5 and the limit 25: a plain length of 24 fails, while a 24 that stands out comes
    // back as -29 and passes. The bonus is then taken off again, because RefineLedgerAt looks for
    // a row of exactly that count.
    const int bonus = (b + 2) / 4;
    if (std::abs(m) < d + d / 4) return {};
    const int length = m < 0 ? -m - bonus : m;
    const int r = RefineLedgerAt(runs, table, g, length, d, profile, window);
    return r < 0 ? LedgerTest{Ledger::Refused, r} : LedgerTest{Ledger::Accepted, r};
}

}  // namespace

int MeasureLedgerAt(const AnalysisPage& runs, CShortRect& window, const CShortRect& box, std::uint16_t* profile,
                    const LedgerTable& table, int position, int lineDistance) {
    const int b = lineDistance;
    const int middle = (box.left + box.right) / 2;
    // With b = 20 the window reaches 35 columns to each side of the middle and 10 rows above the
    // expected line. Below, it reaches 10 rows, but only 8 for the positions under the staff.
    const int half = b + b / 2 + (b + 2) / 4;
    const int y = table[static_cast<std::size_t>(position)];
    int top = y - (b + 1) / 2;
    if (position <= kFirstStaffLine) top = std::max(top, 0);
    const int bottom = position >= 15 ? std::min(LedgerPageHeight(), y + (b + 4) / 8 + (b + 2) / 4) : y + (b + 1) / 2;
    window = Box(std::max(middle - half, 0), top, std::min(middle + half, LedgerPageWidth()), bottom);
    // Clipping at the page edge may leave the middle column outside the window, and `mid` would
    // then index outside the profile.
    if (window.right <= window.left || window.bottom <= window.top || middle < window.left || middle >= window.right)
        return 0;
    int mean = 0;
    ZoneColumnProfile(runs, window, profile, mean);
    const int mid = middle - window.left;
    int left = mid, right = mid;
    while (left > 0 && Profile(profile, left - 1) > 0) --left;
    while (right + 1 < window.right - window.left && Profile(profile, right + 1) > 0) ++right;
    // The middle column and both its neighbours must hold ink, so a stroke that only begins or
    // ends at the middle is no line here.
    if (Profile(profile, mid) == 0 || left >= mid || right <= mid) return 0;
    // The right edge is set first because both edges are offsets from the old `window.left`.
    window.right = static_cast<std::int16_t>(window.left + right + 1);
    window.left = static_cast<std::int16_t>(window.left + left);
    const int longest = ZoneRowProfile(runs, window, profile, mean);
    // A line stands out when its longest row exceeds the mean row by more than half a line
    // distance. The sign carries that finding, so a caller must take the absolute value before
    // comparing lengths.
    return longest > mean + (b + 1) / 2 ? -(b + 2) / 4 - longest : longest;
}

int RefineLedgerAt(const AnalysisPage& runs, LedgerTable& table, int position, int length, int lineDistance,
                   std::uint16_t* profile, const CShortRect& window) {
    const int b = std::max(TableSpacing(table), 1);
    const int u = SizeUnit();
    const int rows = window.bottom - window.top;
    if (rows <= 0) return -1;
    int mean = 0;
    ZoneRowProfile(runs, window, profile, mean);
    // Rows outside the window count as -1, which ends the searches and the widening below at the
    // window's edges.
    const auto count = [&](int r) { return r >= 0 && r < rows ? Profile(profile, r) : -1; };

    // 1. The row holding the length nearest the window's middle, then the
    // side the line reaches to.
    int start = -1;
    // Searches outwards from the middle row, the upper row first at equal distance. `length` must
    // be a row's exact count without the bonus, or no row matches and the line is refused.
    for (int k = 0; k < rows && start < 0; ++k) {
        if (count(rows / 2 - k) == length) start = rows / 2 - k;
        else if (count(rows / 2 + k) == length) start = rows / 2 + k;
    }
    if (start < 0) return -1;
    // The nearest neighbour row almost as long decides the side, the upper one winning a tie.
    bool upward = false;
    for (int k = 1; k < rows; ++k) {
        if (count(start - k) >= length - 2) {
            upward = true;
            break;
        }
        if (count(start + k) >= length - 2) break;
    }
    // With a unit of 3 and a length of 30, rows of 26 or more belong to a line reaching upward,
    // and rows of 28 or more to any other. The thickness allowed differs too: up to 6 rows upward,
    // up to 4 otherwise.
    const int threshold = upward ? length - 2 - (u + 1) / 2 : length - (u + 1) / 2;
    int first = start, last = start;
    while (count(first - 1) >= threshold) --first;
    while (count(last + 1) >= threshold) ++last;
    const int thickness = last - first + 1;
    if (upward ? thickness > 2 * u : thickness >= u + (u + 1) / 2) return -1;
    const int f = window.top + (first + last + 1) / 2;
    const int y = table[static_cast<std::size_t>(position)];

    // 2. A line off its place must not hang on a solid column towards the staff.
    if (std::abs(f - y) > b / 4) {
        // The neighbour is the next position towards the staff. If a column between it and the
        // line is black but for a tenth of the height, at least one row, the line is refused: for
        // 20 rows, 18 black ones are enough.
        const int neighbour = table[static_cast<std::size_t>(position >= 15 ? position - 1 : position + 1)];
        const int middle = (window.left + window.right) / 2;
        const CShortRect column = Box(middle - b / 2, std::min(f, neighbour), middle + b / 2 + 1, std::max(f, neighbour));
        const int height = column.bottom - column.top;
        if (height > 0 && ZoneColumnProfile(runs, column, profile, mean) >= height - std::max(height / 10, 1))
            return -1;
    }
    // 3. The line's rows must hold a row longer than a line distance.
    const CShortRect band = Box(window.left, window.top + first - u, window.right, window.top + last + 1 + u);
    if (ZoneRowProfile(runs, band, profile, mean) <= lineDistance) return -1;

    // 4. The position takes the line; the positions beyond follow it.
    if (position > kFirstStaffLine && position < kLastStaffLine) return thickness;
    const int height = LedgerPageHeight();
    if (position >= 15) {
        // The found row is taken only if its gap is at most one and a half times the gap before
        // it: after a gap of 20, a gap of 30 is taken and one of 31 keeps the predicted row.
        // Either way the positions beyond are spaced anew from this one.
        const int before = table[static_cast<std::size_t>(position - 1)] - table[static_cast<std::size_t>(position - 2)];
        if (2 * (f - table[static_cast<std::size_t>(position - 1)]) <= 3 * before) table[static_cast<std::size_t>(position)] = f;
        int last = position;
        for (int p = position + 1; p <= kLastPosition; ++p) {
            table[static_cast<std::size_t>(p)] = table[static_cast<std::size_t>(p - 1)] + b;
            if (table[static_cast<std::size_t>(p)] < height) last = p;
        }
        return last;
    }
    // The same limit upwards, with the two positions nearer the staff giving the reference gap.
    // Rows above the page's top become negative and do not count as valid.
    const int after = table[static_cast<std::size_t>(position + 2)] - table[static_cast<std::size_t>(position + 1)];
    if (2 * (table[static_cast<std::size_t>(position + 1)] - f) <= 3 * after) table[static_cast<std::size_t>(position)] = f;
    int firstValid = position;
    for (int p = position - 1; p >= 0; --p) {
        table[static_cast<std::size_t>(p)] = table[static_cast<std::size_t>(p + 1)] - b;
        if (table[static_cast<std::size_t>(p)] >= 0) firstValid = p;
    }
    return firstValid;
}

int FitLedgerTable(const StaveContext& context, const CShortRect& box, std::uint16_t* profile, LedgerTable& table) {
    const int height = LedgerPageHeight();
    const CShortRect clipped = Box(std::max<int>(box.left, 0), std::max<int>(box.top, 0),
                                   std::min<int>(box.right, LedgerPageWidth()), std::min<int>(box.bottom, height));
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top || !context.m_pCurrent) return 0;
    const AnalysisPage& runs = *context.m_pRuns;
    const StaveSample lines = LinesAt(context, clipped.left);
    // `b` is the rounded line gap at the box's left edge and spaces the table; `d` is the stave's
    // own spacing and sets the least length of a line. Staff lines from 100 to 180 give b = 20, so
    // position 9 lies at 80 and position 15 at 200.
    const int b = (lines.m_aY[4] - lines.m_aY[0] + 2) / 4;
    const int d = context.m_pCurrent->m_nSpacing;
    for (int i = 0; i < 5; ++i) table[static_cast<std::size_t>(kFirstStaffLine + i)] = lines.m_aY[i];
    for (int p = kFirstStaffLine - 1; p >= 0; --p)
        table[static_cast<std::size_t>(p)] = table[static_cast<std::size_t>(p + 1)] - b;
    for (int p = kLastStaffLine + 1; p <= kLastPosition; ++p)
        table[static_cast<std::size_t>(p)] = table[static_cast<std::size_t>(p - 1)] + b;

    // The positions the box spans; the table ends at position 24.
    int c = 0;
    while (c <= kLastPosition && table[static_cast<std::size_t>(c)] < clipped.top) ++c;
    if (c > kLastPosition) return 0;
    // The position just above the box's top is included. With those staff lines, a box from 215 to
    // 265 gets c = 15 (row 200) and e = 19 (row 280).
    if (c > 0) --c;
    // One step is enough, since the position after the one stepped back to lies at or below the
    // clipped top, which is not negative.
    if (table[static_cast<std::size_t>(c)] < 0) ++c;
    int e = c;
    while (e < kLastPosition && table[static_cast<std::size_t>(e)] < clipped.bottom) ++e;
    if (table[static_cast<std::size_t>(e)] >= height) --e;
    if (c > e) return 0;

    const auto test = [&](int g) { return TestPosition(runs, clipped, profile, table, g, b, d); };
    if (e <= 9) {
        if (c > 9) return 0;
        // The walk starts at the position next to the staff even if the box lies further out,
        // because ledger lines must follow on from the staff without a gap.
        for (int g = 9; g >= c; --g) {
            const LedgerTest t = test(g);
            if (t.outcome == Ledger::Accepted) {
                c = std::max(c, t.result);
            } else if (t.outcome == Ledger::None) {
                c = g + 1;
                break;
            } else {
                // A refusal next to the staff, or before the box is reached, rejects the box.
                // Further out it ends the range one position nearer the staff and stretches `e` to
                // it: with e = 8, a refusal at 8 leaves 9 to 9, while no line at 8 gives c = 9
                // beyond e and the answer 0.
                if (g == 9 || g > e) return 0;
                c = std::max(c, g + 1);
                e = std::max(e, g + 1);
                break;
            }
        }
    } else if (c >= 15) {
        if (e < 15) return 0;
        // The mirror of the walk above the staff: an accepted line can only pull `e` inwards, to
        // the last position still on the page.
        for (int g = 15; g <= e; ++g) {
            const LedgerTest t = test(g);
            if (t.outcome == Ledger::Accepted) {
                e = std::min(e, t.result);
            } else if (t.outcome == Ledger::None) {
                e = g - 1;
                break;
            } else {
                if (g == 15 || g < c) return 0;
                e = std::min(e, g - 1);
                c = std::min(c, g - 1);
                break;
            }
        }
    } else {
        // A box that reaches into the staff is answered 1 even without a ledger line, since a
        // failed test only moves the end back to the outer staff line, 10 or 14.
        if (c <= 9) {
            for (int g = 9; g >= c; --g) {
                const LedgerTest t = test(g);
                if (t.outcome != Ledger::Accepted) {
                    c = g + 1;
                    break;
                }
                c = std::max(c, t.result);
                // The far end is tested after each accepted line and gives up one position when it
                // fails, so the range may shrink from both ends: from c = 6, lines at 9 and 8 with
                // failures at 6 and 7 leave c = 8.
                if (test(c).outcome != Ledger::Accepted) ++c;
            }
        }
        if (e >= 15) {
            for (int g = 15; g <= e; ++g) {
                const LedgerTest t = test(g);
                if (t.outcome != Ledger::Accepted) {
                    e = g - 1;
                    break;
                }
                e = std::min(e, t.result);
                if (test(e).outcome != Ledger::Accepted) --e;
            }
        }
    }
    c = std::clamp(c, 0, kLastPosition);
    e = std::clamp(e, 0, kLastPosition);
    if (c > e) return 0;
    // From here on words 0 and 24 hold positions, not rows, so the spacing loops write only words
    // 1 to 23.
    table[0] = c;
    table[kLastPosition] = e;
    for (int p = e + 1; p < kLastPosition; ++p)
        table[static_cast<std::size_t>(p)] = table[static_cast<std::size_t>(p - 1)] + b;
    for (int p = c - 1; p >= 1; --p) table[static_cast<std::size_t>(p)] = table[static_cast<std::size_t>(p + 1)] - b;
    return 1;
}

void CollectGroupsBelowStaff(int below, const MeasureZoneSet& zones, const StaveContext& context,
                             TransferBuffers& buffers) {
    if (!context.m_pCurrent) return;
    const AnalysisPage& runs = *context.m_pRuns;
    const PageStaveEntry& stave = *context.m_pCurrent;
    const int h = stave.m_aSamples[0].m_aY[4] - stave.m_aSamples[0].m_aY[0];
    const int u = SizeUnit();
    // The zone loses this much at both its top and its bottom: for a staff height of 80, 40 rows
    // below the staff but 20 above it.
    const int shrink = below ? (h + 1) / 2 : (h + 3) / 4;
    const CShortRect& source = below ? zones.m_below : zones.m_above;
    const CShortRect zone = Box(source.left, source.top + shrink, source.right, source.bottom - shrink);
    if (zone.right <= zone.left || zone.bottom <= zone.top) return;
    const int s = (h + 2) / 4;
    std::uint16_t* profile = buffers[4];
    std::uint16_t* list = buffers[3];
    if (!profile || !list) return;

    // 2. The first band of rows clear of the staff with the height of a word.
    int mean = 0;
    ZoneRowProfile(runs, zone, profile, mean);
    const StaveSample lines = LinesAt(context, zone.left);
    const int rows = zone.bottom - zone.top;
    int bandTop = -1, bandBottom = -1;
    for (int r = 0; r < rows;) {
        // A band needs more than `u` black pixels to start but only more than half of that to go
        // on, so a thin row does not split it.
        if (Profile(profile, r) <= u) {
            ++r;
            continue;
        }
        int end = r + 1;
        while (end < rows && Profile(profile, end) > (u + 1) / 2) ++end;
        const int top = zone.top + r, bottom = zone.top + end;
        const bool clear = top > lines.m_aY[4] + s || bottom < lines.m_aY[0] - s;
        // With a staff height of 80 the band must lie more than 20 rows off the outer staff line
        // and be 21 to 60 rows high. The first such band is used and later ones are not looked at.
        if (clear && end - r > s && end - r <= s + (h + 1) / 2) {
            bandTop = top;
            bandBottom = bottom;
            break;
        }
        r = end;
    }
    if (bandTop < 0) return;

    // 3. Groups of column runs along the band.
    const CShortRect band = Box(zone.left, bandTop - u, zone.right, bandBottom + u);
    const int columns = band.right - band.left;
    // The groups are kept apart from the profile because the tests on each group overwrite it.
    std::vector<std::pair<int, int>> groups;
    {
        ZoneColumnProfile(runs, band, profile, mean);
        int groupStart = -1, lastEnd = -1;
        for (int x = 0; x < columns;) {
            if (Profile(profile, x) < (u + 1) / 2) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < columns && Profile(profile, end) >= (u + 1) / 2) ++end;
            if (groupStart < 0) {
                groupStart = x;
            } else if (x - lastEnd >= h) {
                groups.emplace_back(groupStart, lastEnd);
                groupStart = x;
            }
            lastEnd = end;
            x = end;
        }
        if (groupStart >= 0) groups.emplace_back(groupStart, columns);
    }

    // 4, 5. Wide groups with white above them; the narrower ones unless
    // they are notes on ledger lines.
    for (const auto& [from, to] : groups) {
        const int width = to - from;
        // For a staff height of 80, groups up to 80 wide are dropped, those from 81 to 159 must
        // fail the ledger fit to be kept, and wider ones skip that fit.
        if (width <= h) continue;
        const CShortRect group = Box(band.left + from, band.top, band.left + to, band.bottom);
        const CShortRect around = Box(group.left, group.top - h / 2, group.right, group.bottom + h / 2);
        if (!ClearAbove(runs, around, group.top, h / 2, profile)) continue;
        LedgerTable table{};
        if (width < 2 * h && FitLedgerTable(context, group, profile, table)) continue;
        // The limit is the buffer's size in 16-bit words, not in rectangles.
        InsertSortedRect(group, list, static_cast<int>(kListBufferBytes / 2));
    }
}

}  // namespace lyr
