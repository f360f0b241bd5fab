/*
 * Completes a table of staves from dark-pixel counts of the page: it re-centres the sampled stave
 * lines, settles where staves begin and end, joins neighbours into systems and measures the page's
 * slope. Most decisions take a row or column profile of a small box and compare it with thresholds
 * built from u, s or the stave spacing. The steps share the table's entries, so order matters:
 * right-end marks written while refitting limit the windows used to join staves, and the links set
 * there feed the group and pair marks. Moving end samples can upset their x order, which the
 * sample clean-up restores.
 */
#include "recognition/analysis/SystemFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/MessageSink.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/GapSegments.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageUnits.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {

using namespace page_units;

namespace {


// The box is kept as clamped, with x1 and y1 exclusive, so entry i of v belongs to page column x0
// + i or page row y0 + i. Callers must add this x0 or y0, not the coordinate they asked for,
// because clamping may have moved it. In an empty profile mn, mx and mean stay 0.
struct Profile {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::int16_t mn = 0, mx = 0, mean = 0;
    std::vector<std::int16_t> v;
    int Size() const { return static_cast<int>(v.size()); }
    int At(int i) const { return v[static_cast<std::size_t>(i)]; }
};

// Column (rows = false) or row profile of the box clamped to the page, from
// the page's run images; an empty profile when nothing of it lies on the page.
Profile Take(const AnalysisPage& runs, int x0, int y0, int x1, int y1, bool rows) {
    Profile p;
    p.x0 = std::max(0, x0);
    p.y0 = std::max(0, y0);
    p.x1 = std::min(PageW(runs.rowRuns), x1);
    p.y1 = std::min(PageH(runs.rowRuns), y1);
    if (p.x1 <= p.x0 || p.y1 <= p.y0) {
        p.x1 = p.x0;
        p.y1 = p.y0;
        return p;
    }
    p.v.assign(static_cast<std::size_t>(rows ? p.y1 - p.y0 : p.x1 - p.x0), 0);
    const CShortRect box{static_cast<std::int16_t>(p.x0), static_cast<std::int16_t>(p.y0),
                         static_cast<std::int16_t>(p.x1), static_cast<std::int16_t>(p.y1)};
    if (rows) RectRowProfile(box, p.mn, p.mx, p.mean, p.v, runs.rowRuns);
    else RectColumnProfile(box, p.mn, p.mx, p.mean, p.v, runs.columnRuns);
    return p;
}

// Scanning from the right over entries for which `skip` holds: the index of
// the first other entry, −1 when none.
template <class Pred>
int FromRight(const Profile& p, Pred skip) {
    for (int i = p.Size() - 1; i >= 0; --i)
        if (!skip(p.At(i))) return i;
    return -1;
}

int Staves(const PageStaveTable& t) { return std::clamp(t.m_nStaves, 0, kMaxPageStaves); }

StaveSample& FirstSample(PageStaveEntry& e) { return e.m_aSamples[0]; }
// The clamp makes a stave without samples yield slot 0, so the reference is valid even then.
StaveSample& LastSample(PageStaveEntry& e) {
    return e.m_aSamples[std::clamp(e.m_nSamples, 1, kMaxStaveSamples) - 1];
}

// The left end is held twice, in the entry and in its first sample; this moves both together. The
// sample's line heights stay as they were.
void SetLeft(PageStaveEntry& e, int x) {
    e.m_nLeftX = x;
    FirstSample(e).m_nX = x;
}

// A line that misses a dark row looks up to b/2 − 1 rows away, nearest first and downwards before
// upwards. It then goes to the middle of the dark run it hit, but only if that run is thinner than
// 2u; beams and other thick marks leave the old height. With u = 2 and a darkest row of 60, rows
// from 52 count as dark, and a run over rows 10 to 12 puts the line at y0 + 11.
void RecentreSampleLines(const Profile& p, int b, StaveSample& smp) {
    const int u = U();
    const int level = p.mx - 4 * u;
    for (int& y : smp.m_aY) {
        int r = y - p.y0;
        auto dark = [&](int i) { return i >= 0 && i < p.Size() && p.At(i) >= level; };
        if (!dark(r) && b / 2 >= 2) {
            for (int t = 1; t < b / 2; ++t) {
                if (dark(r + t)) { r += t; break; }
                if (dark(r - t)) { r -= t; break; }
            }
        }
        if (!dark(r)) continue;
        int top = r, bot = r;
        while (dark(top - 1)) --top;
        while (dark(bot + 1)) ++bot;
        if (bot - top + 1 < 2 * u) y = p.y0 + (top + bot) / 2;
    }
}

}  // namespace

