/*
 * Trims a stave candidate to its staff lines and works out where those lines end on the left and
 * on the right. The functions work in place on the candidate: slot 0 holds the used slot range,
 * the line spacing and the clusters of line ends, and the slots after it hold the polylines.
 * ClusterLineEnds condenses the lines' outer points into the header; ImproveEnds and
 * ReachStaveEnds start from the slot named there, so those words must be current when they are
 * called. TraceLineEnds follows the ink of single lines outward, while ReachStaveEnds measures ink
 * profiles round one end and gives the lines a common x.
 */
#include "recognition/analysis/StaveEnds.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageUnits.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunLengths.h"
#include "recognition/analysis/RunQueries.h"

namespace lyr {

using namespace page_units;

namespace {

// The candidate has 15 slots with the header in slot 0, so a line sits in slot 14 at most and the
// end word may be 15.
constexpr int kMaxSlot = 14;

std::int16_t* H(StaveCandidate& c) { return c.m_aSlots[0].m_aWords; }

// The used slots, clamped to the candidate (the words are the finders' own,
// but a damaged header must not index past the slots).
void UsedSlots(StaveCandidate& c, int& first, int& end) {
    // Clamping the end against the clamped first slot keeps end - first from going negative, and
    // the lower bound 1 keeps the header from being read as a line.
    first = std::clamp<int>(H(c)[kCandFirstSlot], 1, kMaxSlot + 1);
    end = std::clamp<int>(H(c)[kCandEndSlot], first, kMaxSlot + 1);
}

bool HasPoints(const StaveSlot& s) {
    // A cleared slot has 0 in both words and fails the first test. The even difference keeps x and
    // y paired, so both words of an end point can be read.
    const int f = s.m_aWords[kLineFirstPoint];
    const int e = s.m_aWords[kLineEndPoint];
    return f >= kLinePoints && e <= kStaveSlotWords && e - f >= 2 && ((e - f) & 1) == 0;
}

// Answers the word index of the end point's x; its y is the next word. Valid only after HasPoints:
// a cleared slot would give -2 on the right.
int EndIndex(const StaveSlot& s, int side) {
    return side == kSideLeft ? s.m_aWords[kLineFirstPoint] : s.m_aWords[kLineEndPoint] - 2;
}

}  // namespace

// One pass keeps the outermost cluster and the one behind it. A cluster's value is the x that
// founded it; later members only raise its count. An end further out by more than T founds a new
// outer cluster and pushes the old one into second place. With T = 3, left ends 100, 101 and 90
// give the outer cluster 90 with one member and the second 100 with two, and 100 is returned.
std::int16_t ClusterLineEnds(StaveCandidate& cand, int side) {
    const int u = SnapDistance();
    // About half the snap distance plus one: u = 4 gives T = 3, so ends up to 2 pixels from the
    // founding x join its cluster.
    const int T = ((u + 1) >> 1) + 1;
    int first, end;
    UsedSlots(cand, first, end);
    std::int16_t* h = H(cand);
    if (side == kSideLeft) {
        // 32767 with a count of 0 stands for no cluster. Readers of the second cluster have to
        // look at its member count first, as ImproveEnds does.
        int B = 32767, Bn = 0, Bs = 0, A = 32767, An = 0, As = 0;
        for (int k = first; k < end; ++k) {
            const StaveSlot& s = cand.m_aSlots[k];
            if (!HasPoints(s)) continue;
            const int w = s.m_aWords[EndIndex(s, side)];
            // On the left the slot follows the latest member, so it ends as the lowest line of the
            // cluster.
            if (std::abs(B - w) < T) { ++Bn; Bs = k; }
            else if (std::abs(A - w) < T) { ++An; As = k; }
            else if (B - w > T) { A = B; An = Bn; As = Bs; B = w; Bn = 1; Bs = k; }
            else if (A - w > T) { A = w; An = 1; As = k; }
        }
        h[kCandLeftOuter] = static_cast<std::int16_t>(B);
        h[kCandLeftOuter + 1] = static_cast<std::int16_t>(Bn);
        h[kCandLeftOuter + 2] = static_cast<std::int16_t>(Bs);
        h[kCandLeftSecond] = static_cast<std::int16_t>(A);
        h[kCandLeftSecond + 1] = static_cast<std::int16_t>(An);
        h[kCandLeftSecond + 2] = static_cast<std::int16_t>(As);
        return static_cast<std::int16_t>(A);
    }
    int E = 0, En = 0, Es = 0, F = 0, Fn = 0, Fs = 0;
    for (int k = first; k < end; ++k) {
        const StaveSlot& s = cand.m_aSlots[k];
        if (!HasPoints(s)) continue;
        const int w = s.m_aWords[EndIndex(s, side)];
        // On the right the slot stays that of the line that founded the cluster; joining lines
        // only raise the count.
        if (std::abs(E - w) < T) ++En;
        else if (std::abs(F - w) < T) ++Fn;
        else if (w - E > T) { F = E; Fn = En; Fs = Es; E = w; En = 1; Es = k; }
        else if (w - F > T) { F = w; Fn = 1; Fs = k; }
    }
    h[kCandRightOuter] = static_cast<std::int16_t>(E);
    h[kCandRightOuter + 1] = static_cast<std::int16_t>(En);
    h[kCandRightOuter + 2] = static_cast<std::int16_t>(Es);
    h[kCandRightSecond] = static_cast<std::int16_t>(F);
    h[kCandRightSecond + 1] = static_cast<std::int16_t>(Fn);
    h[kCandRightSecond + 2] = static_cast<std::int16_t>(Fs);
    return static_cast<std::int16_t>(F);
}

namespace {

// Copies `src` into `dst` moved by dy: header words, the four base points
// (as guides: level and placed round the source's middle, or about the middle
// of the page of `rows` when the source is level within u).
void WriteGuide(StaveSlot& dst, const StaveSlot& src, int dy, const RlePageImage& rows) {
    const int u = SnapDistance();
    const int M = std::abs(dy);
    // The whole slot is cleared first so that no points of an earlier line remain in it. This also
    // means src must be a different slot.
    dst = StaveSlot{};
    for (int w = 0; w < 4; ++w) dst.m_aWords[w] = src.m_aWords[w];
    // The copied words 0 and 1 may describe a polyline that tracing has lengthened; the guide has
    // just its four points at words 18 to 25.
    dst.m_aWords[kLineFirstPoint] = 18;
    dst.m_aWords[kLineEndPoint] = 26;
    const std::int16_t* s = src.m_aWords;
    const int ys[4] = {s[19], s[21], s[23], s[25]};
    const int lo = *std::min_element(ys, ys + 4);
    const int hi = *std::max_element(ys, ys + 4);
    int xs[4];
    int yv[4];
    // A level source tells nothing about where the guide should lie, so it is centred on the
    // search middle: with M = 20 and a middle of 1000 the points stand at 960, 980, 1020 and 1040.
    if (hi - lo <= u) {
        const int mid = StaffSearchMiddle(rows);
        const int xw[4] = {mid - 2 * M, mid - M, mid + M, mid + 2 * M};
        for (int p = 0; p < 4; ++p) { xs[p] = xw[p]; yv[p] = ys[p]; }
    } else {
        // For a sloping source only the two inner points count; the outer ones extend them level
        // by u.
        xs[0] = s[20] - u; yv[0] = s[21];
        xs[1] = s[20]; yv[1] = s[21];
        xs[2] = s[22]; yv[2] = s[23];
        xs[3] = s[22] + u; yv[3] = s[23];
    }
    for (int p = 0; p < 4; ++p) {
        dst.m_aWords[18 + 2 * p] = static_cast<std::int16_t>(xs[p]);
        dst.m_aWords[19 + 2 * p] = static_cast<std::int16_t>(yv[p] + dy);
    }
}

int LineEnd(const StaveSlot& s, int side) { return HasPoints(s) ? s.m_aWords[EndIndex(s, side)] : 0; }

// The black pixels on the line's polyline (a row either side of it counted
// too) between x `from` and `to`.
int InkAlong(const StaveSlot& line, int from, int to, const RlePageImage& rows) {
    // Sums, over steps of 16 columns, the best of three rows round the polyline's y at the middle
    // of the step. Taking the best row and not the sum keeps the result at or below to - from, so
    // callers can compare it with the length of the stretch.
    if (!HasPoints(line)) return 0;
    constexpr int kStep = 16;
    int ink = 0;
    for (int x = std::max(0, from); x < std::min(to, PageW(rows)); x += kStep) {
        const auto x1 = static_cast<std::int16_t>(x);
        const auto x2 = static_cast<std::int16_t>(std::min({x + kStep, to, PageW(rows)}));
        const int y = PolylineYAtX(static_cast<std::int16_t>((x1 + x2) / 2), line);
        int most = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            if (y + dy < 0 || y + dy >= PageH(rows)) continue;
            most = std::max<int>(most, RunsBlackLength(x1, x2, RleRowRuns(static_cast<std::int16_t>(y + dy), rows)));
        }
        ink += most;
    }
    return ink;
}

}  // namespace

