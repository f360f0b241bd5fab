#include "recognition/analysis/BarlineCandidateTests.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/BarMeasures.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/LongestLine.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunQueries.h"

namespace lyr {

namespace {

int Height(const CShortRect& box) { return box.bottom - box.top; }

// The steps both tests share; `single` selects the single-stave variants.
class BarlineTest {
public:
    BarlineTest(PageStaveTable& table, BarlineTable& bars, const BarSegmentList& list, int j, int k, int p,
                BarlineRecord& record, std::span<std::int16_t> profile, const AnalysisPage& runs, bool single)
        : m_table(table), m_bars(bars), m_list(list), m_nJ(j), m_nK(k), m_nP(p), m_record(record), m_profile(profile),
          m_runs(runs), m_bSingle(single) {}

    int Run();

private:
    int Reject() {
        m_record.m_nKind = 0;
        return 0;
    }
    int Accept(int kind) {
        m_record.m_nKind = static_cast<std::int16_t>(kind);
        return kind;
    }
    ProfileStats Columns(int left, int top, int right, int bottom) {
        return ColumnProfile(left, top, right, bottom, m_profile, m_runs);
    }
    ProfileStats Rows(int left, int top, int right, int bottom) { return RowProfile(left, top, right, bottom, m_profile, m_runs); }

    // A bar over the full stave height far from the stave's start; -1 when
    // the shortcut does not apply.
    int FullHeightShortcut(const CShortRect& window);
    // Ink beside one end of the bar [left, right) that the middle of the
    // stave does not show on that side: a head at the end of a stem.
    bool InkBesideAnEnd(int left, int right);
    // The stroke of a sharp or flat standing for a bar: it stops short of an
    // outer line and ink runs on sideways from it.
    bool AccidentalStroke();
    // The longest column line of the columns [left, right) runs from the top
    // line to the bottom line (within half a space).
    bool CrossesStave(int left, int right, ShortPoint& top, ShortPoint& bottom);
    // A line from top to bottom starts and ends within half a space of the
    // top and bottom lines.
    bool ReachesOuterLines(const ShortPoint& top, const ShortPoint& bottom) const;
    // The bar's longest column line. A turned page steps a thin barline
    // sideways and can break one of its columns for a pixel: when the line
    // found over the bar's box stops short of an outer line, a single column
    // of the bar, its short gaps bridged, may still cross the stave.
    void BarLine(ShortPoint& top, ShortPoint& bottom);
    // Column x's line [top, bottom) carried on across breaks of a single
    // pixel. The line's gap bridging asks the piece beyond a gap to be a
    // quarter of the line so far; a bar that steps a column a little above
    // an outer line leaves only that much of the column beyond its break.
    void BridgePixelBreaks(int x, ShortPoint& top, ShortPoint& bottom);
    // The line's end at the outer line is a note head's edge, not the bar:
    // a half note's stem as long as the stave stops short of the outer line
    // and its head's rim, joining the stem, carries the line on to it. A bar
    // ends on the line; this line ends more than a unit inside the stave and
    // one of its last rows runs on from the end's column to one side, past
    // the bar's columns, by a unit or more.
    bool EndsInAHead(const ShortPoint& top, const ShortPoint& bottom) const;
    // The tests against stems, flags and clusters (above 192 dpi).
    int IsolatedBar(int kind, int top, int bottom, const CShortRect& window);

    PageStaveTable& m_table;
    BarlineTable& m_bars;
    const BarSegmentList& m_list;
    int m_nJ;
    int m_nK;
    int m_nP;
    BarlineRecord& m_record;
    std::span<std::int16_t> m_profile;
    const AnalysisPage& m_runs;
    bool m_bSingle;