// The miss value firstX − 1 lies outside the profile, so callers can tell it apart by a range
// test. Level 5 over {0, 9, 9, 2} with firstX 100 gives 102.
int LastIndexAtOrAbove(int level, int firstX, std::span<const std::int16_t> profile) {
    for (std::size_t i = profile.size(); i-- > 0;)
        if (profile[i] >= level) return firstX + static_cast<int>(i);
    return firstX - 1;
}

// Looks for a dark upright followed by an empty gap and moves the stave's start to the first
// column after the gap. With u = 2, counts 0, 40, 40, 12, 1, 0, 9, 9 give f = 1, d = 3, eIdx = 4
// and c = 6, so the stave begins at x0 + 6.
void RefineLeftEndByProfile(const Profile& p, PageStaveEntry& e) {
    const int u = U();
    const int level = p.mx - (u + 1) / 2;
    const int n = p.Size();
    int i = 0;
    while (i < n && p.At(i) < level) ++i;
    const int f = i;
    while (i < n && p.At(i) >= level) ++i;
    const int d = i;
    // A column holding no more than a speck or two counts as empty, so that
    // specks between a brace or bracket and the stave do not stop the gap.
    const int speck = (u + 1) / 2;
    while (i < n && p.At(i) > speck) ++i;
    const int eIdx = i;
    while (i < n && p.At(i) <= speck) ++i;
    const int c = i;
    // An upright that touches its stave leaves no empty column, so c runs to the end of the
    // profile and the left end stays put.
    if (f < d && d <= eIdx && eIdx < c && c < n - 1) SetLeft(e, p.x0 + c);
}

// Walks inwards from the right: R is the last dark column, D the left edge of that dark stretch, C
// the first empty column beyond it and N the place where ink resumes. If all are found in order,
// the upright stands apart from the stave and the stave ends at N. If there is no empty column,
// the upright belongs to the stave. In other cases the entry is unchanged and only the position of
// D is returned.
int RefineRightEndByProfile(const Profile& p, PageStaveEntry& e) {
    const int u = U();
    const int L = p.mx + (u + 2) / 4 - u;
    const int n = p.Size();
    int i = n - 1;
    while (i >= 0 && p.At(i) < L) --i;
    if (i < 0) return e.m_nRightX;
    const int R = i;
    // A column still belongs to the stretch when it or one of the three columns to its left is
    // dark, so up to three lighter columns inside a double or broken upright do not split it.
    auto darkAround = [&](int k) {
        for (int q = k; q >= std::max(0, k - 3); --q)
            if (p.At(q) >= L) return true;
        return false;
    };
    while (i >= 0 && darkAround(i)) --i;
    const int D = i + 1;
    while (i >= 0 && p.At(i) != 0) --i;
    const int C = i >= 0 ? i : -1;
    int N = -1;
    if (i >= 0) {
        int sum = 0;
        const int light = std::max(1, (u + 1) / 2);
        for (; i >= 0; --i) {
            // Columns no darker than light add nothing, so scattered specks in the gap cannot pass
            // for the stave; the sum has to exceed 2u.
            if (p.At(i) > light) sum += p.At(i);
            if (sum > 2 * u) { N = i; break; }
        }
    }
    // Positions as page x; "none" is 0 as the profile walk reports it.
    const int xR = p.x0 + R, xD = p.x0 + D;
    const int xC = C >= 0 ? p.x0 + C : 0;
    const int xN = N >= 0 ? p.x0 + N : 0;
    if (p.x0 < xN && xN < xC && xC <= xD && xD < xR) {
        e.m_nRightX = xN;
        LastSample(e).m_nX = xN;
        return xN;
    }
    if (xN == 0 && xC == 0 && p.x0 < xD && xD < xR) {
        const int lim = std::max(u, (e.m_nSpacing + 2) / 4);
        int x = xR;
        // The first two adjacent light columns show where the stave lines stop. The maximum keeps
        // the end from falling left of the dark upright when such a pair occurs earlier.
        for (int k = 0; k + 1 < n; ++k) {
            if (p.At(k) <= lim && p.At(k + 1) <= lim) {
                x = std::max(xR, p.x0 + k);
                break;
            }
        }
        e.m_nRightX = x;
        LastSample(e).m_nX = x;
        return x;
    }
    return xD;
}