// First cuts the range to five lines from the outside, then, when guides are wanted, adds copies
// of the outer lines one spacing further out until about seven positions are covered. Only the
// header's range drops a line; its slot keeps the old words until a guide is written over it.
std::int16_t TrimAndPadLines(StaveCandidate& cand, const RlePageImage& rows, bool guides) {
    const int u = SnapDistance();
    int first, end;
    UsedSlots(cand, first, end);
    auto width = [&](int k) {
        const StaveSlot& s = cand.m_aSlots[k];
        if (!HasPoints(s)) return 0;
        return s.m_aWords[EndIndex(s, kSideRight)] - s.m_aWords[EndIndex(s, kSideLeft)];
    };
    while (end - first > 5) {
        // Along the stretch of the lines between them, a staff line is ink
        // all the way; a tie or slur that runs along the stave and into its
        // outer line is not. When one of the two is a line along it, the one
        // with less than half its ink goes first, else the shorter one.
        const StaveSlot& inner = cand.m_aSlots[first + 1];
        const StaveSlot& innerLast = cand.m_aSlots[end - 2];
        // The stretch both inner neighbours share, so that the two outer lines are measured over
        // the same columns whatever their own length.
        const int from = std::max(LineEnd(inner, kSideLeft), LineEnd(innerLast, kSideLeft));
        const int to = std::min(LineEnd(inner, kSideRight), LineEnd(innerLast, kSideRight));
        const int inkFirst = InkAlong(cand.m_aSlots[first], from, to, rows);
        const int inkLast = InkAlong(cand.m_aSlots[end - 1], from, to, rows);
        const int wf = width(first);
        const int wl = width(end - 1);
        // At least one outer line must have ink on half the stretch before ink decides. On a
        // stretch of 800, ink of 780 above and 300 below drops the last line, since 2 × 300 < 780.
        // An empty stretch gives 0 for both and leaves the choice to the widths.
        const bool lineAlong = 2 * std::max(inkFirst, inkLast) >= to - from;
        if (lineAlong && 2 * inkFirst < inkLast) ++first;
        else if (lineAlong && 2 * inkLast < inkFirst) --end;
        else if (wf == wl && end - first > 7) { ++first; --end; }
        else if (wf < wl) ++first;
        else --end;
    }
    // The slot from which positions are counted. Once first is 1 there is no slot above, yet
    // counted goes on falling, so a guide without a slot still counts and the loop ends. With
    // lines in slots 1 to 4 and room below, counted goes 1, 0, -1 while end goes 5, 6, 7, and 8 is
    // returned for six used slots.
    int counted = first;
    const int M = H(cand)[kCandSpacing];
    while (guides && M > 0 && end - counted < 7 && end > first) {
        bool changed = false;
        // Word 21 is the y of the second base point. The guide must stay more than u inside the
        // page's top edge, and the test below does the same for the bottom edge.
        if (first > 1 && cand.m_aSlots[first].m_aWords[21] - M > u) {
            WriteGuide(cand.m_aSlots[first - 1], cand.m_aSlots[first], -M, rows);
            --first;
            if (counted > first) counted = first;
            changed = true;
        } else if (first == 1) {
            --counted;
            changed = true;
        }
        if (end < 12 && cand.m_aSlots[end - 1].m_aWords[21] + M < PageH(rows) - u) {
            WriteGuide(cand.m_aSlots[end], cand.m_aSlots[end - 1], M, rows);
            ++end;
            changed = true;
        }
        if (!changed) break;
    }
    H(cand)[kCandFirstSlot] = static_cast<std::int16_t>(first);
    H(cand)[kCandEndSlot] = static_cast<std::int16_t>(end);
    return static_cast<std::int16_t>(end - counted);
}

