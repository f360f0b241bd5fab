#include "recognition/analysis/StaffFinder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageUnits.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RunLengths.h"
#include "recognition/analysis/RunQueries.h"
#include "recognition/analysis/StaveEnds.h"
#include "recognition/analysis/SystemFinder.h"
#include "recognition/analysis/TurnedPageSkew.h"

namespace lyr {

using namespace page_units;

namespace {

int Dpi() { return EmfPageScale().resolution; }

RunRecord Row(const RlePageImage& rows, int y) { return RleRowRuns(static_cast<std::int16_t>(y), rows); }
int RowBlack(const RlePageImage& rows, int y) {
    const RunRecord r = Row(rows, y);
    return r ? r.BlackCount() : 0;
}
// Black pixels of [x1, x2) of row record r of a page `width` wide.
int BlackIn(int x1, int x2, const RunRecord& r, int width) {
    x1 = std::max(0, x1);
    x2 = std::min(width, x2);
    if (!r || x2 <= x1) return 0;
    return RunsBlackLength(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(x2), r);
}

// The black run of row y holding x: length, start and end; merged bridges gaps.
int RunAt(const RlePageImage& rows, int y, int x, bool merged, int& start, int& end) {
    const RunRecord r = Row(rows, y);
    if (!r || x < 0 || x >= PageW(rows)) return 0;
    std::int16_t e = 0;
    const int len = merged ? MergedRunLengthAt(r, static_cast<std::int16_t>(x), e)
                           : BlackRunLengthAt(r, static_cast<std::int16_t>(x), e);
    if (len <= 0) return 0;
    end = e;
    start = e - len;
    return len;
}

int Count(const LongRunList& l) { return std::clamp<int>(l.m_header.m_nCount, 0, kMaxLongRunLines + 1); }
int Length(const LongRunLine& l) { return l.m_nRightX - l.m_nLeftX; }

int LineSlope(const LongRunLine& l) {
    const int dx = l.m_nRightX - l.m_nLeftX;
    if (dx == 0) return 0;
    return static_cast<int>((static_cast<std::int64_t>(l.m_nRightY - l.m_nLeftY) * 65536 / dx) >> 6);
}

}  // namespace

int TraceRunBand(int d, LongRunList& list, int b, int c, const RlePageImage& rows) {
    const int W = PageW(rows);
    const int H = PageH(rows);
    const int u = U();
    bool flag = false;
    LongRunLine* line = nullptr;
    int g = d;
    for (; g < H && g < d + (S() >> 3); ++g) {
        const RunRecord rec = Row(rows, g);
        int m = BlackIn(c, c + 2 * b, rec, W);
        const int t = m + BlackIn(c - b, c, rec, W) + BlackIn(c + 2 * b, c + 3 * b, rec, W);
        if (m <= b) {
            if (t <= b) break;
            if (t > 2 * m) flag = true;
            if (!flag) break;
            m = t >> 1;
        }
        const int o = (2 * b - m) >> 1;
        const int start = c + o;
        const int end = c + 2 * b - o;
        if (!line) {
            line = AddLongRunLine(list);
            if (!line) {
                list.m_header.m_nCount = 0;
                return -1;
            }
            line->m_nLeftX = line->m_nLongestStart = static_cast<std::int16_t>(start);
            line->m_nRightX = line->m_nLongestEnd = static_cast<std::int16_t>(end);
            line->m_nLeftY = line->m_nRightY = line->m_nCentreY = line->m_nFirstRow = static_cast<std::int16_t>(g);
        } else if (m > line->m_nLongestEnd - line->m_nLongestStart) {
            line->m_nLeftX = line->m_nLongestStart = static_cast<std::int16_t>(start);
            line->m_nRightX = line->m_nLongestEnd = static_cast<std::int16_t>(end);
            line->m_nLeftY = line->m_nRightY = line->m_nCentreY = static_cast<std::int16_t>(g);
        }
    }
    const int used = g - d;
    if (!line) return used;
    const std::array<int, 3> leftProbes{c - u, c - b / 4, c - b / 2};
    const std::array<int, 3> rightProbes{c + 2 * b + u, c + 2 * b + b / 4, c + 2 * b + b / 2};
    for (int j = d; j <= line->m_nCentreY + u && j < H; ++j) {
        for (const auto* probes : {&leftProbes, &rightProbes}) {
            int best = 0, bs = 0, be = 0;
            for (int x : *probes) {
                int st = 0, en = 0;
                const int len = RunAt(rows, j, x, true, st, en);
                if (len > best) { best = len; bs = st; be = en; }
                if (best >= b) break;
            }
            if (best > b) {
                if (bs < line->m_nLeftX) { line->m_nLeftX = static_cast<std::int16_t>(bs); line->m_nLeftY = static_cast<std::int16_t>(j); }
                if (be > line->m_nRightX) { line->m_nRightX = static_cast<std::int16_t>(be); line->m_nRightY = static_cast<std::int16_t>(j); }
            }
        }
    }
    if ((line->m_nLeftY - line->m_nCentreY) * (line->m_nRightY - line->m_nFirstRow) >= u) {
        line->m_nCentreY = line->m_nFirstRow = static_cast<std::int16_t>((line->m_nLeftY + line->m_nRightY) >> 1);
    }
    return used;
}

int CollectLongRuns(LongRunList& list, const RlePageImage& rows, std::span<const std::uint8_t> skipRows) {
    list = LongRunList{};
    const int u = U();
    const int s = S();
    const int W = rows.m_page.width;
    const int H = rows.m_page.height;
    if (W == 0 || H == 0) return 0;
    const int b = 2 * s;
    const int c = StaffSearchMiddle(rows) - 2 * s;
    auto light = [&](int y) {
        const auto row = static_cast<std::size_t>(y);
        return (row < skipRows.size() && skipRows[row] != 0) || RowBlack(rows, y) < s;
    };
    int r = 4 * u;
    if (4 * u < s + 2 * u) {
        while (r < s + 2 * u && r < H && RowBlack(rows, r) > W / 4 + W / 2) ++r;
    }
    auto band = [&]() {
        const int used = TraceRunBand(r, list, b, c, rows);
        if (used < 0) return false;
        r += used + 1;
        return true;
    };
    while (r < std::max(0, H - 2 * u - s)) {
        while (r < H && light(r)) ++r;
        if (r >= std::max(0, H - 2 * u - s)) break;
        if (!band()) return -1;
    }
    while (r < std::max(0, H - u)) {
        while (r < H && light(r)) ++r;
        while (r < H && RowBlack(rows, r) > W / 4 + W / 2) ++r;
        if (r >= std::max(0, H - u)) break;
        if (!band()) return -1;
    }
    if (list.m_header.m_nCount > 0 && list.Line(1).m_nRightX != 0) ++list.m_header.m_nCount;
    list.m_header.m_nCollectedCount = list.m_header.m_nCount;
    return list.m_header.m_nCount;
}

int ExtendLineEnd(LongRunLine& line, int end, const RlePageImage& rows) {
    const int s = S();
    const int u = U();
    const int H = PageH(rows);
    const bool right = end == 2;
    const int D = right ? 1 : -1;
    LongRunLine tries[2] = {line, line};
    for (int t = 0; t < 2; ++t) {
        LongRunLine& c = tries[t];
        const int dy = t == 0 ? -1 : 1;
        int y = right ? c.m_nRightY : c.m_nLeftY;
        int failures = 0;
        while (failures < u && y >= 0 && y < H) {
            const int X = right ? c.m_nRightX : c.m_nLeftX;
            bool taken = false;
            const int xs[3] = {X, X + D * s / 2, X + D * s};
            for (int p = 0; p < 3 && !taken; ++p) {
                int st = 0, en = 0;
                const int len = RunAt(rows, y, xs[p], false, st, en);
                const int bound = p == 2 ? s : s / 2;
                if (len > bound && (right ? en > X : st < X)) {
                    if (right) { c.m_nRightX = static_cast<std::int16_t>(en); c.m_nRightY = static_cast<std::int16_t>(y); }
                    else { c.m_nLeftX = static_cast<std::int16_t>(st); c.m_nLeftY = static_cast<std::int16_t>(y); }
                    taken = true;
                }
            }
            if (!taken) {
                ++failures;
                y += dy;
            }
        }
    }
    const LongRunLine& win = right ? (tries[0].m_nRightX > tries[1].m_nRightX ? tries[0] : tries[1])
                                   : (tries[0].m_nLeftX < tries[1].m_nLeftX ? tries[0] : tries[1]);
    const bool moved = right ? win.m_nRightX != line.m_nRightX : win.m_nLeftX != line.m_nLeftX;
    line = win;
    return moved ? 1 : 0;
}

int ExtendLineEnds(LongRunList& list, int which, const RlePageImage& rows) {
    const int n = Count(list);
    int changed = 0;
    for (int i = 1; i < n; ++i) {
        if (which & 1) changed |= ExtendLineEnd(list.Line(i), 2, rows);
        if (which & 2) changed |= ExtendLineEnd(list.Line(i), 0, rows);
    }
    if (changed && n > 0) {
        int sum = 0;
        for (int i = 1; i < n; ++i) sum += Length(list.Line(i));
        list.m_header.m_nMeanLength = static_cast<std::int16_t>(sum / n);
    }
    return changed;
}

void DropShortLines(LongRunList& list, int threshold) {
    const int n = Count(list);
    int kept = 0;
    for (int i = 1; i < n; ++i) {
        if (Length(list.Line(i)) > threshold) list.m_aLines[kept++] = list.Line(i);
    }
    for (int i = kept; i < kMaxLongRunLines + 1; ++i) list.m_aLines[i] = LongRunLine{};
    list.m_header.m_nCount = static_cast<std::int16_t>(kept + 1);
}

int EstimateLineSpacing(const LongRunList& list, const RlePageImage& rows) {
    const int u = U();
    const int W = PageW(rows);
    const int n = Count(list);
    std::vector<std::pair<int, int>> cl;  // value, members
    for (int i = 2; i < n && cl.size() < 20; ++i) {
        const LongRunLine& a = list.Line(i - 1);
        const LongRunLine& b = list.Line(i);
        if (Length(a) <= (W >> 2) || Length(b) <= (W >> 2)) continue;
        const int f = ((b.m_nRightY + b.m_nLeftY) - (a.m_nLeftY + a.m_nRightY)) >> 1;
        if (!(u < f && f < Dpi() / 8)) continue;
        bool put = false;
        for (auto& [v, c] : cl) {
            if (std::abs(v - f) < ((u + 1) >> 1)) { ++c; v = (v + f + 1) >> 1; put = true; break; }
        }
        if (!put) cl.emplace_back(f, 1);
    }
    std::stable_sort(cl.begin(), cl.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int best = -1, bestN = 0;
    for (int k = 0; k < static_cast<int>(cl.size()); ++k) {
        const int v = cl[k].first;
        if (v + ((v + 1) >> 1) > u && cl[k].second > bestN) { best = v; bestN = cl[k].second; }
    }
    return best < 0 ? 0 : best - ((best + 2) >> 2);
}

int DefaultMergeDistance(int dpi) {
    int k = 0;
    if (dpi > 512) k = (dpi / 64) & ~7;
    else if (dpi >= 306) k = (dpi / 64) & ~3;
    else if (dpi <= 205) k = -2;
    return dpi / 128 + dpi / 32 - k;
}

int MergeCloseLines(LongRunList& list, const RlePageImage& rows) {
    const int u = U();
    const int S0 = EstimateLineSpacing(list, rows);
    int a;
    if (S0 != 0) {
        list.m_header.m_nSpacingEstimate = static_cast<std::int16_t>(S0);
        a = S0 - u;
    } else {
        a = DefaultMergeDistance(Dpi());
        list.m_header.m_nSpacingEstimate = static_cast<std::int16_t>(a);
    }
    const int l = std::max(5, a - (a >> 2));
    const int n = Count(list);
    int reps = 0;
    for (int i = 1; i < n; ++i) {
        const LongRunLine N = list.Line(i);
        if (reps == 0) { list.m_aLines[reps++] = N; continue; }
        LongRunLine& R = list.m_aLines[reps - 1];
        int score = 0;
        for (int d : {std::abs(N.m_nLeftY - R.m_nLeftY), std::abs(N.m_nRightY - R.m_nRightY),
                      std::abs(N.m_nCentreY - R.m_nCentreY)}) {
            if (d >= a) score += 2;
            else if (d >= l) score += 1;
        }
        if (score < 5) {
            if (Length(N) > Length(R)) R = N;
        } else {
            list.m_aLines[reps++] = N;
        }
    }
    for (int i = reps; i < kMaxLongRunLines + 1; ++i) list.m_aLines[i] = LongRunLine{};
    list.m_header.m_nCount = static_cast<std::int16_t>(reps + 1);
    return list.m_header.m_nCount;
}

int DropIsolatedLines(LongRunList& list) {
    const int u = U();
    const int s = S();
    const int dpi = Dpi();
    const int T = std::max(3, u);
    const int n = Count(list);
    std::vector<std::pair<int, int>> cl;
    for (int k = 1; k + 1 < n; ++k) {
        const LongRunLine& a = list.Line(k);
        const LongRunLine& b = list.Line(k + 1);
        const int dL = b.m_nLeftY - a.m_nLeftY, dR = b.m_nRightY - a.m_nRightY, dC = b.m_nCentreY - a.m_nCentreY;
        const int mean = (dL + dR + dC + 1) / 3;
        bool put = false;
        for (auto& [v, c] : cl) {
            if (std::abs(dL - v) <= T && std::abs(dR - v) <= T && std::abs(dC - v) <= T) {
                v = (mean + v * c) / (c + 1);
                ++c;
                put = true;
                break;
            }
        }
        if (put) continue;
        if (cl.size() == 10) {
            auto fewest = std::min_element(cl.begin(), cl.end(), [](auto& x, auto& y) { return x.second < y.second; });
            cl.erase(fewest);
        }
        cl.emplace_back(mean, 1);
    }
    int b1 = -1, b2 = -1;
    for (int i = 0; i < static_cast<int>(cl.size()); ++i) {
        if (b1 < 0 || cl[i].second >= cl[b1].second) { b2 = b1; b1 = i; }
        else if (b2 < 0 || cl[i].second >= cl[b2].second) b2 = i;
    }
    auto qualifies = [&](int i) { return i >= 0 && cl[i].second > 4 && u < cl[i].first && cl[i].first < s; };
    const int P = qualifies(b1) ? cl[b1].first : 0;
    list.m_header.m_nDominantDistance = static_cast<std::int16_t>(P);
    if (qualifies(b2)) list.m_header.m_nSmallerDistance = static_cast<std::int16_t>(std::min(P, cl[b2].first));
    const int t = (dpi >> 4) + std::max(P, dpi >> 3);
    std::vector<LongRunLine> kept;
    int i = 1;
    while (i + 1 < n && list.Line(i + 1).m_nCentreY - list.Line(i).m_nCentreY > t) ++i;
    for (; i < n; ++i) {
        const LongRunLine& L = list.Line(i);
        if (!kept.empty() && i + 1 < n && L.m_nCentreY - kept.back().m_nCentreY > t &&
            list.Line(i + 1).m_nCentreY - L.m_nCentreY > t)
            continue;
        kept.push_back(L);
    }
    if (kept.size() >= 2 && kept.back().m_nCentreY - kept[kept.size() - 2].m_nCentreY > t) kept.pop_back();
    for (int k = 0; k < kMaxLongRunLines + 1; ++k)
        list.m_aLines[k] = k < static_cast<int>(kept.size()) ? kept[static_cast<std::size_t>(k)] : LongRunLine{};
    list.m_header.m_nCount = static_cast<std::int16_t>(kept.empty() ? 0 : kept.size() + 1);
    return list.m_header.m_nCount;
}

int SlopeShift(int delta, int slope) {
    const std::int64_t p = static_cast<std::int64_t>(delta) * slope;
    return static_cast<int>(p > 0 ? (p + 1024) >> 11 : (p - 1024) >> 11);
}

namespace {

// Searches a band of rows for a line at half window b from window start c.
int SearchLineInBand(int y0, int n, int b, int c, LongRunLine& found, const RlePageImage& rows) {
    LongRunList scratch;
    int passed = 0;
    while (passed < n && scratch.m_header.m_nCount == 0) {
        const int used = TraceRunBand(y0 + passed, scratch, b, c, rows);
        if (used < 0) break;
        if (scratch.m_header.m_nCount > 0) {
            found = scratch.Line(1);
            return passed;
        }
        passed += used + 1;
    }
    return std::min(passed, n);
}

// Two lines that start and end within s of each other, as a stave's lines do.
bool SameStaveExtent(const LongRunLine& a, const LongRunLine& b, int s) {
    return std::abs(a.m_nLeftX - b.m_nLeftX) <= s && std::abs(a.m_nRightX - b.m_nRightX) <= s;
}

// The line halfway between a and b, with their mean ends and slope.
LongRunLine Midway(const LongRunLine& a, const LongRunLine& b) {
    auto mean = [](std::int16_t p, std::int16_t q) { return static_cast<std::int16_t>((p + q) / 2); };
    LongRunLine m;
    m.m_nLeftX = mean(a.m_nLeftX, b.m_nLeftX);
    m.m_nLeftY = mean(a.m_nLeftY, b.m_nLeftY);
    m.m_nRightX = mean(a.m_nRightX, b.m_nRightX);
    m.m_nRightY = mean(a.m_nRightY, b.m_nRightY);
    m.m_nLongestStart = mean(a.m_nLongestStart, b.m_nLongestStart);
    m.m_nLongestEnd = mean(a.m_nLongestEnd, b.m_nLongestEnd);
    m.m_nCentreY = mean(a.m_nCentreY, b.m_nCentreY);
    m.m_nFirstRow = mean(a.m_nFirstRow, b.m_nFirstRow);
    m.m_nSlope = mean(a.m_nSlope, b.m_nSlope);
    return m;
}

// Whether a line is a pixel thick: the rows of ink at most of the columns
// sampled along its middle. A copy's threshold takes such a line away along
// its whole width, or keeps it, by where it falls between the copy's rows.
bool OnePixelThick(const LongRunLine& l, const RlePageImage& rows) {
    const int W = PageW(rows);
    const int H = PageH(rows);
    const int len = Length(l);
    if (len <= 0) return false;
    auto black = [&](int x, int y) { return y >= 0 && y < H && BlackIn(x, x + 1, Row(rows, y), W) > 0; };
    int thin = 0, thick = 0;
    for (int k = 1; k < 16; ++k) {
        const int x = l.m_nLeftX + len * k / 16;
        const int y0 = l.m_nLeftY + (l.m_nRightY - l.m_nLeftY) * (x - l.m_nLeftX) / len;
        int y = -1;
        for (int d : {0, -1, 1}) {
            if (black(x, y0 + d)) { y = y0 + d; break; }
        }
        if (y < 0) continue;
        int top = y, bottom = y;
        while (top > y - 4 && black(x, top - 1)) --top;
        while (bottom < y + 4 && black(x, bottom + 1)) ++bottom;
        if (bottom == top) ++thin;
        else if (bottom - top > 1 || top == y - 4) continue;  // a head, a stem or a beam across the line
        else ++thick;
    }
    return thin >= 4 && thin > thick;
}

// A line two spacings below another that a thin stave lost between them: the
// two must be a pixel thick and run over the same stretch of the page.
bool LostLineBetween(const LongRunLine& a, const LongRunLine& b, const RlePageImage& rows) {
    return SameStaveExtent(a, b, S()) && OnePixelThick(a, rows) && OnePixelThick(b, rows);
}

void SetLine(StaveSlot& slot, const LongRunLine& e, int src) {
    InitStaveLine(slot, e);
    slot.m_aWords[kLineSource] = static_cast<std::int16_t>(src);
}

}  // namespace

int BuildStaveCandidate(int i, StaveCandidate& cand, LongRunList& list, const RlePageImage& rows) {
    const int u = U();
    const int s = S();
    const int H = PageH(rows);
    const int n = Count(list);
    cand = StaveCandidate{};
    std::int16_t* h = cand.m_aSlots[0].m_aWords;
    if (i < 1 || i + 1 >= n) return 0;
    int lo = list.m_header.m_nSmallerDistance ? list.m_header.m_nSmallerDistance : list.m_header.m_nSpacingEstimate;
    int hi = std::max(list.m_header.m_nDominantDistance + std::max(u, 3), 2 * lo + u);
    {
        std::vector<std::pair<int, int>> cl;
        int prev = 0;
        for (int j = i + 1; j < n; ++j) {
            if (j > i + 1 && prev >= 2 * hi) break;
            const int d = list.Line(j).m_nLeftY - list.Line(j - 1).m_nLeftY;
            prev = d;
            bool put = false, five = false;
            for (auto& [v, c] : cl) {
                if (std::abs(v - d) < u) {
                    ++c;
                    v = ((c - 1) * v + (c + 1) / 2 + d) / c;
                    put = true;
                    five = c >= 5;
                    break;
                }
            }
            if (!put) cl.emplace_back(d, 1);
            if (five || cl.size() >= 20) break;
        }
        int best = -1;
        for (int k = 0; k < static_cast<int>(cl.size()); ++k)
            if (best < 0 || cl[k].second > cl[best].second) best = k;
        if (best >= 0 && cl[best].second > 3) {
            lo = std::max(lo, cl[best].first - u);
            hi = std::min(hi, cl[best].first + u);
        }
    }
    LongRunLine& a = list.Line(i);
    LongRunLine& b = list.Line(i + 1);
    a.m_nSlope = static_cast<std::int16_t>(LineSlope(a));
    b.m_nSlope = static_cast<std::int16_t>(LineSlope(b));
    if (std::abs(LineSlope(a)) > 63 || std::abs(LineSlope(b)) > 63) return 0;
    const bool close = std::abs(a.m_nLeftX - b.m_nLeftX) <= 4 * s && std::abs(a.m_nRightX - b.m_nRightX) <= 4 * s;
    if (std::abs(a.m_nSlope - b.m_nSlope) > (close ? 4 : 8)) return 0;
    const int E = (a.m_nSlope + b.m_nSlope) >> 1;
    auto shiftOf = [&](const LongRunLine& up, const LongRunLine& dn) {
        return SlopeShift((dn.m_nLongestStart + dn.m_nLongestEnd) - (up.m_nLongestStart + up.m_nLongestEnd), E);
    };
    const int F = b.m_nCentreY - shiftOf(a, b) - a.m_nCentreY;
    SetLine(cand.m_aSlots[4], a, i);
    int k = 5;
    int M = F;
    // Two thin lines twice the page's line distance apart whose stave lost
    // the line between them: it is placed there, and the stave has the
    // page's spacing, not twice it over every other line. On a page that
    // lost many lines the distance met most is two spacings, and the smaller
    // one met is the spacing.
    const int smaller = list.m_header.m_nSmallerDistance;
    int pageDistance = list.m_header.m_nDominantDistance;
    if (smaller > 0 && std::abs(2 * smaller - pageDistance) <= std::max(2, u)) pageDistance = smaller;
    if (pageDistance > 0 && std::abs(F - 2 * pageDistance) <= std::max(2, u) && LostLineBetween(a, b, rows)) {
        SetLine(cand.m_aSlots[k++], Midway(a, b), kPlacedLineSource);
        M = (F + 1) / 2;
    }
    SetLine(cand.m_aSlots[k++], b, i + 1);
    int used = 2;
    // Lines passed over half way between two taken lines (see below).
    int halves = 0;
    bool half = false;
    if (lo <= M && M <= hi + ((u + 2) >> 2)) {
        int P = i + 1;
        for (int j = i + 2; j < n && k < 14; ++j) {
            LongRunLine& L = list.Line(j);
            const int raw = L.m_nCentreY - list.Line(P).m_nCentreY;
            if (raw > (lo >> 2) + 2 * M) break;
            L.m_nSlope = static_cast<std::int16_t>(LineSlope(L));
            if (std::abs(L.m_nSlope) > 63) break;
            const int sh = shiftOf(list.Line(P), L);
            bool take = false;
            if (std::abs(L.m_nSlope - E) <= 15 && std::abs(raw - sh - M) <= (lo >> 2) + 1) {
                take = true;
                M = (raw - sh + M) >> 1;
            } else if (std::abs(raw - sh - 2 * M) <= (lo >> 2) + 2) {
                LongRunLine found;
                const int y0 = cand.m_aSlots[k - 1].m_aWords[21] - (lo >> 2) + M;
                const int band = lo / 2 + 1;
                if (SearchLineInBand(y0, band, s, StaffSearchMiddle(rows), found, rows) < band && k + 1 < 14) {
                    SetLine(cand.m_aSlots[k], found, 0);
                    ++k;
                    M = (raw - sh + M) / 3;
                    take = true;
                } else if (raw - sh - M <= lo / 2 + 1) {
                    take = true;
                    M = (raw - sh + M) >> 1;
                } else if (k + 1 < 14 && LostLineBetween(list.Line(P), L, rows)) {
                    // A thin line that the page's threshold took away along
                    // its whole width: its neighbours place it.
                    SetLine(cand.m_aSlots[k], Midway(list.Line(P), L), kPlacedLineSource);
                    ++k;
                    M = (raw - sh + M) / 3;
                    take = true;
                }
            } else if (std::abs(raw - M) <= lo / 2 + 1) {
                take = true;
                M = (raw - sh + M) >> 1;
            }
            if (!take) {
                half = half || std::abs(2 * (raw - sh) - M) <= (lo >> 2) + 1;
                continue;
            }
            halves += half;
            half = false;
            SetLine(cand.m_aSlots[k], L, j);
            ++k;
            ++used;
            P = j;
        }
    }
    h[kCandSpacing] = static_cast<std::int16_t>(M);
    // A candidate well over the page's line distance that passed over a line
    // half way between two of its own, and whose first line does not run
    // along the second, steps over every other line of a stave from a stray
    // line two spacings above it (a hairpin's arm across the middle): the
    // stave is built from its own first line instead.
    const int D = list.m_header.m_nDominantDistance;
    const bool stray = halves > 0 && D > 0 && 2 * M > 3 * D && std::abs(a.m_nSlope - b.m_nSlope) > 4;
    if (used == 2 || stray) {
        h[0] = h[1] = h[2] = 0;
        return 0;
    }
    // The centre y of a slot: its second base point.
    auto centreY = [&](int q) { return cand.m_aSlots[q].m_aWords[21]; };
    int topSlot = 4;
    for (int q = 3; q >= 1; --q) {
        const int y0 = centreY(q + 1) - (lo >> 2) - M;
        if (y0 < u) break;
        LongRunLine found;
        const int band = lo / 2 + 2;
        if (SearchLineInBand(y0, band, s, StaffSearchMiddle(rows), found, rows) >= band) break;
        SetLine(cand.m_aSlots[q], found, 0);
        topSlot = q;
    }
    h[kCandFirstSlot] = static_cast<std::int16_t>(topSlot);
    while (k < 11) {
        const int y0 = centreY(k - 1) - (lo >> 2) + M;
        if (y0 + lo + 4 > H) break;
        LongRunLine found;
        const int band = lo / 2 + 2;
        if (SearchLineInBand(y0, band, s, StaffSearchMiddle(rows), found, rows) >= band) break;
        SetLine(cand.m_aSlots[k], found, 0);
        ++k;
    }
    h[kCandEndSlot] = static_cast<std::int16_t>(k);
    return used > 2 ? used : 0;
}

int AcceptStave(PageStaveTable& table, const StaveCandidate& cand, const RlePageImage& rows) {
    const int u = U();
    const int W = PageW(rows);
    const std::int16_t* h = cand.m_aSlots[0].m_aWords;
    PageStaveEntry* entry = CurrentStaveEntry(table);
    if (!entry) return 0;
    const int first = std::clamp<int>(h[kCandFirstSlot], 1, 15);
    const int end = std::clamp<int>(h[kCandEndSlot], first, 15);
    if (end - first < 5) return 0;
    for (int q = first; q < first + 5; ++q) {
        const std::int16_t* w = cand.m_aSlots[q].m_aWords;
        if (w[0] < kLinePoints || w[1] > kStaveSlotWords || w[1] - w[0] < 2) return 0;
    }
    const int M = h[kCandSpacing];
    *entry = PageStaveEntry{};
    entry->m_nSpacing = M;
    const int lx = h[kCandLeftSecond + 1] >= h[kCandLeftOuter + 1] ? h[kCandLeftSecond] : h[kCandLeftOuter];
    const int rx = h[kCandRightSecond + 1] >= h[kCandRightOuter + 1] ? h[kCandRightSecond] : h[kCandRightOuter];
    entry->m_nLeftX = lx;
    entry->m_nRightX = rx;
    int e = 0;
    for (int q = first; q < end; ++q) e = std::max(e, cand.m_aSlots[q].m_aWords[1] - cand.m_aSlots[q].m_aWords[0]);
    const int f = std::clamp(e / 4, 1, 4);
    const int n = 2 * f + 1;
    const int l = (rx - lx) >> f;
    for (int k = 0; k < n; ++k) {
        int x;
        if (k == 0) x = lx;
        else if (k == 2 * f) x = rx;
        else if (k < f) x = lx + (1 << (k - 1)) * l;
        else if (k > f) x = rx - (1 << (2 * f - k - 1)) * l;
        else x = (lx + (1 << (f - 1)) * l + rx - (1 << (f - 1)) * l) / 2;
        StaveSample& smp = entry->m_aSamples[k];
        smp.m_nX = x;
        for (int li = 0; li < 5; ++li) {
            const StaveSlot& s = cand.m_aSlots[first + li];
            const std::int16_t* w = s.m_aWords;
            if (k == 0) smp.m_aY[li] = w[w[0] + 1];
            else if (k == 2 * f) smp.m_aY[li] = w[w[1] - 1];
            else smp.m_aY[li] = PolylineYAtX(static_cast<std::int16_t>(x), s);
        }
    }
    if (rx - lx < W / 8) return 0;
    // The lines of the left half's samples stand apart. Those of the right
    // half's are taken where each line's trace ends, and a trace that ran off
    // its line (noise, a beam, a tie) can put a line at or past the next one:
    // such a sample goes on from the one before it, moved by the lines'
    // middle drift, so that the stave's lines keep their order everywhere.
    const int minGap = std::min((M + 1) >> 1, 2 * u);
    for (int k = 0; k <= f; ++k)
        for (int li = 1; li < 5; ++li)
            if (entry->m_aSamples[k].m_aY[li] - entry->m_aSamples[k].m_aY[li - 1] < minGap) return 0;
    for (int k = f + 1; k < n; ++k) {
        StaveSample& smp = entry->m_aSamples[k];
        const StaveSample& before = entry->m_aSamples[k - 1];
        bool ordered = true;
        for (int li = 1; li < 5; ++li) ordered = ordered && smp.m_aY[li] > smp.m_aY[li - 1];
        if (ordered) continue;
        std::array<int, 5> drift{};
        for (int li = 0; li < 5; ++li) drift[li] = smp.m_aY[li] - before.m_aY[li];
        std::ranges::nth_element(drift, drift.begin() + 2);
        for (int li = 0; li < 5; ++li) smp.m_aY[li] = before.m_aY[li] + drift[2];
    }
    entry->m_nSamples = n;
    int solid = 0;
    std::vector<std::int16_t> prof;
    for (int k = 1; k <= n - 2; ++k) {
        const StaveSample& smp = entry->m_aSamples[k];
        const int hh = smp.m_aY[4] - smp.m_aY[0];
        if (hh >= 2000 || hh <= 0) return 0;
        const int x0 = std::max(entry->m_aSamples[k - 1].m_nX, smp.m_nX - hh);
        const int x1 = std::min(entry->m_aSamples[k + 1].m_nX, smp.m_nX + hh);
        if (x1 <= x0) continue;
        prof.assign(static_cast<std::size_t>(hh), 0);
        std::int16_t mn = 0, mx = 0, mean = 0;
        const CShortRect box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(smp.m_aY[0]),
                             static_cast<std::int16_t>(x1), static_cast<std::int16_t>(smp.m_aY[4])};
        RectRowProfile(box, mn, mx, mean, prof, rows);
        long sum = 0;
        for (std::int16_t v : prof) sum += v;
        if (sum > static_cast<long>(x1 - x0) * hh * 9 / 10) ++solid;
    }
    if (solid > 0 && solid >= (n - 1) - 3) return 0;
    ++table.m_nStaves;
    ++table.m_nCurrent;
    return 1;
}

namespace {

int LeftOuter(const StaveCandidate& c) { return c.m_aSlots[0].m_aWords[kCandLeftOuter]; }

// Carries the candidate's lines out to the stave's ends; `lostLines`: a
// stave of thin lines found with fewer than five, whose guides are trimmed to
// the slots its barlines span.
void RefineEnds(StaveCandidate& c, bool lostLines, std::span<std::int16_t> scratch, const AnalysisPage& runs) {
    ClusterLineEnds(c, kSideLeft);
    ClusterLineEnds(c, kSideRight);
    TrimAndPadLines(c, runs.rowRuns, true);
    if (lostLines) TrimGuidesToBarlines(c, runs);
    TraceLineEnds(c, kSideLeft, runs);
    ClusterLineEnds(c, kSideLeft);
    TraceLineEnds(c, kSideRight, runs);
    ClusterLineEnds(c, kSideRight);
    TrimAndPadLines(c, runs.rowRuns);
    int fL = ReachStaveEnds(c, 0, kSideLeft, scratch, runs);
    TraceLineEnds(c, kSideLeft, runs);
    ClusterLineEnds(c, kSideLeft);
    int fR = ReachStaveEnds(c, 0, kSideRight, scratch, runs);
    TraceLineEnds(c, kSideRight, runs);
    ClusterLineEnds(c, kSideRight);
    TrimAndPadLines(c, runs.rowRuns);
    ClusterLineEnds(c, kSideLeft);
    ClusterLineEnds(c, kSideRight);
    for (int pass = 0; fL == 0 && pass < 5; ++pass) {
        const int before = LeftOuter(c);
        TraceLineEnds(c, kSideLeft, runs);
        fL = ReachStaveEnds(c, 0, kSideLeft, scratch, runs);
        ClusterLineEnds(c, kSideLeft);
        if (LeftOuter(c) == before) break;
    }
    for (int pass = 0; pass < 5; ++pass) {
        const int before = LeftOuter(c);
        const int r = ReachStaveEnds(c, 1, kSideLeft, scratch, runs);
        ClusterLineEnds(c, kSideLeft);
        if (r != 0 || LeftOuter(c) == before) break;
    }
    for (int pass = 0; fR == 0 && pass < 5; ++pass) {
        TraceLineEnds(c, kSideRight, runs);
        fR = ReachStaveEnds(c, 0, kSideRight, scratch, runs);
        ClusterLineEnds(c, kSideRight);
    }
    for (int pass = 0; pass < 5; ++pass) {
        fR = ReachStaveEnds(c, 1, kSideRight, scratch, runs);
        ClusterLineEnds(c, kSideRight);
        if (fR != 0) break;
    }
}

// Builds a candidate from every start line of the list in turn, carries its
// lines to the stave's ends and accepts it into table slot r when it passes.
// A candidate of a spacing under `minSpacing` is passed over. False when the
// table was full (the warning has been shown).
bool AcceptStavesOfList(LongRunList& list, StaveCandidateTable& cands, PageStaveTable& table, int& r,
                        std::span<std::int16_t> scratch, const AnalysisPage& runs, int minSpacing = 0) {
    const int s = S();
    int Y = 0;
    const int n = Count(list);
    StaveCandidate cand;
    for (int i = 1; i < n - 2; ++i) {
        if (list.Line(i).m_nCentreY - Y < s - (s >> 2)) continue;
        const int c = BuildStaveCandidate(i, cand, list, runs.rowRuns);
        if (c == 0 || cand.m_aSlots[0].m_aWords[kCandSpacing] < minSpacing) continue;
        // A stave of thin lines that the page lost some of keeps the span
        // its own lines run over.
        int left = 0, right = 0;
        const bool lost = LostLineSpan(cand, left, right) && OnePixelThick(list.Line(i), runs.rowRuns);
        const bool fewerThanFive = cand.m_aSlots[0].m_aWords[kCandEndSlot] - cand.m_aSlots[0].m_aWords[kCandFirstSlot] < 5;
        RefineEnds(cand, lost && fewerThanFive, scratch, runs);
        if (lost) KeepStaveSpan(cand, left, right);
        if (r > kMaxFoundStaves) {
            EngineMessageBox("At most " + std::to_string(kMaxFoundStaves) + " staves are recognised on a page.",
                             kCaptionWarning, MsgIcon::Exclamation);
            return false;
        }
        cands.m_aSlots[r] = cand;
        TrimAndPadLines(cand, runs.rowRuns);
        if (AcceptStave(table, cand, runs.rowRuns)) {
            ++r;
            i += c - 1;
        }
        Y = list.Line(std::min(i, n - 1)).m_nCentreY;
    }
    return true;
}

// The filters of the long-run list before and after the spacing estimate.
void FirstLineFilters(LongRunList& list, const RlePageImage& rows) {
    ExtendLineEnds(list, 3, rows);
    DropShortLines(list, list.m_header.m_nMeanLength / 8);
    MergeCloseLines(list, rows);
}

void SecondLineFilters(LongRunList& list, const RlePageImage& rows) {
    const int W = PageW(rows);
    ExtendLineEnds(list, 3, rows);
    ExtendLineEnds(list, 3, rows);
    const int L = list.m_header.m_nMeanLength;
    const unsigned Wu = static_cast<unsigned>(W);
    const int t = L < static_cast<int>(Wu / 2) ? L / 5 : (L < static_cast<int>((2 * Wu) / 3) ? L / 3 : L / 2);
    DropShortLines(list, t);
    DropIsolatedLines(list);
}

// The long-run scan only meets lines that cross the middle of the page. A
// stave that does not (a short last system, a small staff set to one side) is
// looked for with the same scan, filters and acceptance tests in a window
// about a quarter and one about three quarters across the page, over the rows
// that no stave found so far covers there. The table is then put back into
// page order.
//
// Those rows hold what lies between and around the staves: beams of short
// notes stacked a few pixels apart, slurs, hairpins. A window's list has no
// staff lines to measure a spacing by, so a stack of beams passes its tests
// as a stave; no staff is engraved with a space under about 0.85 mm (the
// smallest pocket scores' staves keep some 0.9 mm), so a candidate below it
// is such a stack.
bool FindOffCentreStaves(StaveCandidateTable& cands, PageStaveTable& table, int& r, std::span<std::int16_t> scratch,
                         const AnalysisPage& runs) {
    const int W = PageW(runs.rowRuns);
    const int H = PageH(runs.rowRuns);
    const int s = S();
    bool room = true;
    const int minSpacing = Dpi() / 30;
    for (const int middle : {W / 4, W - W / 4}) {
        // The scan window with its flanks.
        const int lo = middle - 4 * s;
        const int hi = middle + 4 * s;
        std::vector<std::uint8_t> skip(static_cast<std::size_t>(H), 0);
        for (int k = 0; k < table.m_nStaves; ++k) {
            const PageStaveEntry& e = table.m_aEntries[k];
            if (e.m_nRightX <= lo || e.m_nLeftX >= hi) continue;
            int top = H, bottom = 0;
            for (int j = 0; j < std::clamp(e.m_nSamples, 0, kMaxStaveSamples); ++j) {
                top = std::min(top, e.m_aSamples[j].m_aY[0] - e.m_nSpacing);
                bottom = std::max(bottom, e.m_aSamples[j].m_aY[4] + e.m_nSpacing);
            }
            for (int y = std::max(0, top); y <= std::min(H - 1, bottom); ++y) skip[static_cast<std::size_t>(y)] = 1;
        }
        const StaffSearchWindow window(middle);
        auto list = std::make_unique<LongRunList>();
        if (CollectLongRuns(*list, runs.rowRuns, skip) < 1) continue;
        FirstLineFilters(*list, runs.rowRuns);
        SecondLineFilters(*list, runs.rowRuns);
        room = AcceptStavesOfList(*list, cands, table, r, scratch, runs, minSpacing);
        if (!room) break;
    }
    const int n = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    std::stable_sort(table.m_aEntries, table.m_aEntries + n, [](const PageStaveEntry& a, const PageStaveEntry& b) {
        return a.m_aSamples[0].m_aY[0] < b.m_aSamples[0].m_aY[0];
    });
    return room;
}

}  // namespace

int FindStaves(LongRunList& list, StaveCandidateTable& cands, PageStaveTable& table, const AnalysisPage& runs) {
    cands = StaveCandidateTable{};
    table = PageStaveTable{};
    std::vector<std::int16_t> scratch(kProjectionScratchBytes / 2);
    int r = 1;
    if (AcceptStavesOfList(list, cands, table, r, scratch, runs)) FindOffCentreStaves(cands, table, r, scratch, runs);
    RefitStaveSamples(table, runs);
    const int ok = GetSystems(table, runs);
    CleanStaveSamples(table);
    MeasurePageSkew(table);
    cands.m_aSlots[0].m_aSlots[0].m_aWords[0] = static_cast<std::int16_t>(r);
    cands.m_aSlots[0].m_aSlots[0].m_aWords[1] = static_cast<std::int16_t>(r);
    return ok ? r - 1 : 0;
}

namespace {

// A page that the pass cannot read because it is turned: when the skew search
// measures a turn worth undoing, the stave table is left empty with the
// measure in its skew word, and the page goes back to be turned and analysed
// again. The page is measured once; false for a level page.
class TurnedPageCheck {
public:
    TurnedPageCheck(PageStaveTable& table, const RlePageImage& rows) : m_table(table), m_rows(rows) {}
    bool HandBack() {
        if (!m_measured) {
            m_skew = MeasureTurnedPageSkew(m_rows);
            m_measured = true;
        }
        if (m_skew == 0) return false;
        m_table = PageStaveTable{};
        m_table.m_nSkew = m_skew;
        return true;
    }
    // A page without a stave, or with a stave that drifts, that the skew
    // search measures level is measured once more by its profile's energy.
    bool HandBackByEnergy() {
        if (HandBack()) return true;
        m_skew = MeasureStavelessPageSkew(m_rows);
        return HandBack();
    }

private:
    PageStaveTable& m_table;
    const RlePageImage& m_rows;
    bool m_measured = false;
    int m_skew = 0;
};

}  // namespace

int RunStaffPass(PageStaveTable& table, const AnalysisPage& runs) {
    TurnedPageCheck turned(table, runs.rowRuns);
    auto list = std::make_unique<LongRunList>();
    auto cands = std::make_unique<StaveCandidateTable>();
    if (CollectLongRuns(*list, runs.rowRuns) < 1) {
        // No line crosses the middle of the page: a page whose one narrow
        // system is set to one side. The off-centre windows look for it.
        // A turned page is measured as a whole first, as the scan's windows
        // may meet its lines over a stretch only.
        if (turned.HandBack()) return 1;
        FindStaves(*list, *cands, table, runs);
        if (table.m_nStaves == 0) return turned.HandBackByEnergy() ? 1 : 0;
        table.m_nCurrent = 0;
        return 1;
    }
    FirstLineFilters(*list, runs.rowRuns);
    // On a turned page each staff line is collected several times a few rows
    // apart (a spacing below 2u), or pieces of different lines are, which
    // show no regular distance at all.
    if (list->m_header.m_nSpacingEstimate < 2 * U() && turned.HandBack()) return 1;
    SecondLineFilters(*list, runs.rowRuns);
    if (list->m_header.m_nDominantDistance == 0 && turned.HandBack()) return 1;
    FindStaves(*list, *cands, table, runs);
    // No stave, or staves that drift while the page measures level (a turned
    // page gives a few bent staves made of pieces of several lines), or only
    // pieces of staves: on a turned page the lines may stay within the scan's
    // window over a stretch of the page only. Such a page is measured as a
    // whole; one that measures level keeps what was found.
    bool drifting = false;
    int widest = 0;
    for (int k = 0; k < table.m_nStaves; ++k) {
        const PageStaveEntry& entry = table.m_aEntries[k];
        drifting |= std::abs(entry.m_nDrift) > kLevelDrift;
        widest = std::max(widest, entry.m_nRightX - entry.m_nLeftX);
    }
    const bool piecesOnly = table.m_nStaves > 0 && 2 * widest < runs.rowRuns.m_page.width;
    if ((table.m_nStaves == 0 || (table.m_nSkew == 0 && piecesOnly)) && turned.HandBackByEnergy()) return 1;
    if (table.m_nSkew == 0 && drifting && turned.HandBackByEnergy()) return 1;
    table.m_nCurrent = 0;
    return 1;
}

}  // namespace lyr