// Searches for a dark strip beyond the stave's right end. On success it returns 1 with slots 2 and
// 3 of m_aRightEnd filled; slot 2 at zero tells RefitStaveSamples that nothing was found. With a
// positive margin and a non-empty box it always succeeds, falling back to the box edge and the
// present right end.
int FindRightEndMark(PageStaveEntry& e, int margin, const AnalysisPage& runs) {
    const int s = S();
    const int W = PageW(runs.rowRuns);
    const int M = e.m_nSpacing;
    StaveSample& last = LastSample(e);
    const int x = last.m_nX;
    int left = std::max(0, x) - 4 * s;
    const int top = last.m_aY[0] - 2 * M;
    const int bottom = last.m_aY[4] + 2 * M;
    Profile rows = Take(runs, left, top, std::min(W, x), bottom, true);
    for (int moves = 0; moves < 2 && rows.Size() > 0 && (rows.x1 - rows.x0) - rows.mean < (M + 1) / 2; ++moves) {
        left = std::max(0, left - 4 * s);
        // The second widening needs no new row profile, since the loop ends there and only left is
        // used afterwards.
        if (moves == 0) rows = Take(runs, left, top, std::min(W, x), bottom, true);
    }
    left = std::max(0, left);
    const Profile cols = Take(runs, left, top, std::min(W, x + margin), bottom, false);
    for (int& w : e.m_aRightEnd) w = 0;
    if (cols.Size() == 0) return 0;
    const int height = cols.y1 - cols.y0;
    const int need = std::min(3, (U() + 1) / 2);
    int i = cols.Size() - 1;
    // Steps over columns that are dark over their full height, give or take one pixel. The count
    // of others is cumulative, so a single flawed column inside the strip does not end it when
    // need is 2 or 3.
    for (int passed = 0; i > 0; --i) {
        if (cols.At(i) + 1 < height && ++passed >= std::max(1, need)) break;
    }
    const int c = cols.x0 + i;
    if (cols.x1 - c > 2 * M) {
        e.m_aRightEnd[2] = c;
        int k = i;
        while (k > 0) {
            int darkest = 0;
            for (int q = k + 1; q <= std::min(cols.Size() - 1, k + 3); ++q) darkest = std::max(darkest, cols.At(q));
            // Stops at the first column darker than the three to its right, where ink begins again
            // after the strip's edge; the stave's end is set one column past it.
            if (cols.At(k) > darkest) break;
            --k;
        }
        e.m_nRightX = e.m_aRightEnd[3] = cols.x0 + k + 1;
        last.m_nX = e.m_nRightX;
        return 1;
    }
    if (margin > 0) {
        e.m_aRightEnd[2] = cols.x1;
        e.m_aRightEnd[3] = e.m_nRightX;
        return 1;
    }
    Profile r = Take(runs, left, top, std::min(W, x), bottom, true);
    // No column-straight strip was found, so a ragged or slanting one is tried by rows. The box is
    // fitted to the average row length and must then be about seven eighths dark: at a width of 60
    // the mean has to exceed 60 − 8 = 52.
    if (r.Size() == 0 || !(r.mn > 2 * M || r.mean > 4 * M)) return 0;
    const int right = r.x1;
    r = Take(runs, right - r.mean, top, right, bottom, true);
    if (r.Size() == 0) return 0;
    const int width = r.x1 - r.x0;
    const int newLeft = r.x0 - std::max(0, width - r.mean - M);
    r = Take(runs, newLeft, top, right - M, bottom, true);
    if (r.Size() == 0) return 0;
    const int w = r.x1 - r.x0;
    if (r.mean <= w - (w + 4) / 8) return 0;
    e.m_aRightEnd[2] = r.x1 - (r.mn + r.mean + 1) / 2;
    e.m_aRightEnd[3] = r.x1 - (r.mx + r.mean + 1) / 2;
    // Keeps two stave spaces clear of the strip. The stave can only get shorter here, and its end
    // never passes its left end.
    e.m_nRightX = std::max(e.m_nLeftX, std::min(e.m_aRightEnd[3] - 2 * M, e.m_nRightX));
    last.m_nX = e.m_nRightX;
    return 1;
}