// A candidate has lost a line when it uses fewer than five slots or holds a placed line. The span
// is taken from the other lines only, as a placed line's ends are no evidence. Guides copy the
// source word of the line they are made from, so after padding they count here like that line.
bool LostLineSpan(StaveCandidate& cand, int& left, int& right) {
    int first, end;
    UsedSlots(cand, first, end);
    bool lost = end - first < 5;
    left = 32767;
    right = 0;
    for (int k = first; k < end; ++k) {
        const StaveSlot& line = cand.m_aSlots[k];
        if (!HasPoints(line)) continue;
        if (line.m_aWords[kLineSource] == kPlacedLineSource) {
            lost = true;
            continue;
        }
        left = std::min(left, LineEnd(line, kSideLeft));
        right = std::max(right, LineEnd(line, kSideRight));
    }
    // Without a single measured line left is still 32767 and right 0, and the answer is false.
    return lost && left < right;
}

void KeepStaveSpan(StaveCandidate& cand, int left, int right) {
    int first, end;
    UsedSlots(cand, first, end);
    for (int k = first; k < end; ++k) {
        StaveSlot& line = cand.m_aSlots[k];
        if (!HasPoints(line)) continue;
        std::int16_t& l = line.m_aWords[EndIndex(line, kSideLeft)];
        std::int16_t& r = line.m_aWords[EndIndex(line, kSideRight)];
        // Ends are only moved outward, never inward, and the y of the end points stays as it was.
        l = static_cast<std::int16_t>(std::min<int>(l, left));
        r = static_cast<std::int16_t>(std::max<int>(r, right));
    }
    // The end points have changed, so both sides' clusters in the header must be built again.
    ClusterLineEnds(cand, kSideLeft);
    ClusterLineEnds(cand, kSideRight);
}

// Picks the five neighbouring slots whose outer lines agree with the ends of tall vertical strokes
// crossing the stave. Each doubtful case returns early and leaves the range as it was.
void TrimGuidesToBarlines(StaveCandidate& cand, const AnalysisPage& runs) {
    const int u = SnapDistance();
    const RlePageImage& rows = runs.rowRuns;
    int first, end;
    UsedSlots(cand, first, end);
    const int M = H(cand)[kCandSpacing];
    if (M <= 0 || end - first < 6 || end - first > 8) return;
    // Padding puts two guides at most either side of the lines found, so
    // the fourth slot is a line of every choice; along it neither outer slot
    // may hold a line.
    const StaveSlot& middle = cand.m_aSlots[first + 3];
    if (!HasPoints(middle)) return;
    const int from = LineEnd(middle, kSideLeft);
    const int to = LineEnd(middle, kSideRight);
    // On a line shorter than eight spacings too few columns could vote.
    if (to - from < 8 * M) return;
    for (const int outer : {first, end - 1})
        if (2 * InkAlong(cand.m_aSlots[outer], from, to, rows) >= to - from) return;
    // Five lines along it leave no choice to make.
    int lines = 0;
    for (int k = first + 1; k < end - 1; ++k) lines += 2 * InkAlong(cand.m_aSlots[k], from, to, rows) >= to - from;
    if (lines >= 5) return;
    // Six, seven or eight slots give two, three or four windows of five, which is why votes has
    // four entries.
    const int choices = end - first - 4;
    int votes[4] = {};
    for (int x = from; x < to; ++x) {
        const auto cx = static_cast<std::int16_t>(x);
        const RunRecord column = RleColumnRuns(cx, runs.columnRuns);
        std::int16_t stop = 0;
        const int len = column ? BlackRunLengthAt(column, PolylineYAtX(cx, middle), stop) : 0;
        // Only a stroke nearly four spacings tall can join the outer lines. With M = 20 and u = 3
        // a run needs at least 74 rows.
        if (len < 4 * M - 2 * u) continue;
        for (int o = 0; o < choices; ++o) {
            const int top = PolylineYAtX(cx, cand.m_aSlots[first + o]);
            const int bottom = PolylineYAtX(cx, cand.m_aSlots[first + o + 4]);
            // stop is the row after the run, so a run of 81 rows with stop 281 covers rows 200 to
            // 280: one vote for a top line within u of 200 and one for a bottom line within u of
            // 280.
            votes[o] += (std::abs(stop - len - top) <= u) + (std::abs(stop - 1 - bottom) <= u);
        }
    }
    int* best = std::max_element(votes, votes + choices);
    const int most = *best;
    *best = 0;
    // The winner's votes were set to 0 above so that this maximum is the runner-up. The winner
    // needs at least twice as many; a tie changes nothing.
    if (most < 2 || most < 2 * *std::max_element(votes, votes + choices)) return;
    first += static_cast<int>(best - votes);
    H(cand)[kCandFirstSlot] = static_cast<std::int16_t>(first);
    H(cand)[kCandEndSlot] = static_cast<std::int16_t>(first + 5);
}