    int m_nU = 0;
    int m_nS = 0;
    int m_nT = 0;
    int m_nLeftX = 0;
    int m_nRightX = 0;
    int m_nX = 0;    // the segment
    int m_nEnd = 0;
    int m_nY1 = 0;   // lines at the segment's x
    int m_nY5 = 0;
    StaveSample m_lines;
    int m_nBarX = 0;  // the measured bar
    int m_nBarRight = 0;
};

int BarlineTest::FullHeightShortcut(const CShortRect& window) {
    const int u = m_nU;
    const int half = m_nP / 2;
    const ProfileStats a = Columns(m_nX - half, m_nY1, m_nEnd + half, m_nY5);
    const CShortRect boxB = PageBox(m_nX - half, m_nY1 - m_nP, m_nEnd + half, m_nY5 + m_nP);
    const ProfileStats b = ColumnProfile(boxB, m_profile, m_runs);
    const int h = Height(window);
    if (std::abs(b.max - h) >= u + u / 2 || std::abs(a.max - (h - 2 * u)) >= u) return -1;

    std::int16_t x = 0, w = 0;
    const int kind = MeasureFullHeightBar(boxB, std::max(b.mean, m_nT + m_nT / 4), b.max, x, w, m_profile);
    if (kind == 0) return -1;
    // A stem as long as the stave (its head on an outer line, its beam just
    // beyond the other) is no bar for the shortcut: the bar tests judge it.
    if (InkBesideAnEnd(x, x + w)) return -1;
    // The box reaches past the segment's neighbours. A bar wholly within the
    // segment before is that segment's, which was tested as a candidate of
    // its own (all but the too wide ones): its verdict stands, and this
    // segment is judged by its own columns.
    if (m_list.Has(m_nJ - 2) && m_list.Width(m_nJ - 2) < 4 * u && x + w <= m_list.End(m_nJ - 2)) return -1;
    m_record.m_nLeft = x;
    m_record.m_nTop = static_cast<std::int16_t>(m_nY1 - u);
    m_record.m_nRight = static_cast<std::int16_t>(x + w);
    m_record.m_nBottom = static_cast<std::int16_t>(m_nY5 + u);
    // The same bar as the record before (found from a neighbouring segment).
    const BarlineSlot* slot = BarlineSlotOf(m_bars, m_table.m_nCurrent);
    if (slot && m_nK > 1 && m_nK <= kBarlineSlotRecords + 1 && std::abs(slot->Record(m_nK - 1).m_nLeft - x) < u) {
        return 0;
    }
    return Accept(kind);
}

bool BarlineTest::InkBesideAnEnd(int left, int right) {
    const int u = m_nU;
    const int S = m_nS;
    const int line = std::max(1, m_nT / 5);
    const int middleTop = m_nY1 + S + S / 4;
    const int middleBottom = m_nY5 - S - S / 4;
    for (const int side : {left - u, right}) {
        // A partner bar beside this one runs through the middle too.
        if (Columns(side, middleTop, side + u, middleBottom).min > (middleBottom - middleTop) / 2) continue;
        for (const int end : {m_nY1, m_nY5}) {
            if (Columns(side, end - S / 2, side + u, end + S / 2).min > line + u) return true;
        }
    }
    return false;
}

bool BarlineTest::CrossesStave(int left, int right, ShortPoint& top, ShortPoint& bottom) {
    const int u = m_nU;
    const int S = m_nS;
    FindLongestColumnLineInRect(m_runs.columnRuns, PageBox(left - u, m_nY1 - u, right + u, m_nY5 + u),
                                static_cast<std::int16_t>(S / 2), top, bottom);
    return ReachesOuterLines(top, bottom);
}

bool BarlineTest::ReachesOuterLines(const ShortPoint& top, const ShortPoint& bottom) const {
    return top.y <= m_nY1 + m_nS / 2 && bottom.y >= m_nY5 - m_nS / 2;
}

void BarlineTest::BarLine(ShortPoint& top, ShortPoint& bottom) {
    if (CrossesStave(m_nBarX, m_nBarRight, top, bottom)) return;
    for (int x = m_nBarX; x < m_nBarRight; ++x) {
        ShortPoint columnTop, columnBottom;
        FindLongestColumnLineInRect(m_runs.columnRuns, PageBox(x, m_nY1 - m_nU, x + 1, m_nY5 + m_nU),
                                    static_cast<std::int16_t>(m_nS / 2), columnTop, columnBottom);
        if (!ReachesOuterLines(columnTop, columnBottom)) BridgePixelBreaks(x, columnTop, columnBottom);
        if (ReachesOuterLines(columnTop, columnBottom)) {
            top = columnTop;
            bottom = columnBottom;
            return;
        }
    }
}

void BarlineTest::BridgePixelBreaks(int x, ShortPoint& top, ShortPoint& bottom) {
    const auto column = static_cast<std::int16_t>(x);
    // The white run at `y` when it is a single pixel with black beyond it in
    // the direction `down`: the black run's far end (its start going up).
    auto beyond = [&](int y, bool down, int& far) {
        auto at = static_cast<std::int16_t>(y);
        std::int16_t end = 0;
        if (GetColumnRunAny(m_runs.columnRuns, column, at, end) != 1 || end - at != 1) return false;
        std::int16_t next = static_cast<std::int16_t>(down ? end : at - 1);
        if (next < 0 || GetColumnRunAny(m_runs.columnRuns, column, next, end) != 0) return false;
        far = down ? end : next;
        return true;
    };
    int far = 0;
    while (bottom.y < m_nY5 + m_nU && beyond(bottom.y, true, far)) bottom.y = static_cast<std::int16_t>(far);
    while (top.y > m_nY1 - m_nU && beyond(top.y - 1, false, far)) top.y = static_cast<std::int16_t>(far);
}

bool BarlineTest::EndsInAHead(const ShortPoint& top, const ShortPoint& bottom) const {
    const int u = m_nU;
    const int line = std::max(1, m_nT / 5);
    auto onALine = [&](int y) {
        return std::any_of(std::begin(m_lines.m_aY), std::end(m_lines.m_aY),
                           [&](int lineY) { return std::abs(y - lineY) <= line; });
    };
    // The row's run through column x reaches a unit past it, and past the
    // bar's columns, on one side only; a staff line's run is far longer.
    auto headRow = [&](int x, int y) {
        if (onALine(y)) return false;
        std::int16_t start = static_cast<std::int16_t>(x);
        std::int16_t end = 0;
        if (GetRowRun(m_runs.rowRuns, start, end, static_cast<std::int16_t>(y)) != 0) return false;
        if (end - start >= 2 * m_nS) return false;
        const bool left = start < m_nBarX && x - start >= u;
        const bool right = end > m_nBarRight && end - 1 - x >= u;
        return left != right;
    };
    // Only an end more than a unit inside the stave.
    if (top.y > m_nY1 + u) {
        for (int y = top.y; y < std::min<int>(bottom.y, top.y + u); ++y)
            if (headRow(top.x, y)) return true;
    }
    if (bottom.y < m_nY5 - u) {
        for (int y = std::max<int>(top.y, bottom.y - u); y < bottom.y; ++y)
            if (headRow(bottom.x, y)) return true;
    }
    return false;
}

bool BarlineTest::AccidentalStroke() {
    const int u = m_nU;
    const int S = m_nS;
    // A sign's stroke is shorter than the stave: a bar one of whose columns
    // crosses it, stepped aside and broken on a turned page, is no stroke.
    ShortPoint top, bottom;
    BarLine(top, bottom);
    if (ReachesOuterLines(top, bottom)) return false;
    // One line of a double barline, broken on a turned page, with its partner
    // just beside it crossing the stave.
    for (const int j : {m_nJ - 2, m_nJ + 2}) {
        if (!m_list.Has(j)) continue;
        const int gap = j < m_nJ ? m_nX - m_list.End(j) : m_list.X(j) - m_nEnd;
        ShortPoint partnerTop, partnerBottom;
        if (gap < S / 3 && CrossesStave(m_list.X(j), m_list.End(j), partnerTop, partnerBottom)) return false;
    }
    // A sharp's crossing strokes, a flat's bowl: rows whose run through the
    // bar reaches past it on a side (short of a staff line's length), or
    // whose ink goes on beside it after a gap narrower than the unit.
    const int x = (m_nBarX + m_nBarRight) / 2;
    const int wider = m_nBarRight - m_nBarX + u / 2;
    int attached = 0;
    for (int y = top.y; y < bottom.y; ++y) {
        const auto row = static_cast<std::int16_t>(y);
        std::int16_t start = static_cast<std::int16_t>(x);
        std::int16_t end = 0;
        if (GetRowRun(m_runs.rowRuns, start, end, row) != 0) continue;
        const int width = end - start;
        if (width >= 2 * S) continue;
        if (width > wider) {
            ++attached;
            continue;
        }
        std::int16_t gapStart = end;
        std::int16_t gapEnd = 0;
        const bool rightClose = GetRowRun(m_runs.rowRuns, gapStart, gapEnd, row) == 1 && gapEnd - end < u;
        gapStart = static_cast<std::int16_t>(start - 1);
        const bool leftClose =
            start > 0 && GetRowRun(m_runs.rowRuns, gapStart, gapEnd, row) == 1 && start - gapStart < u;
        if (rightClose || leftClose) ++attached;
    }
    return attached >= 2;
}

int BarlineTest::Run() {
    PageStaveEntry* stave = CurrentStaveEntry(m_table);
    if (!stave || !m_list.Has(m_nJ)) return Reject();
    const int u = m_nU = AnalysisUnit();
    const int dpi = AnalysisDpi();
    m_nS = stave->m_nSpacing;
    m_nT = stave->m_nPlainColumnBlack;
    m_nLeftX = stave->m_nLeftX;
    m_nRightX = stave->m_nRightX;
    const int S = m_nS;
    const int T = m_nT;
    m_nX = m_list.X(m_nJ);
    m_nEnd = m_nX + m_list.Width(m_nJ);

    // The lines at the segment and the candidate's window.
    m_lines = StaveSample{m_nX, {}};
    CurrentStaveLinesAtX(m_lines);
    m_nY1 = m_lines.m_aY[0];
    m_nY5 = m_lines.m_aY[4];
    const ColumnRange columns = CandidateWindowColumns(m_list, m_nJ, m_nP);
    const CShortRect window = PageBox(columns.first, m_nY1 - u, columns.second, m_nY5 + u);

    // A bar over the full stave height, away from the stave's start.
    if (m_nX > m_nLeftX + 4 * m_nP) {
        const int shortcut = FullHeightShortcut(window);
        if (shortcut >= 0) return shortcut;
    }

    // The bar in the window.
    if (window.right - window.left > 1999) return Reject();
    const ProfileStats w = ColumnProfile(window, m_profile, m_runs);
    int th = static_cast<std::int16_t>(2 * T - T / 4);
    if (S < T) th += u / 2;
    if (dpi > 192) th = std::max(th, 2 * S);
    std::int16_t barX = 0, barW = 0;
    int kind = MeasureStaveBar(window, th, w.max, w.mean, barX, barW, m_profile, m_bSingle);
    if (kind < 0) return Reject();
    const int longest = w.max;
    const int X = m_nBarX = barX;
    m_nBarRight = barX + barW;
    m_record = BarlineRecord{barX, static_cast<std::int16_t>(m_nY1 - u), static_cast<std::int16_t>(m_nBarRight),
                             static_cast<std::int16_t>(window.top + longest), static_cast<std::int16_t>(kind)};

    // At the stave's start the width decides.
    if (m_bSingle) {
        ShortPoint top, bottom;
        BarLine(top, bottom);
        // A thin barline that a turned page steps sideways halfway down is
        // 2u wide in the profile with a full-height core too narrow for a
        // thick bar (neither class); its line still crosses the stave.
        const bool crossesStave =
            bottom.y - top.y >= 4 * S - S / 2 && top.y <= m_nY1 + S / 2 && bottom.y >= m_nY5 - S / 2;
        if (kind == 0 && crossesStave && barW <= 2 * u) kind = kBarThin;
        if (bottom.y - top.y < 4 * S - S / 2) kind = 0;
        // A barline of a stave alone crosses all five lines; a stem as long
        // (a half note's, whose hollow head passes the side tests) stops a
        // line short of one of them.
        if (top.y > m_nY1 + S / 2 || bottom.y < m_nY5 - S / 2 || EndsInAHead(top, bottom)) kind = 0;
        // A chord's stem from a second on an outer line (heads on both
        // sides, so no side test sees a head) is as long as the stave but
        // stands half a space higher or lower: both its ends lie past their
        // lines on the same side, where a barline's ends sit on the lines.
        const int shift = (S + 2) / 4;
        if ((top.y <= m_nY1 - shift && bottom.y <= m_nY5 - shift) ||
            (top.y >= m_nY1 + shift && bottom.y >= m_nY5 + shift))
            kind = 0;
        if (X - 2 * u < m_nLeftX && barW >= 4 * u) {
            kind = kBarThick;  // a thick opening line
        } else if (kind == 0) {
            return Reject();
        }
    } else if (X - 4 * u < m_nLeftX) {
        kind = barW >= std::max(T / 2, 2 * u) ? kBarThick : kBarThin;
    } else if (kind == 0) {
        return Reject();
    }

    // In the opening zone the candidate is final here.
    if (X - 2 * u < m_nLeftX) return Accept(longest >= T + 2 * S ? kind : kBarPartial);
    // Short bars are partial lines at most.
    if (longest < S + S / 2 + T) {
        if (kind != kBarThin) return Reject();
        kind = kBarPartial;
    }
    // Too short for the window; in the clef's zone.
    const int h = Height(window);
    if (longest < h / 2 - h / 8) return Reject();
    if (m_nLeftX + S / 2 < X && X < m_nLeftX + 2 * S) return Reject();

    // The bar ends cleanly above and below the stave.
    int top = m_nY1;
    int bottom = m_nY5;
    const int g = u > 3 ? u / 2 : 2;
    const ProfileStats above = Rows(X - u, top - 8 * u, m_nBarRight + g, top + u);
    if (m_bSingle) {
        top = m_record.m_nTop;
        bottom = m_record.m_nBottom;
    }
    const ProfileStats below = Rows(X - u, bottom - u, m_nBarRight + g, bottom + 8 * u);
    if (above.min != 0 || below.min != 0) return Reject();
    if (dpi <= 192) return Accept(kind);

    return IsolatedBar(kind, top, bottom, window);
}

int BarlineTest::IsolatedBar(int kind, int top, int bottom, const CShortRect& window) {
    const int u = m_nU;
    const int S = m_nS;
    const int T = m_nT;
    const int X = m_nBarX;
    const int right = m_nBarRight;

    // A key's sharp or flat stroke in the measure, beside its crossing
    // strokes or bowl; a barline crosses the stave with nothing attached.
    if (!m_bSingle && AccidentalStroke()) return Reject();

    // Does the bar stand free above and below the stave?
    const CShortRect aboveBox = PageBox(X, top - u - S, right, top);
    const CShortRect belowBox = PageBox(X, bottom, right, bottom + u + S);
    const int whiteAbove = Height(aboveBox) - ColumnProfile(aboveBox, m_profile, m_runs).max;
    const int whiteBelow = Height(belowBox) - ColumnProfile(belowBox, m_profile, m_runs).max;
    const bool free = whiteAbove > u && whiteBelow > u;
    if (m_bSingle && !free) return Reject();
    if (free) {
        const int sideTop = m_bSingle ? top + u : top - (u + 1) / 2;
        const int sideBottom = m_bSingle ? bottom - u : bottom + (u + 1) / 2;
        const ProfileStats left = Columns(X - 2 * u, sideTop, X, sideBottom);
        const ProfileStats rightSide = Columns(right, sideTop, right + 2 * u, sideBottom);
        const int Lm = left.min, LM = left.max, Rm = rightSide.min, RM = rightSide.max;
        bool neighbourClose = false;
        if (m_bSingle) {
            if (std::max(Lm, Rm) > T + T / 2) return Reject();
        } else {
            const int lim = std::max((4 * S + 3) / 5, (6 * T + 3) / 5);
            const int close = u + (u + 1) / 2;
            const bool prevClose = m_list.Has(m_nJ - 2) && m_nX - m_list.End(m_nJ - 2) < close;
            const bool nextClose = m_list.Has(m_nJ + 2) && m_list.X(m_nJ + 2) - m_nEnd < close;
            if (Lm > (prevClose ? std::max(T, S) : lim)) return Reject();
            if (Rm > (nextClose ? std::max(T, S) : lim)) return Reject();
            // A close neighbour darkens its side: only the other side may not be darker.
            if (prevClose) {
                if (Lm < Rm && u <= Rm - Lm && Rm - Lm < S) return Reject();
                neighbourClose = true;
            } else if (nextClose) {
                if (Rm < Lm && u <= Lm - Rm && Lm - Rm < S) return Reject();
                neighbourClose = true;
            }
        }
        if (!neighbourClose) {
            const int a = u + u / 2;
            const int r = (1 <= T && T <= (S + 1) / 2) ? (T + 3) / 5 : 2 * u;
            const int d = std::abs(Lm - Rm);
            const bool atRightEnd = std::abs(m_nX - m_nRightX) < u || std::abs(m_nEnd - m_nRightX) < u;
            if (!m_bSingle && d >= std::max(a, r) && !atRightEnd) return Reject();
            if (d >= u) {
                if (std::abs(right - m_nRightX) < 2 * u) {
                    const ProfileStats bar = Columns(X - u / 2, top, right + u / 2, bottom);
                    return bar.max > T + T / 2 + S ? Accept(kind) : Reject();
                }
                if (d > a) {
                    if (std::max(Lm, Rm) > T - d / 4 - u) return Reject();
                } else if (std::max(LM, RM) < (bottom - top) / 2) {
                    kind = kBarPartial;
                }
            }
        }
    }

    // Nothing attached to the bar's ends on one side only.
    const int mid = (top + bottom) / 2;
    {
        const int l = Columns(X - u, top - S, X, mid + S / 2).min;
        const int r = Columns(right, top - S, right + u, mid + S / 2).min;
        if (std::abs(l - r) > T / 2 && Rows(X - u, top - S / 2, right + u, top + u).min > 0) return Reject();
    }
    {
        const int from = m_bSingle ? mid + S / 2 : mid - S / 2;
        const int l = Columns(X - u, from, X, bottom + S).min;
        const int r = Columns(right, from, right + u, bottom + S).min;
        if (m_bSingle) {
            if (std::abs(l - r) > u) return Reject();
        } else if (std::abs(l - r) > T / 2 && Rows(X - u, bottom - u, right + u, bottom + S / 2).min > 0) {
            return Reject();
        }
    }

    // The sides balance and the bar stands out of them.
    int B2 = 0;
    const bool lastAtEnd = m_nJ == m_list.Last() && std::abs(m_nEnd - m_nRightX) < u;
    if (!m_bSingle && lastAtEnd) {
        B2 = Columns(X, window.top, right, window.bottom).max;
    } else {
        const int A1 = Columns(X - u, top, X, mid).min;
        const int B1 = Columns(X, top, right, mid).max;
        const int C1 = Columns(right, top, right + u, mid).min;
        if (std::abs(A1 - C1) > u || B1 - std::max(A1, C1) < 2 * u) return Reject();
        const int A2 = Columns(X - u, mid, X, bottom).min;
        B2 = Columns(X, mid, right, bottom).max;
        const int C2 = Columns(right, mid, right + u, bottom).min;
        const bool lowerUneven = std::abs(A2 - C2) > T / 2 || B2 - std::max(A2, C2) <= T / 2;
        if (m_bSingle) {
            if (lowerUneven) return Reject();
        } else if (lowerUneven) {
            const int lowest = (mid + bottom) / 2;
            const int C3 = Columns(right, lowest, right + u, bottom).min;
            const int A3 = Columns(X - u, lowest, X, bottom).min;
            if (std::abs(A3 - C3) > T / 2) return Reject();
        }
    }

    // The quarters at the stave's ends must show the bar against its sides.
    const int q = (bottom - top) / 4;
    int total = 0;
    for (const int from : {bottom - q, top}) {
        const CShortRect box = PageBox(X - u / 2, from, right + u / 2, from + q);
        const ProfileStats s = ColumnProfile(box, m_profile, m_runs);
        const int h = Height(box);
        if (h - B2 <= 2 * u) {
            const int spread = s.max - s.min;
            if (spread < u) return Reject();
            total += spread;
        } else {
            total += h;
        }
    }
    return total >= u ? Accept(kind) : Reject();
}

}  // namespace

ColumnRange CandidateWindowColumns(const BarSegmentList& list, int j, int margin) {
    const int u = AnalysisUnit();
    const int width = AnalysisPageWidth();
    if (!list.Has(j)) return {};
    int x0 = std::max(0, list.X(j) - margin / 2);
    if (list.Has(j - 2)) x0 = std::max(x0, list.End(j - 2));
    int x1 = std::min(width, list.X(j) + list.Width(j) + margin / 2);
    if (list.Has(j + 2)) x1 = std::min(x1, list.X(j + 2));
    if (x0 >= x1) {
        const int v = std::max(1, u >> 1);
        const int meet = x0;
        x0 = std::max(0, x1 - v);
        x1 = std::min(width, meet + v);
    }
    return {x0, x1};
}

int TestStaveBarline(PageStaveTable& table, BarlineTable& bars, const BarSegmentList& list, int j, int k, int p,
                     BarlineRecord& record, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    return BarlineTest(table, bars, list, j, k, p, record, profile, runs, false).Run();
}

int TestSingleStaveBarline(PageStaveTable& table, BarlineTable& bars, const BarSegmentList& list, int j, int k,
                           int p, BarlineRecord& record, std::span<std::int16_t> profile,
                           const AnalysisPage& runs) {
    return BarlineTest(table, bars, list, j, k, p, record, profile, runs, true).Run();
}

}  // namespace lyr