void RefitStaveSamples(PageStaveTable& table, const AnalysisPage& runs) {
    const int u = U();
    const int s = S();
    for (int k = 0; k < Staves(table); ++k) {
        PageStaveEntry& e = table.m_aEntries[k];
        table.m_nCurrent = k;
        const int n = std::clamp(e.m_nSamples, 0, kMaxStaveSamples);
        for (int j = 0; j < n; ++j) {
            StaveSample& smp = e.m_aSamples[j];
            const int x = smp.m_nX;
            // The first sample looks only to the right and the last only to the left, so that the
            // row counts come from inside the stave. The x is read before the end refinement below
            // can move it. A stave with one sample counts as first and gets no right-end
            // refinement.
            const int a = j == 0 ? x : (j == n - 1 ? x - 2 * s : x - s);
            const int b = j == 0 ? x + 2 * s : (j == n - 1 ? x : x + s);
            const Profile p = Take(runs, a, smp.m_aY[0] - 4 * u, b, smp.m_aY[4] + 4 * u, true);
            if (p.Size() > 0) RecentreSampleLines(p, e.m_nSpacing, smp);
            if (j == 0) {
                const Profile c = Take(runs, x - 8 * u, smp.m_aY[0] - 4 * u, x + 2 * s, smp.m_aY[4] + 4 * u, false);
                if (c.Size() > 0) RefineLeftEndByProfile(c, e);
            } else if (j == n - 1) {
                const int h = std::max(2, (u + 1) / 2);
                const Profile c = Take(runs, x - 2 * s, smp.m_aY[0] - h, x + 8 * u, smp.m_aY[4] + h, false);
                if (c.Size() > 0) RefineRightEndByProfile(c, e);
            }
        }
    }
    // Two passes are needed: once one stave shows a strip without a margin, the staves still
    // unmarked are searched again with a margin, which gives them fallback marks.
    bool any = false;
    for (int k = 0; k < Staves(table); ++k) any |= FindRightEndMark(table.m_aEntries[k], 0, runs) == 1;
    if (any) {
        for (int k = 0; k < Staves(table); ++k)
            if (table.m_aEntries[k].m_aRightEnd[2] == 0) FindRightEndMark(table.m_aEntries[k], 2 * s, runs);
    }
}

// Acts only if the whole page consists of two-stave systems; the first pair that is not one ends
// it before anything is written. More than half of the staves must already carry their pair bit,
// and then the rest receive it too. With 8 staves at least 5 must be marked.
void MarkStavePairs(PageStaveTable& table) {
    const int n = Staves(table);
    int members = 0, marked = 0;
    for (int k = 0; k + 1 < n; k += 2) {
        const PageStaveEntry& up = table.m_aEntries[k];
        const PageStaveEntry& dn = table.m_aEntries[k + 1];
        if ((up.m_nSystemLink & 0x0C) != 0x04 || (dn.m_nSystemLink & 0x0C) != 0x08) return;
        members += 2;
        if ((up.m_nGroupA & 0x0C) == 0x04) ++marked;
        if ((dn.m_nGroupA & 0x0C) == 0x08) ++marked;
    }
    if (members == 0 || members - marked >= members / 2) return;
    for (int k = 0; k + 1 < n; k += 2) {
        table.m_aEntries[k].m_nGroupA |= 0x04;
        table.m_aEntries[k + 1].m_nGroupA |= 0x08;
    }
}