namespace {

// Whether the run [start, end) of row y is a piece of a line: the columns in
// which it is part of something taller than a line (stems and bowls of the
// letters of a name, a clef) make up no more than an eighth of it.
bool LineLikeRun(int y, int start, int end, const RlePageImage& columns) {
    const int u = SnapDistance();
    // A column counts as thick when its black run through y is longer than twice the snap distance
    // plus one, more than a plain line would give.
    const int tall = 2 * u + 1;
    int thick = 0;
    for (int x = std::max(0, start); x < std::min(end, PageW(columns)); ++x) {
        const RunRecord column = RleColumnRuns(static_cast<std::int16_t>(x), columns);
        std::int16_t stop = 0;
        if (column && BlackRunLengthAt(column, static_cast<std::int16_t>(y), stop) > tall) ++thick;
    }
    // A run of 160 columns may hold 20 thick ones, enough for a few stems or barlines crossing a
    // real line.
    return 8 * thick <= end - start;
}

}  // namespace

// Follows a line outward from its end point twice, once drifting up and once drifting down, then
// keeps the try whose direction fits the segment. Answers 1 and moves the end point in seg, or 0
// and leaves seg alone. An end of 2 means right, any other value left.
int TraceEndSegment(EndSegment& seg, int end, int kind, const AnalysisPage& runs) {
    const int u = SnapDistance();
    const int s = EmfPageScale().largeUnit;
    const int dpi = EmfPageScale().resolution;
    const int W = PageW(runs.rowRuns);
    const int Hh = PageH(runs.rowRuns);
    const bool right = end == 2;
    const int out = right ? 1 : -1;
    // Rows without progress before a try gives up: at 300 dpi 9 - 2 = 7. Each extension resets the
    // count.
    const int patience = std::max(1, dpi / 32 - dpi / 128);
    EndSegment tries[2] = {seg, seg};
    for (int t = 0; t < 2; ++t) {
        EndSegment& c = tries[t];
        const int dy = t == 0 ? -1 : 1;
        int y = c.m_nEndY;
        int idle = 0;
        while (y >= 0 && y < Hh && idle < patience) {
            const int X = c.m_nEndX;
            const RunRecord rec = RleRowRuns(static_cast<std::int16_t>(y), runs.rowRuns);
            bool taken = false;
            int start = 0, stop = 0;
            auto probe = [&](int x, bool merged, int minLen) {
                if (!rec || x < 0 || x >= W) return false;
                std::int16_t e = 0;
                const int len = merged ? MergedRunLengthAt(rec, static_cast<std::int16_t>(x), e)
                                       : BlackRunLengthAt(rec, static_cast<std::int16_t>(x), e);
                if (len <= minLen) return false;
                start = e - len;
                // On the right the new end is the column after the run's last pixel, on the left
                // its first pixel. A run counts only if it gets more than u beyond the present
                // end, so each success makes progress.
                stop = e;
                return right ? stop > X + u : start < X - u;
            };
            // A run met beyond a gap carries the line on only when it is a
            // line itself, not the name or the mark standing before the stave.
            auto beyondGap = [&](int x, int minLen) { return probe(x, true, minLen) && LineLikeRun(y, start, stop, runs.columnRuns); };
            // From near to far: the run two pixels inside the end, then runs beyond a gap, which
            // must be longer. The order matters because probe overwrites start and stop; stopping
            // at the first success leaves them describing the accepted run.
            taken = probe(X - 2 * out, false, u) || beyondGap(X + out * (s / 8), s / 2) ||
                    beyondGap(X + out * (s / 2), s / 2) || beyondGap(X + out * s, s);
            // After a success the same row is tried again from the new end; the row changes only
            // after a miss.
            if (taken) {
                c.m_nEndX = static_cast<std::int16_t>(right ? stop : start);
                c.m_nEndY = static_cast<std::int16_t>(y);
                idle = 0;
            } else {
                ++idle;
                y += dy;
            }
        }
    }
    const bool moved0 = tries[0].m_nEndX != seg.m_nEndX;
    const bool moved1 = tries[1].m_nEndX != seg.m_nEndX;
    if (!moved0 && !moved1) return 0;
    const int segDx = seg.m_nEndX - seg.m_nInnerX;
    // Slope × 1024 of the known segment. When the inner point equals the end point, the line is
    // taken as level.
    const int v = segDx == 0 ? 0 : (seg.m_nEndY - seg.m_nInnerY) * 1024 / segDx;
    bool ok[2];
    for (int t = 0; t < 2; ++t) {
        const int dx = tries[t].m_nEndX - seg.m_nEndX;
        // A try that hardly moved has no usable slope; 4095 keeps it far from the slope of any
        // nearly level line.
        const int D = std::abs(dx) <= u ? 4095 : (tries[t].m_nEndY - seg.m_nEndY) * 1024 / dx;
        const int diff = std::abs(D - v);
        // A slope difference below 15 / 1024, about 1.5 rows in 100 columns, is accepted at any
        // length; up to 62 / 1024 only over a long extension, twice as long for kind 1. A rise of
        // 3 over 100 columns from a level line gives 30 and so depends on the length.
        ok[t] = diff < 15 || (diff < 63 && std::abs(dx) > (kind == 1 ? 2 * s : s));
    }
    auto reach = [&](int t) { return out * tries[t].m_nEndX; };
    int win = -1;
    // With both acceptable the further one wins. A single acceptable try must also reach further
    // than the rejected one; otherwise the end stays.
    if (ok[0] && ok[1]) win = reach(0) > reach(1) ? 0 : 1;
    else if (ok[0] && reach(0) > reach(1)) win = 0;
    else if (ok[1] && reach(1) > reach(0)) win = 1;
    if (win < 0) return 0;
    seg.m_nEndX = tries[win].m_nEndX;
    seg.m_nEndY = tries[win].m_nEndY;
    return 1;
}