int GetSystems(PageStaveTable& table, const AnalysisPage& runs) {
    const int u = U();
    const int W = PageW(runs.rowRuns);
    const int n = Staves(table);
    if (W <= 0) {
        EngineMessageBox(kGetSystemsNoMemoryText, kCaptionError, MsgIcon::Stop);
        return 0;
    }
    for (int k = 0; k < n; ++k) {
        PageStaveEntry& e = table.m_aEntries[k];
        table.m_nCurrent = k;
        const int N = e.m_nSpacing;
        // Link bit 0x04 means joined to the stave below and 0x08 to the stave above. The bits set
        // in this first loop are provisional, since the gap test in the next loop sets or clears
        // them for each neighbouring pair.
        e.m_nSystemLink = e.m_nGroupA = e.m_nGapLink = 0;
        StaveSample& f = FirstSample(e);
        const int x0 = e.m_nLeftX;
        const Profile p = Take(runs, x0 - N, f.m_aY[0] - 2 * N, x0 + N, f.m_aY[3], false);
        if (p.Size() == 0) continue;
        if (p.mx < 2 * N + N / 2) {
            const int i = FromRight(p, [&](int v) { return v >= std::max(2, u); });
            e.m_nLeftX = p.x0 + i;
        } else {
            // The box spans three spaces inside the stave and two above it. For a spacing of 20, a
            // column of 50 dark rows counts as an upright, and one above 80 must rise more than a
            // space over the top line, which adds bit 0x08 to bit 0x02.
            e.m_nSystemLink = p.mx > 4 * N ? 10 : 2;
            const int i = FromRight(p, [&](int v) { return v < 2 * N + N / 2; });
            SetLeft(e, p.x0 + i - u);
        }
        const Profile q = Take(runs, e.m_nLeftX - N, f.m_aY[1], e.m_nLeftX + N, f.m_aY[4] + 2 * N, false);
        if (q.Size() > 0 && q.mx > 4 * N) {
            if (e.m_nSystemLink == 0) SetLeft(e, LastIndexAtOrAbove(4 * N, q.x0, q.v) - u);
            e.m_nSystemLink |= 0x04;
        }
        // The outermost staves have no neighbour on that side, and the pair loop never visits
        // those two bits.
        if (k == 0) e.m_nSystemLink &= ~0x08;
        if (k == n - 1) e.m_nSystemLink &= ~0x04;
    }
    // z counts the staves joined so far in the running system, and B1 and B2 hold the bar
    // positions of the last two joints. A failed joint resets all three.
    int z = 1;
    int B1 = 0, B2 = 0;
    const int U2 = u < 2 ? 4 : 2 * u;
    for (int k = 1; k < n; ++k) {
        PageStaveEntry& up = table.m_aEntries[k - 1];
        PageStaveEntry& dn = table.m_aEntries[k];
        table.m_nCurrent = k;
        const int Mx = std::max(up.m_nSpacing, dn.m_nSpacing);
        const int bl = std::max(u, std::min(up.m_nLeftX, dn.m_nLeftX) - 2 * Mx);
        const int br = std::min(W, std::max(up.m_nLeftX, dn.m_nLeftX) + 2 * Mx);
        if (br - bl >= W) {
            EngineMessageBox(kGetSystemsNoMemoryText, kCaptionError, MsgIcon::Stop);
            return 0;
        }
        const Profile p = Take(runs, bl, FirstSample(up).m_aY[4] + Mx / 4, br, FirstSample(dn).m_aY[0] - Mx / 4, false);
        const int idx = p.Size() > 0 ? FromRight(p, [&](int v) { return v < Mx / 4 + Mx / 2; }) : -1;
        int X = p.x0 + idx - u;
        // Only a bar that crosses most of the gap joins the staves: a clef's
        // tail or a note reaching into the gap is no system bar.
        const int h = p.y1 - p.y0;
        if (p.Size() > 0 && idx >= 0 && 4 * p.mx >= 3 * h && X > p.x0 + u) {
            ++z;
            if (X + 2 * u < up.m_nLeftX && X + 2 * u < dn.m_nLeftX) {
                // The bar lies well left of both staves. The weaker level can only find the same
                // column or one further right, which brings the position closer to them.
                const int c = LastIndexAtOrAbove(Mx / 2, p.x0, p.v) - u;
                if (c < p.x1 - 2 * u) X = c;
            } else if (up.m_nLeftX < X - 2 * u && dn.m_nLeftX < X - 2 * u) {
                // The bar lies well right of both staves, so nearly the full gap height is
                // demanded. A miss gives x0 − 1 − u, which fails the test below and keeps X.
                const int c = LastIndexAtOrAbove(h - Mx / 8, p.x0, p.v) - u;
                if (c > p.x0 + 2 * u) X = c;
            }
            // Has to be tested before SetLeft overwrites the old left ends, which are compared
            // here with the bar.
            if (up.m_nLeftX - X > (Mx + 4) / 8 || dn.m_nLeftX - X > (Mx + 4) / 8) {
                up.m_nLeftEndMarks |= 0x08;
                dn.m_nLeftEndMarks |= 0x04;
            }
            SetLeft(up, X);
            SetLeft(dn, X);
            // This joint has moved the middle stave to X, but the stave above it still sits at the
            // previous joint's position. For u = 2, joints at 100 and then 90 differ by more than
            // 4, so the top stave is drawn to 90 as well. From the fourth stave on, X must also
            // agree with the joint before last.
            if (z > 2 && k >= 2 && std::abs(X - B1) > U2 && (z == 3 || std::abs(X - B2) <= U2)) {
                PageStaveEntry& top = table.m_aEntries[k - 2];
                if (top.m_nLeftX >= X - 2 * u) SetLeft(top, X);
                top.m_nLeftEndMarks = 4;
            }
            B2 = B1;
            up.m_nSystemLink |= 0x04;
            dn.m_nSystemLink |= 0x08;
            B1 = X;
            // Each stave's left end re-read at the bar.
            for (PageStaveEntry* e : {&up, &dn}) {
                const int M = e->m_nSpacing;
                const StaveSample& f = FirstSample(*e);
                // Reads only the half of the stave that faces the gap, plus two spaces of the gap:
                // four spaces in all, of which the bar must fill three. A result further than 2u
                // from the agreed position is ignored.
                const Profile q = e == &up ? Take(runs, X - M / 2, f.m_aY[2], X + M / 2, f.m_aY[4] + 2 * M, false)
                                           : Take(runs, X - M / 2, f.m_aY[0] - 2 * M, X + M / 2, f.m_aY[2], false);
                const int qi = q.Size() > 0 ? FromRight(q, [&](int v) { return v < 3 * M; }) : -1;
                if (qi < 0) continue;
                const int x = q.x0 + qi - u;
                if (std::abs(x - e->m_nLeftX) <= 2 * u) SetLeft(*e, x);
            }
        } else {
            B1 = B2 = 0;
            up.m_nSystemLink &= ~0x04;
            z = 1;
            dn.m_nSystemLink &= ~0x08;
        }
    }
    // Right ends: a bar joining the right ends of two staves; for staves
    // joined at the left the barline finder's connection test confirms it.
    std::vector<std::int16_t> scratch(static_cast<std::size_t>(std::max(W, PageH(runs.rowRuns))));
    for (int k = 1; k < n; ++k) {
        PageStaveEntry& up = table.m_aEntries[k - 1];
        PageStaveEntry& dn = table.m_aEntries[k];
        table.m_nCurrent = k;
        const int Mx = std::max(up.m_nSpacing, dn.m_nSpacing);
        const int Mk = dn.m_nSpacing;
        const int x0 = std::max(0, std::min(up.m_nRightX, dn.m_nRightX) - 4 * Mx);
        int x1 = std::min(W, std::max(up.m_nRightX, dn.m_nRightX) + Mx / 2);
        for (const PageStaveEntry* e : {&up, &dn}) {
            // Keeps the window left of any strip marked by FindRightEndMark, whose dark columns
            // would otherwise look like a bar joining the staves.
            if (e->m_aRightEnd[2] != 0 || e->m_aRightEnd[3] != 0)
                x1 = std::min(x1, (e->m_aRightEnd[2] + e->m_aRightEnd[3]) / 2);
        }
        const Profile gap = Take(runs, x0, LastSample(up).m_aY[4], x1, LastSample(dn).m_aY[0], false);
        const Profile below = Take(runs, x0, LastSample(up).m_aY[3], x1, LastSample(up).m_aY[3] + 3 * up.m_nSpacing, false);
        const Profile above = Take(runs, x0, LastSample(dn).m_aY[1] - 3 * Mk, x1, LastSample(dn).m_aY[1], false);
        // The bar must show at both staves, filling more than half of a three-space box that
        // reaches from inside the stave into the gap. A dark column in the gap alone is not
        // enough.
        const int counted = (below.Size() > 0 && below.mx > (below.y1 - below.y0) / 2) +
                            (above.Size() > 0 && above.mx > (above.y1 - above.y0) / 2);
        const int d = EmfPageScale().resolution < 193 ? Mx / 2 : Mx / 16 + Mx / 2;
        if (counted < 2 || gap.Size() == 0 || gap.mx <= d) continue;
        const int ri = FromRight(gap, [&](int v) { return v < d / 4 + d / 2; });
        if (ri < 0) continue;
        const int R = gap.x0 + ri;
        if ((up.m_nSystemLink & 0x04) && (dn.m_nSystemLink & 0x08)) {
            int right = ri;
            while (right + 1 < gap.Size() && gap.At(right + 1) >= Mk) ++right;
            const int strong = std::max(2 * Mk, gap.mx - (gap.mx - gap.mean) / 3);
            // The left edge may step over one weaker column when the next one is strong again, so
            // a small flaw does not narrow the bar.
            int left = ri;
            while (left - 1 >= 0 && (gap.At(left - 1) >= strong || (left - 2 >= 0 && gap.At(left - 2) >= strong))) --left;
            const int barLeft = gap.x0 + left;
            const int barRight = gap.x0 + right + 1;
            // Anything as wide as u plus a stave space is no single barline and gets no connection
            // test.
            if (barRight - barLeft < u + Mk) {
                const int beyond = dn.m_nRightX - barRight;
                if (beyond > u && beyond < u + Mk) {
                    dn.m_nRightX = barRight;
                    LastSample(dn).m_nX = barRight;
                }
                int ok = 0;
                for (PageStaveEntry* e : {&up, &dn}) {
                    StaveSample at{};
                    at.m_nX = R;
                    StaveLinesAtX(at, *e);
                    const CShortRect box{
                        static_cast<std::int16_t>(std::max(0, std::min(barLeft - u / 2, R - 2 * u))),
                        static_cast<std::int16_t>(at.m_aY[0]),
                        static_cast<std::int16_t>(std::min(W, std::max(barRight + u / 2, R + 2 * u))),
                        static_cast<std::int16_t>(at.m_aY[4])};
                    if (TestStaveConnection(*e, box, e->m_nPlainColumnBlack / 8 + e->m_nSpacing, scratch, runs) > 0) {
                        e->m_nGroupA |= 0x02;
                        ++ok;
                    }
                }
                // Bit 0x02 records the result for one stave; the pair bits 0x04 and 0x08 need both
                // staves to pass.
                if (ok == 2) {
                    up.m_nGroupA |= 0x04;
                    dn.m_nGroupA |= 0x08;
                }
            }
        }
        for (PageStaveEntry* e : {&up, &dn}) {
            // Each later upper stave was already handled as the lower one of the previous pair, so
            // only the page's first stave is taken here.
            if (e == &up && k != 1) continue;
            if (e->m_nRightX >= R) continue;
            const StaveSample& last = LastSample(*e);
            const Profile p = Take(runs, e->m_nRightX - u, last.m_aY[0], std::min(W, e->m_nRightX + 2 * Mx), last.m_aY[4], false);
            if (p.Size() == 0) continue;
            const int h = p.y1 - p.y0;
            const int idx = FromRight(p, [&](int v) { return v < h - h / 8; });
            // Only m_nRightX grows; the last sample keeps its x.
            if (idx >= 0) e->m_nRightX = std::max(e->m_nRightX, p.x0 + idx);
        }
    }
    // Group marks: a system whose bars do not all reach the right end is a bracketed group.
    for (int k = 0; k < n; ++k) {
        if ((table.m_aEntries[k].m_nSystemLink & 0x0C) != 0x04) continue;
        int last = k;
        while (last + 1 < n && (table.m_aEntries[last + 1].m_nSystemLink & 0x08)) {
            ++last;
            if (!(table.m_aEntries[last].m_nSystemLink & 0x04)) break;
        }
        // Both flags are gathered before bits are added, because the marks set for a lacking
        // system include the very bit 0x04 that allJoined tests. In a lacking system of three
        // staves the added bits are 0x14, 0x1C and 0x18.
        bool lacks = false, allJoined = true;
        for (int q = k; q < last; ++q) {
            if (!(table.m_aEntries[q].m_nGroupA & 0x02)) lacks = true;
            if (!(table.m_aEntries[q].m_nGroupA & 0x04)) allJoined = false;
        }
        if (lacks) {
            for (int q = k; q < last; ++q) table.m_aEntries[q].m_nGroupA |= 0x14;
            for (int q = k + 1; q <= last; ++q) table.m_aEntries[q].m_nGroupA |= 0x18;
        }
        if (last - k + 1 > 2 && allJoined)
            for (int q = k; q <= last; ++q) table.m_aEntries[q].m_nGroupA |= 0x10;
        k = last;
    }
    // Runs last because it counts the pair bits set above. With an odd number of staves one would
    // be left without a partner.
    if (n % 2 == 0 && n > 0) MarkStavePairs(table);
    return 1;
}