// Repeats TraceEndSegment on each line, feeding every new end point into the next pass, until an
// end no longer moves or nine passes are done. The header's clusters are not renewed here.
void TraceLineEnds(StaveCandidate& cand, int side, const AnalysisPage& runs) {
    const int u = SnapDistance();
    const int s = EmfPageScale().largeUnit;
    const int dpi = EmfPageScale().resolution;
    int first, end;
    UsedSlots(cand, first, end);
    for (int k = first; k < end; ++k) {
        StaveSlot& line = cand.m_aSlots[k];
        if (!HasPoints(line)) continue;
        std::int16_t* w = line.m_aWords;
        // A line that already starts at the page's left edge has nowhere to go.
        if (side == kSideLeft && w[w[kLineFirstPoint]] <= u + dpi / 128) continue;
        bool moved = true;
        for (int pass = 0; pass < 9 && moved; ++pass) {
            const int e = EndIndex(line, side);
            const int inner = side == kSideLeft ? e + 2 : e - 2;
            // Without an inner neighbour the inner point equals the end, which TraceEndSegment
            // reads as a level line.
            EndSegment seg{w[e], w[e + 1], w[e], w[e + 1]};
            if (inner >= w[kLineFirstPoint] && inner + 1 < w[kLineEndPoint]) {
                seg.m_nInnerX = w[inner];
                seg.m_nInnerY = w[inner + 1];
            }
            moved = TraceEndSegment(seg, side == kSideLeft ? 0 : 2, 1, runs) == 1;
            if (!moved) break;
            if (side == kSideRight) {
                // The new end becomes a further point while the slot has room. Base points at
                // words 18 to 25 leave seven points' room on either side; with the area full, the
                // last point is overwritten instead.
                if (seg.m_nEndX - w[e] >= u && w[kLineEndPoint] < kStaveSlotWords) {
                    w[kLineEndPoint] = static_cast<std::int16_t>(w[kLineEndPoint] + 2);
                }
                const int ni = w[kLineEndPoint] - 2;
                w[ni] = seg.m_nEndX;
                w[ni + 1] = seg.m_nEndY;
            } else {
                const double x1 = w[e], y1 = w[e + 1];
                const double x2 = seg.m_nInnerX, y2 = seg.m_nInnerY;
                const double S = x2 != x1 ? (y2 - y1) / (x2 - x1) : 0.0;
                const double T = x2 != seg.m_nEndX ? (y1 - seg.m_nEndY) / (x2 - seg.m_nEndX) : 0.0;
                // A point is added on the left only for a long step whose slope stays near that of
                // the first segment. With a level first segment S is 0 and the test cannot hold,
                // so the first point itself moves out.
                if (w[kLineFirstPoint] > kLinePoints && w[e] - seg.m_nEndX > s && std::abs(S - T) < std::abs(S)) {
                    w[kLineFirstPoint] = static_cast<std::int16_t>(w[kLineFirstPoint] - 2);
                }
                const int ni = w[kLineFirstPoint];
                w[ni] = seg.m_nEndX;
                w[ni + 1] = seg.m_nEndY;
            }
        }
    }
}

// Looks in the window of M entries from position for the strongest run near its middle. The
// threshold starts just below the profile's top and falls by M / 2 per round, so strength comes
// before nearness. With M = 20, u = 3, top 150 and floor 40 it goes 144, 134 and so on down to 54.
std::int16_t FindProfileRun(std::int16_t& position, std::int16_t& peak, int window, int top, int floor,
                            std::span<const std::int16_t> profile) {
    const int u = SnapDistance();
    const int M = window;
    const int p = position;
    const int n = static_cast<int>(profile.size());
    auto at = [&](int i) { return (i >= 0 && i < n) ? profile[static_cast<std::size_t>(i)] : 0; };
    int d = top - std::max(2 * u, 4);
    const int c = p + (M + 1) / 2;
    while (floor + M / 2 < d && d <= 8 * M) {
        // From the middle outward, the later row first at equal distance. With M = 20 this covers
        // entries p + 1 to p + 19.
        for (int t = 0; t < M - (M + 1) / 2; ++t) {
            int hit = -1;
            bool up = false;
            if (at(c + t) > d) { hit = c + t; up = true; }
            else if (at(c - t) > d) hit = c - t;
            if (hit < 0) continue;
            int len = 0;
            int best = 0;
            if (up) {
                // The run is measured from the hit away from the middle and stops at the window's
                // edge, so the length never includes a neighbouring line's window.
                for (int i = hit; i <= p + M - 1 && at(i) > d; ++i) { ++len; best = std::max(best, at(i)); }
            } else {
                for (int i = hit; i >= p && at(i) > d; --i) { ++len; best = std::max(best, at(i)); }
            }
            // The position reported is the run's entry nearest the middle, not its peak.
            position = static_cast<std::int16_t>(hit);
            peak = static_cast<std::int16_t>(best);
            return static_cast<std::int16_t>(len);
        }
        if (d <= M / 2) break;
        d -= M / 2;
    }
    // 0 is also a valid position, so callers must go by the returned length.
    position = 0;
    peak = 0;
    return 0;
}