// Drops each sample whose x does not exceed that of the sample kept before it: 100, 90, 95, 200
// becomes 100, 200. The index stays put after a removal so that the sample shifted in is tested
// too.
void CleanStaveSamples(PageStaveTable& table) {
    for (int k = 0; k < Staves(table); ++k) {
        PageStaveEntry& e = table.m_aEntries[k];
        int n = std::clamp(e.m_nSamples, 0, kMaxStaveSamples);
        for (int j = 1; j < n;) {
            if (e.m_aSamples[j].m_nX > e.m_aSamples[j - 1].m_nX) { ++j; continue; }
            for (int q = j; q + 1 < n; ++q) e.m_aSamples[q] = e.m_aSamples[q + 1];
            e.m_aSamples[--n] = StaveSample{};
        }
        e.m_nSamples = n;
        // The last kept sample decides the right end, replacing a value that was set in m_nRightX
        // alone.
        if (n > 0) e.m_nRightX = e.m_aSamples[n - 1].m_nX;
    }
}

// The result is the run in pixels per pixel of vertical drift, signed like the drift, so a larger
// magnitude means a flatter page and 0 means level or undecided. Staves of 16s or less keep the
// drift they already had and still take part in the vote.
int MeasurePageSkew(PageStaveTable& table) {
    const int s = S();
    const int n = Staves(table);
    int F = 0, R = 0, L = 0;
    for (int k = 0; k < n; ++k) {
        PageStaveEntry& e = table.m_aEntries[k];
        if (e.m_nRightX - e.m_nLeftX > 16 * s && e.m_nSamples > 0)
            e.m_nDrift = LastSample(e).m_aY[0] - FirstSample(e).m_aY[0];
        const int d = e.m_nDrift;
        if (d < -kLevelDrift) ++F;
        else if (d > kLevelDrift) ++R;
        else ++L;
    }
    int dir = 0;
    const int G = L + F;
    if (L + R == 0 && F > 0) dir = -1;
    else if (G == 0 && R > 0) dir = 1;
    else if ((L + R <= 1 && F > 3) || (L + R <= 2 && F > 6)) dir = -1;
    else if ((G <= 1 && R > 3) || (G <= 2 && R > 6)) dir = 1;
    int skew = 0;
    if (dir != 0) {
        long sum = 0;
        int count = 0;
        for (int k = 0; k < n; ++k) {
            const PageStaveEntry& e = table.m_aEntries[k];
            const int d = e.m_nDrift;
            if (dir < 0 ? d >= -kLevelDrift : d <= kLevelDrift) continue;
            // Half the drift is added so that the division rounds: a width of 1600 and a drift of
            // −20 give 1610 / −20 = −80. The filter above leaves only drifts beyond kLevelDrift,
            // so d is never zero.
            sum += (e.m_nRightX - e.m_nLeftX + std::abs(d >> 1)) / d;
            ++count;
        }
        if (count > 0) skew = static_cast<int>(std::lround(static_cast<double>(sum) / count));
    }
    table.m_nSkew = skew;
    return skew;
}

}  // namespace lyr