// Finds the first stretch below the level, walking toward `side`. On the left position counts from
// the profile's right end on entry, but the answer is a plain index. For 5, 5, 0, 0, 5 with level
// 2 and position 0, the right walk answers index 2 and the left walk index 3, both with length 2.
std::int16_t FindProfileGap(std::int16_t& position, int n, int side, std::span<const std::int16_t> profile) {
    const int level = std::max<int>(2, SnapDistance());
    n = std::min<int>(n, static_cast<int>(profile.size()));
    const int p = position;
    const int step = side == kSideLeft ? -1 : 1;
    int i = side == kSideLeft ? n - 1 - p : p;
    int steps = n - p;
    int len = 0;
    int start = -1;
    for (; steps > 0; --steps, i += step) {
        if (i < 0 || i >= n) break;
        const int v = profile[static_cast<std::size_t>(i)];
        if (start < 0) {
            if (v >= level) continue;
            start = i;
            len = 1;
        } else {
            if (v >= level) break;
            ++len;
        }
    }
    // Without a gap the answer lies just outside the profile, at -1 or n, so the end lands at the
    // box's edge.
    position = static_cast<std::int16_t>(start >= 0 ? start : (side == kSideLeft ? -1 : n));
    return static_cast<std::int16_t>(len);
}

// Moves the outer cluster's end to the first nearly empty column beyond the stave's ink and
// centres the box anew round it. Answers 1 when an end was set, else 0 with the box's right edge
// in endPos.
int ImproveEnds(StaveCandidate& cand, std::int16_t& endPos, std::int16_t box[4], int side,
                std::span<std::int16_t> scratch, const AnalysisPage& runs) {
    const int u = SnapDistance();
    const int W = PageW(runs.rowRuns);
    const int Hh = PageH(runs.rowRuns);
    std::int16_t* h = H(cand);
    const int M = h[kCandSpacing];
    int first, end;
    UsedSlots(cand, first, end);
    const int k = side == kSideLeft ? h[kCandLeftOuter + 2] : h[kCandRightOuter + 2];
    if (k < first || k >= end || !HasPoints(cand.m_aSlots[k])) {
        endPos = box[2];
        return 0;
    }
    StaveSlot& line = cand.m_aSlots[k];
    const int y = line.m_aWords[EndIndex(line, side) + 1];
    // From the top line to the bottom line with a quarter spacing to spare. For slots 3 to 7, k =
    // 4, y = 300 and M = 20 the rows are 275 to 365.
    box[1] = static_cast<std::int16_t>(std::max(0, y - M * (k - first) - M / 4));
    box[3] = static_cast<std::int16_t>(std::min(Hh, y + M * (end - k - 1) + M / 4));
    const int x0 = box[0];
    const int x1 = box[2];
    const int n = x1 - x0;
    std::int16_t mn = 0, mx = 0, mean = 0;
    const CShortRect r{box[0], box[1], box[2], box[3]};
    if (n <= 0 || static_cast<std::size_t>(n) > scratch.size() ||
        RectColumnProfile(r, mn, mx, mean, scratch, runs.columnRuns) < 0) {
        endPos = box[2];
        return 0;
    }
    box[1] = static_cast<std::int16_t>(std::max(0, box[1] - M / 2));
    box[3] = static_cast<std::int16_t>(std::min(Hh, box[3] + M / 2));
    // Even the emptiest column holds u pixels or more, so there is no gap to look for.
    if (mn >= u) {
        endPos = static_cast<std::int16_t>(x1);
        return 0;
    }
    std::int16_t pos;
    if (side == kSideLeft) {
        const int B = h[kCandLeftOuter];
        // Both sides start one spacing inside the cluster's end. Here position counts from the
        // right: a box of 100 to 260 with B = 180 and M = 20 gives 60, which is page column 199.
        pos = static_cast<std::int16_t>(x1 - B - M);
    } else {
        const int E = h[kCandRightOuter];
        pos = static_cast<std::int16_t>(E - x0 - M);
    }
    if (pos < 0 || pos >= n) {
        endPos = static_cast<std::int16_t>(x1);
        return 0;
    }
    FindProfileGap(pos, n, side, scratch.first(static_cast<std::size_t>(n)));
    const int v = x0 + pos;
    if (side == kSideLeft) {
        // The gap lies inside the outer cluster's end, so that cluster is no stave end. The second
        // cluster's line takes its place, if there is one, and gets the new x below.
        if (h[kCandLeftOuter] < v && h[kCandLeftSecond + 1] > 0) {
            h[kCandLeftOuter] = h[kCandLeftSecond];
            h[kCandLeftOuter + 2] = h[kCandLeftSecond + 2];
        }
        h[kCandLeftOuter] = static_cast<std::int16_t>(v);
        const int kk = h[kCandLeftOuter + 2];
        if (kk >= first && kk < end && HasPoints(cand.m_aSlots[kk]))
            cand.m_aSlots[kk].m_aWords[EndIndex(cand.m_aSlots[kk], side)] = static_cast<std::int16_t>(v);
        // The new box starts two spacings outside the end and runs at least six inside it: v = 180
        // and M = 20 give 140 to at least 300, within the page.
        const int nx0 = std::max(0, v - 2 * M);
        box[0] = static_cast<std::int16_t>(nx0);
        box[2] = static_cast<std::int16_t>(std::min(W, std::max(nx0 + 8 * M, x1 - 2 * M)));
    } else {
        if (v < h[kCandRightOuter] && h[kCandRightSecond + 1] > 0) {
            h[kCandRightOuter] = h[kCandRightSecond];
            h[kCandRightOuter + 2] = h[kCandRightSecond + 2];
        }
        h[kCandRightOuter] = static_cast<std::int16_t>(v);
        const int kk = h[kCandRightOuter + 2];
        if (kk >= first && kk < end && HasPoints(cand.m_aSlots[kk]))
            cand.m_aSlots[kk].m_aWords[EndIndex(cand.m_aSlots[kk], side)] = static_cast<std::int16_t>(v);
        const int nx1 = std::min(W, v + 2 * M);
        box[2] = static_cast<std::int16_t>(nx1);
        box[0] = static_cast<std::int16_t>(std::max(0, std::min(x0 + 2 * M, nx1 - 8 * M)));
    }
    endPos = static_cast<std::int16_t>(v);
    return 1;
}

// Compares the ink along the lines round one end with what a running stave would show, and either
// reports that the end is reached or moves the lines' ends to a common x. Mode 1 first corrects
// the end with ImproveEnds; mode 0 shifts the box inward instead. Answers 0, 1 or 2, or 0 when the
// header names no usable line.
int ReachStaveEnds(StaveCandidate& cand, int mode, int side, std::span<std::int16_t> scratch,
                   const AnalysisPage& runs) {
    const int u = SnapDistance();
    const int W = PageW(runs.rowRuns);
    const int Hh = PageH(runs.rowRuns);
    std::int16_t* h = H(cand);
    const int M = h[kCandSpacing];
    int f, e;
    UsedSlots(cand, f, e);
    const int L = e - f;
    const int k = side == kSideLeft ? h[kCandLeftOuter + 2] : h[kCandRightOuter + 2];
    if (M <= 0 || L <= 0 || k < f || k >= e || !HasPoints(cand.m_aSlots[k])) return 0;
    const StaveSlot& kl = cand.m_aSlots[k];
    const int x = kl.m_aWords[EndIndex(kl, side)];
    const int y = kl.m_aWords[EndIndex(kl, side) + 1];
    // Four spacings either side of the end, and two spacings above the top and below the bottom
    // line so that the row windows fit.
    std::int16_t box[4] = {static_cast<std::int16_t>(std::max(0, x - 4 * M)),
                           static_cast<std::int16_t>(std::max(0, y - M * (k - f + 2))),
                           static_cast<std::int16_t>(std::min(W, x + 4 * M)),
                           static_cast<std::int16_t>(std::min(Hh, y + M * (e - k + 1)))};
    int r = 0;
    std::int16_t E0 = static_cast<std::int16_t>(x);
    if (mode == 1) {
        r = ImproveEnds(cand, E0, box, side, scratch, runs);
        box[1] = static_cast<std::int16_t>(std::max(0, box[1] - M / 2));
        box[3] = static_cast<std::int16_t>(std::min(Hh, box[3] + M / 2));
    } else if (side == kSideLeft) {
        box[0] = static_cast<std::int16_t>(box[0] + 2 * M);
        box[2] = static_cast<std::int16_t>(std::min(W, box[2] + 2 * M));
    } else {
        box[0] = static_cast<std::int16_t>(std::max(0, box[0] - 2 * M));
        box[2] = static_cast<std::int16_t>(box[2] - 2 * M);
    }
    const int hgt = box[3] - box[1];
    if (box[2] <= box[0] || hgt <= 0 || static_cast<std::size_t>(hgt) > scratch.size()) return 0;
    std::int16_t mn = 0, V = 0, mean = 0;
    const CShortRect rb{box[0], box[1], box[2], box[3]};
    RectRowProfile(rb, mn, V, mean, scratch, runs.rowRuns);
    const int F = mean - (mn >> 2);
    const std::span<const std::int16_t> prof = scratch.first(static_cast<std::size_t>(hgt));

    // Per slot the page row found: 0 means not searched or cut, -1 searched without success. dark
    // keeps the peak, the black pixels of that row in the box.
    int rows[kMaxSlot + 1] = {};
    int dark[kMaxSlot + 1] = {};
    int S = 32767;
    int count = 0;
    auto search = [&](int slot, int p) {
        std::int16_t pos = static_cast<std::int16_t>(p);
        std::int16_t peak = 0;
        if (FindProfileRun(pos, peak, M, V, F, prof) > 0) {
            rows[slot] = pos + box[1];
            dark[slot] = peak;
            ++count;
            // The weakest found line decides how far in the ink of all lines begins.
            S = std::min<int>(S, peak);
            return static_cast<int>(pos);
        }
        rows[slot] = -1;
        return -1;
    };
    // The window starts half a spacing above y, so its middle lies on the line's own end.
    int pos = search(k, y - M / 2 - box[1]);
    if (pos >= 0) {
        // Upward each window is centred one spacing above the row just found, and the first miss
        // ends the search, leaving the slots above at 0.
        for (int q = k - 1; q >= f && pos - M >= 0; --q) {
            pos = search(q, std::max(0, pos - M - M / 2));
            if (pos < 0) break;
        }
    }
    // Downward a miss does not stop the search: the expected row simply goes on by one spacing, so
    // a broken line does not hide those below it.
    int expected = y - box[1] + M;
    for (int q = k + 1; q < e; ++q) {
        const int p = std::min(expected + M / 2, hgt) - M;
        if (p < 0 || p + M > hgt) break;
        const int got = search(q, p);
        expected = (got >= 0 ? got : expected) + M;
    }
    // Ink in every column means the stave fills the box, whatever the weakest row says. The column
    // profile overwrites scratch, and with it prof, so this must come after all row searches.
    if (mode == 1) {
        std::int16_t cmn = 0, cmx = 0, cmean = 0;
        const int n = box[2] - box[0];
        if (static_cast<std::size_t>(n) <= scratch.size()) {
            RectColumnProfile(rb, cmn, cmx, cmean, scratch, runs.columnRuns);
            if (cmn > u + u / 2) S = n;
        }
    }
    int sum = 0;
    for (int q = f; q < e; ++q) sum += dark[q];
    const int foundBeforeCut = count;
    // Too few rows on the left and a very long first segment suggest the traced start has run off
    // the stave. The lines are pulled in and the ends left for another call.
    if (mode == 1 && side == kSideLeft && count < 5) {
        StaveSlot& ks = cand.m_aSlots[k];
        std::int16_t* kw = ks.m_aWords;
        const int kf = kw[kLineFirstPoint];
        if (kf + 3 < kw[kLineEndPoint] && kw[kf + 2] - kw[kf] > 16 * M) {
            const int oldFirstX = x;
            for (int q = std::max(f, 1); q < std::min(e, 12); ++q) {
                if (rows[q] == 0) continue;  // not searched
                StaveSlot& sl = cand.m_aSlots[q];
                if (!HasPoints(sl)) continue;
                std::int16_t* w = sl.m_aWords;
                const int fi = w[kLineFirstPoint];
                if (fi + 3 >= w[kLineEndPoint]) continue;
                // With M = 20 a first segment of 400 is over 340, so each start moves in by 320
                // along its own slope; a fall of 5 over those 400 gives y + 4. A segment of 330
                // loses its first point instead, since little would be left of it.
                if (kw[kw[kLineFirstPoint] + 2] - oldFirstX > 17 * M) {
                    const int x1 = w[fi], y1 = w[fi + 1], x2 = w[fi + 2], y2 = w[fi + 3];
                    if (x2 == x1) continue;
                    w[fi] = static_cast<std::int16_t>(x1 + 16 * M);
                    w[fi + 1] = static_cast<std::int16_t>(y1 + 16 * M * (y2 - y1) / (x2 - x1));
                } else {
                    w[kLineFirstPoint] = static_cast<std::int16_t>(fi + 2);
                }
            }
            return 0;
        }
    }
    // In plain mode, more than five found lines are cut from the outside:
    // the weaker of the two outermost found lines goes while they differ by u or more.
    if (mode == 0 && count > 5) {
        while (count > 5) {
            int top = f, bot = e - 1;
            while (top < e && rows[top] <= 0) ++top;
            while (bot >= f && rows[bot] <= 0) --bot;
            // Strengths closer than u are no ground for a choice, so more than five rows may
            // remain.
            if (top >= bot || std::abs(dark[top] - dark[bot]) < u) break;
            const int weak = dark[top] < dark[bot] ? top : bot;
            rows[weak] = 0;
            dark[weak] = 0;
            --count;
        }
    }
    // Assumes the weakest line's ink is unbroken up to the box's inner edge: a box of 140 to 300
    // and S = 118 put the start at 182.
    const int P = side == kSideLeft ? box[2] - S : box[0] + S;
    if (foundBeforeCut > 0 && std::abs(E0 - P) > u) {
        // The end only moves outward here. The -1 marks the estimates as disagreeing even when E0
        // stays, so the result drops by one below.
        E0 = static_cast<std::int16_t>(side == kSideLeft ? std::min<int>(E0, P) : std::max<int>(E0, P));
        r = -1;
    }
    if (foundBeforeCut == 0) r = -1;
    const int meanDark = sum / L;
    const int half = (std::min(8 * M, box[2] - box[0]) + 1) / 2;
    // Lines dark over less than half the box on average mean the stave stops here: 80 pixels for a
    // box 160 wide. Lines not found count as 0 in the mean.
    bool reached = meanDark < half;
    if (!reached) {
        // On the right plain mode always counts as reached, so there the lines are rewritten in
        // mode 1 only.
        if (side == kSideLeft) reached = foundBeforeCut < L - 2;
        else reached = mode == 0 || foundBeforeCut < L;
    }
    if (reached) {
        ++r;
    } else {
        for (int q = f; q < e; ++q) {
            if (rows[q] <= 0) continue;
            StaveSlot& s = cand.m_aSlots[q];
            if (!HasPoints(s)) continue;
            const int ei = EndIndex(s, side);
            // A found row more than about half a spacing from the line's end shows that the traced
            // points strayed to a neighbour. The polyline falls back to its base points at words
            // 18 to 25 before the end is set.
            if (std::abs(rows[q] - s.m_aWords[ei + 1]) > ((M - 1) >> 1)) {
                if (side == kSideLeft && s.m_aWords[kLineFirstPoint] < 18) s.m_aWords[kLineFirstPoint] = 18;
                if (side == kSideRight && s.m_aWords[kLineEndPoint] > 26) s.m_aWords[kLineEndPoint] = 26;
            }
            // Looked up again because the fallback may have changed which point is the outer one.
            const int ni = EndIndex(s, side);
            s.m_aWords[ni] = E0;
            s.m_aWords[ni + 1] = static_cast<std::int16_t>(rows[q]);
        }
    }
    return r >= 0 ? r : 0;
}

}  // namespace lyr
