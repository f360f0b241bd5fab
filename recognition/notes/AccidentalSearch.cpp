// The accidental search of a chord. Each head is tried for a double sharp, a
// sharp or natural and a flat left of its search limit; the best candidate is
// kept, candidates claimed by two heads go to the stronger one, and the
// loser, with the heads near a head's candidate, is searched again further
// left, so that the accidentals of a chord stack leftward.

#include "recognition/notes/AccidentalSearch.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/ColumnRuns.h"
#include "recognition/analysis/ShapeScores.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// FindChordAccidentals clamps its count to one less than this, so the first fifteen heads of a
// chord are searched and the boxes and steps of further heads stay as they came.
constexpr int kMaxHeads = 16;
// A chord's search stops after this many passes even when the last one still
// found something; every pass moves some limit left, so real chords end far sooner.
constexpr int kMaxPasses = 32;

std::int16_t Short(int v) { return static_cast<std::int16_t>(v); }

int At(std::span<const std::int16_t> p, int i) { return p[static_cast<std::size_t>(i)]; }

// An empty or inverted box skips the profile call, returns a default profile and leaves p with its
// former contents, so the tests below check the count before they read the buffer.
BoxProfile Columns(const AnalysisPage& runs, int left, int top, int right, int bottom, std::span<std::int16_t> p) {
    if (right <= left || bottom <= top) return {};
    return TakeColumnProfile(runs, left, top, right, bottom, p);
}

BoxProfile Rows(const AnalysisPage& runs, int left, int top, int right, int bottom, std::span<std::int16_t> p) {
    if (right <= left || bottom <= top) return {};
    return TakeRowProfile(runs, left, top, right, bottom, p);
}

// The range is half-open and an empty one gives 0. TestSharpOrNatural relies on that when its
// stroke column is the first column and nothing lies left of it.
int MinOf(std::span<const std::int16_t> p, int from, int to) {
    int m = 4095;
    for (int i = from; i < to; ++i) m = std::min(m, At(p, i));
    return from < to ? m : 0;
}

// The candidate slots of one head: sharp-or-natural (also the accepted one),
// flat, double sharp.
struct Candidate {
    CShortRect box{};
    int code = 0;
    // Zero means there is no candidate. The score is what to ask, since the double sharp's code is
    // set whether or not its test succeeded.
    int score = 0;
};

struct HeadWork {
    // Set while the head is due for a search. The search clears it, and losing a candidate to
    // another head or having the limit moved left sets it again.
    int active = 1;
    // The column the tests look left of: at first the head's own left edge, later the left edge of
    // an accidental that is in the way.
    int limit = 0;
    Candidate accepted;
    Candidate sharpOrNatural;
    Candidate flat;
    Candidate doubleSharp;
};

CShortRect Union(const CShortRect& a, const CShortRect& b) {
    CShortRect out{};
    out.Set(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
    return out;
}

// Counts the pairs (k, n − 1 − k), k < n/2, within `tolerance` of each other.
int MirrorPairs(std::span<const std::int16_t> p, int n, int tolerance) {
    // With an odd n the middle value has no partner and is left out: n = 9 gives at most 4 pairs.
    int count = 0;
    for (int k = 0; k < n / 2; ++k) count += std::abs(At(p, k) - At(p, n - 1 - k)) <= tolerance ? 1 : 0;
    return count;
}

int Agreeing(std::span<const std::int16_t> a, std::span<const std::int16_t> b, int n, int tolerance) {
    int count = 0;
    for (int k = 0; k < n; ++k) count += std::abs(At(a, k) - At(b, k)) <= tolerance ? 1 : 0;
    return count;
}

// Five likeness tests give 2 points each and four notches 3 each, 22 in all. A diagonal that meets
// too long a black column run gives -1, which the caller's minimum refuses.
int DoubleSharpPoints(const AnalysisPage& runs, int bl, int top, int br, int bottom, int cy, int h,
                      std::span<std::int16_t> buffer) {
    const int w = br - bl, bh = bottom - top;
    // Two profiles are compared at a time, so each gets its own quarter of the buffer. A profile
    // that takes the first quarter overwrites the one before it.
    const std::size_t quarter = buffer.size() / 4;
    const std::span<std::int16_t> a = buffer.subspan(0, quarter), b = buffer.subspan(quarter, quarter);
    int points = 0;
    Columns(runs, bl, top, br, bottom, a);
    // A third of the width in matching pairs is two thirds of the pairs there are: for w = 12, 4
    // of the 6.
    if (3 * MirrorPairs(a, w, 1) >= w) points += 2;
    Rows(runs, bl, top, br, bottom, a);
    if (3 * MirrorPairs(a, bh, 1) >= bh) points += 2;
    // The first line falls from the top left corner to the bottom right, the second rises from the
    // bottom left to the top right. In a cross the two give much the same depths column by column.
    const int longA = ColumnDepthsAlongLine(runs, bl, top, br - 1, bottom - 1, a, 1);
    const int longB = ColumnDepthsAlongLine(runs, bl, top, br - 1, bottom - 1, b, -1);
    if (longA > h / 8 + h / 4 || longB > h / 8 + h / 4) return -1;
    // About an eighth of the columns and one more may disagree: for w = 16, 13 must agree.
    if (Agreeing(a, b, w, 5) >= w - w / 8 - 1) points += 2;
    Columns(runs, bl, top, br, cy, a);
    Columns(runs, bl, cy, br, bottom, b);
    if (Agreeing(a, b, w, 3) >= w - w / 8 - 1) points += 2;
    const int xm = bl + w / 2;
    Rows(runs, bl, top, xm, bottom, a);
    Rows(runs, xm, top, br, bottom, b);
    if (Agreeing(a, b, bh, 3) >= bh - bh / 8 - 1) points += 2;
    // White notches at the middle of the top and bottom thirds and of the side thirds.
    auto rowNotch = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            // The white run must be shorter than three quarters of the width, so that open paper
            // running past the sign is not taken for a notch: for w = 16, at most 11 columns.
            const PixelRun run = RowRunAt(runs, xm, y);
            if (run.white && run.Length() < w - w / 4) return true;
        }
        return false;
    };
    auto columnNotch = [&](int from, int to) {
        const int ym = top + bh / 2;
        for (int x = from; x < to; ++x) {
            // Seven rows around the middle are tried, so a notch a few rows off centre still
            // counts.
            for (int y = ym - 3; y <= ym + 3; ++y) {
                const PixelRun run = ColumnRunAt(runs, x, y);
                if (run.white && run.Length() < bh - bh / 4) return true;
            }
        }
        return false;
    };
    if (rowNotch(top, top + bh / 3)) points += 3;
    if (rowNotch(bottom - bh / 3, bottom)) points += 3;
    if (columnNotch(bl, bl + w / 3)) points += 3;
    if (columnNotch(br - w / 3, br)) points += 3;
    return points;
}

// From column i of the profile, the furthest column in direction d (within
// [0, n) and at most `reach` columns away) whose values stay above `threshold`.
int WalkAbove(std::span<const std::int16_t> p, int n, int i, int d, int threshold, int reach) {
    // The value at i itself is not tested; when its first neighbour fails, i is returned.
    int at = i;
    for (int k = i + d, steps = 1; k >= 0 && k < n && steps <= reach; k += d, ++steps) {
        if (At(p, k) <= threshold) break;
        at = k;
    }
    return at;
}

int LinesTop(const StaveSample& lines) { return lines.m_aY[0]; }
int LinesBottom(const StaveSample& lines) { return lines.m_aY[4]; }

}  // namespace

int AccidentalOverlap(const CShortRect& a, const CShortRect& b) {
    const int l = std::max(a.left, b.left), r = std::min(a.right, b.right);
    const int t = std::max(a.top, b.top), btm = std::min(a.bottom, b.bottom);
    // The overlap is given in thousandths of a's area, so swapping the boxes can change the
    // result. If b covers 6 of the 10 columns of a over its full height, the result is 600.
    const int area = (a.right - a.left) * (a.bottom - a.top);
    if (l >= r || t >= btm || area <= 0) return 0;
    return (r - l) * (btm - t) * 1000 / area;
}

// All four edges count as inside, the right and bottom ones too, although the boxes are half-open
// elsewhere in the search.
int PointInBox16(int x, int y, const CShortRect& box) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom ? 1 : 0;
}

int CompareColumnMax(const AnalysisPage& runs, const CShortRect& a, const CShortRect& b,
                     std::span<std::int16_t> buffer) {
    const int ma = Columns(runs, a.left, a.top, a.right, a.bottom, buffer).max;
    const int mb = Columns(runs, b.left, b.top, b.right, b.bottom, buffer).max;
    // Gives 1 when a's tallest column is strictly taller than b's; a tie gives 0. The buffer holds
    // b's profile afterwards.
    return mb < ma ? 1 : 0;
}

int ColumnDepthsAlongLine(const AnalysisPage& runs, int x1, int y1, int x2, int y2, std::span<std::int16_t> depths,
                          int direction) {
    // A negative direction makes the line start at the larger y and rise to the right, in
    // whichever order the two rows were passed.
    if (direction < 0) {
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        y1 = bottom;
        y2 = top;
    }
    int longest = 0;
    for (int x = x1; x <= x2 && x - x1 < static_cast<int>(depths.size()); ++x) {
        // A line of a single column would divide by zero, so it takes y1 as it is.
        const int y = x2 == x1 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        const PixelRun run = ColumnRunAt(runs, x, y);
        // The depth is the length of the whole black run through the point, which can reach beyond
        // the box the line crosses; a white point counts 0.
        const int v = run.white ? 0 : run.Length();
        depths[static_cast<std::size_t>(x - x1)] = Short(v);
        longest = std::max(longest, v);
    }
    return longest;
}

int TestDoubleSharp(const AnalysisPage& runs, int headLeft, int, int cy, int h, CShortRect& box,
                    std::span<std::int16_t> buffer, const StaveSample&) {
    // The window is h/2 + 1 columns wide and about a quarter of the stave high, centred on the
    // head's row. For h = 40 it spans 21 columns and 10 rows.
    const int left = headLeft - h / 2 - 1, top = cy - h / 8, bottom = cy + h / 8;
    const int n = headLeft - left;
    if (n <= 2 || bottom <= top) return 0;
    const BoxProfile whole = Columns(runs, left, top, headLeft, bottom, buffer);
    if (whole.count == 0) return 0;
    const int centre = std::clamp(headLeft - h / 4 - left, 0, n - 1);  // the column h/4 left of the head
    // The blob is grown from this one column, so a sign that leaves it nearly white is not found.
    // For h = 40 the column needs at least 3 black rows, and growth stops at a column with 2 or
    // fewer.
    if (At(buffer, centre) <= h / 16) return 0;
    int bl = centre, br = centre;
    while (bl > 0 && At(buffer, bl - 1) > h / 16) --bl;
    while (br < n - 1 && At(buffer, br + 1) > h / 16) ++br;
    const int blobLeft = left + bl, blobRight = left + br + 1;
    const int w = blobRight - blobLeft;
    // For h = 40 the blob must be 5 to 15 columns wide.
    if (w < h / 8 || w > h / 8 + h / 4) return 0;
    const BoxProfile rows = Rows(runs, blobLeft, top, blobRight, bottom, buffer);
    if (rows.count == 0) return 0;
    // White rows above and below are trimmed, so that the thirds and mirror tests measure the sign
    // and not the window.
    int bt = 0, bb = bottom - top - 1;
    while (bt < bb && At(buffer, bt) == 0) ++bt;
    while (bb > bt && At(buffer, bb) == 0) --bb;
    const int blobTop = top + bt, blobBottom = top + bb + 1, bh = blobBottom - blobTop;
    const BoxProfile inner =
        Columns(runs, blobLeft + w / 4, blobTop + bh / 3, blobRight - w / 4, blobBottom - bh / 3, buffer);
    // The middle of the sign, where its strokes cross, must be at least half black. For bh = 15
    // the middle third has 5 rows, so a mean of 2 fails and 3 passes.
    if (inner.count == 0 || 2 * inner.mean < bh - 2 * (bh / 3)) return 0;
    const BoxProfile blob = Columns(runs, blobLeft, blobTop, blobRight, blobBottom, buffer);
    if (blob.mean == blob.min || blob.mean == blob.max) return 0;
    const int points = DoubleSharpPoints(runs, blobLeft, blobTop, blobRight, blobBottom, cy, h, buffer);
    // At most 4 of the 22 points may be lost: one notch, or two likeness tests, but not one of
    // each. The lowest accepted score is 18 * 1000 / 22 = 818, the highest 1000.
    if (points < 18) return 0;
    box.Set(blobLeft, blobTop, blobRight, blobBottom);
    return points * 1000 / 22;
}

int TestSharpOrNatural(const AnalysisPage& runs, int headLeft, int step, int cy, int h, CShortRect& box, int& code,
                       std::span<std::int16_t> buffer, const StaveSample& lines) {
    // Half the height of the sign's box, which runs from cy - q to cy + q. For h = 40, q is 16 and
    // the search starts 30 columns left of the limit.
    const int q = 2 * h / 5;
    int left = headLeft - h / 2 - h / 4;
    const int right0 = headLeft - 3;
    if (right0 - left < 3 || q < 2) return 0;
    // 1. A barline or stem in the way limits the search.
    int limit = -1;
    const BoxProfile tall = Columns(runs, left, LinesTop(lines), right0, LinesBottom(lines), buffer);
    if (tall.count == 0) return 0;
    if (tall.max >= h) {
        // Finds the rightmost column black over the whole stave height; the loop ends because the
        // maximum has shown there is one. The search resumes two columns right of it, leaving one
        // column spare for a ragged edge.
        int i = right0 - left - 1;
        while (At(buffer, i) < h) --i;
        limit = left + i + 2;
        left = limit;
        if (right0 - left < 3) return 0;
    }
    // 2. The stroke column: the tallest column of the rightmost tall run.
    BoxProfile p = Columns(runs, left, cy - q, right0, cy + q, buffer);
    if (p.count == 0 || !(p.min < p.mean - 2 && p.mean + 2 < p.max)) return 0;
    const int peak = FindPeakBefore(buffer.first(static_cast<std::size_t>(p.count)), p.count - 1, p.max, h / 8);
    if (peak < 0) return 0;
    const int x = left + peak;
    // With a barline or stem in the way the box starts just past it; otherwise it reaches q
    // columns to either side of the stroke, but not past the head's limit.
    int bl = limit >= 0 ? limit : x - q;
    int br = std::min(x + q, headLeft);
    if (br - bl < 3) return 0;
    // 3. and 4. The sign's edges in its upper and in its lower half.
    int edgeL = bl, edgeR = br;
    for (int half = 0; half < 2; ++half) {
        const int top = half == 0 ? cy - h / 4 : cy, bottom = half == 0 ? cy : cy + h / 4;
        p = Columns(runs, bl, top, br, bottom, buffer);
        if (p.count == 0) return 0;
        if (!(p.min < p.mean - 1 || p.mean + 1 < p.max)) return 0;
        const int xi = std::clamp(x - bl, 0, p.count - 1);
        const int mL = MinOf(buffer, 0, xi), mR = MinOf(buffer, xi, p.count);
        const int thresholdL = (mL + p.mean) / 2;
        // Where the lowest column is under the mean, an odd step gets the lower threshold, and the
        // walk right goes on through thinner columns. With mR = 2 and a mean of 10 it is 4 instead
        // of 6.
        const int thresholdR = step % 2 == 0 ? (mR + p.mean) / 2 : std::max(1, (3 * mR + p.mean) / 4);
        const int l = WalkAbove(buffer, p.count, xi, -1, thresholdL, half == 0 ? p.count : q);
        const int r = WalkAbove(buffer, p.count, xi, 1, thresholdR, p.count);
        // The lower half can narrow the edges but not widen them: an upper half of [10, 24) and a
        // lower one of [12, 26) leave [12, 24).
        edgeL = half == 0 ? bl + l : std::max(edgeL, bl + l);
        edgeR = half == 0 ? bl + r + 1 : std::min(edgeR, bl + r + 1);
    }
    bl = edgeL;
    br = edgeR;
    const int w = br - bl;
    // The fractions are divided one by one and each rounds down, so merging them would change the
    // limit. For q = 16 the width must be 7 to 32; for q = 15 the least is 4, where 7 * 15 / 16
    // would give 6.
    if (w < q / 16 + q / 8 + q / 4 || w > 2 * q) return 0;
    // 5. Both halves hold a tall column.
    if (2 * Columns(runs, bl, cy - q, br, cy, buffer).max < q) return 0;
    if (2 * Columns(runs, bl, cy, br, cy + q, buffer).max < q) return 0;
    // 6. Two strokes through cy enclosing the middle, lower black between them.
    std::int16_t runMax = 0, runMin = 0;
    const int n = ColumnRunsAcrossGap(runs.columnRuns, bl, br, cy, buffer, runMax, runMin, h / 8, h / 8);
    // For h = 40 the longest stroke through cy must have 10 to 37 rows: shorter is no stroke of a
    // sign, and longer is more like a stem or barline.
    if (runMax < h / 4 || runMax > h / 16 + h / 8 + h / 4 + h / 2) return 0;
    const int near = runMax - runMax / 4;
    int first = 0;
    while (first < n && At(buffer, first) < near) ++first;
    const int last = FindPeakBefore(buffer.first(static_cast<std::size_t>(n)), n - 1, runMax, runMax / 4);
    const int middle = w / 2;
    // The first and last tall columns must be two different ones with the middle column between
    // them, so a single stroke is refused.
    if (first >= n || last < 0 || first == last || first > middle || middle > last) return 0;
    bool dip = false;
    // A column under about three quarters of the longest run must lie between the strokes; without
    // one they are a solid block.
    for (int i = first; i <= last; ++i) dip = dip || At(buffer, i) < runMax / 2 + runMax / 4;
    if (!dip) return 0;
    // 7. The shape scores.
    const ShortPoint c1{Short(bl), Short(cy - q)}, c2{Short(br), Short(cy + q)};
    // Each score is given its own copy of the box, and the copy of the chosen sign is the one
    // handed back.
    CShortRect sharpBox{}, naturalBox{};
    sharpBox.Set(bl, cy - q, br, cy + q);
    naturalBox = sharpBox;
    const int s = SharpShapeScore(runs, c1, c2, sharpBox, cy, w / 2, q, h, buffer);
    const int nat = NaturalShapeScore(runs, c1, c2, naturalBox, cy, w / 2, q, h, buffer);
    int score = 0;
    code = SharpOrNatural(s, nat, score);
    if (code == 0) return 0;
    box = code == kSharpCode ? sharpBox : naturalBox;
    return score;
}

int SharpOrNatural(int sharpScore, int naturalScore, int& score) {
    // A sharp below its floor counts as none, so even a weak natural beats it. The natural has no
    // floor here, and equal scores give the sharp.
    if (sharpScore < kSharpScoreFloor) sharpScore = 0;
    score = std::max(sharpScore, naturalScore);
    if (score <= 0) return 0;
    return naturalScore <= sharpScore ? kSharpCode : kNaturalCode;
}

int TestFlat(const AnalysisPage& runs, int headLeft, int step, int cy, int h, CShortRect& box,
             std::span<std::int16_t> buffer, const StaveSample& lines, int bowlRight) {
    int left = headLeft - h / 2;
    const int right0 = headLeft - 2;
    if (right0 - left < 3) return 0;
    // 1. Past a tall column (a barline or a stem) standing in the box.
    BoxProfile p = Columns(runs, left, LinesTop(lines), right0, LinesBottom(lines), buffer);
    if (p.count == 0) return 0;
    if (p.max >= h - 2) {
        int i = FindPeakBefore(buffer.first(static_cast<std::size_t>(p.count)), p.count - 1, p.max, 2);
        while (i >= 0 && i < p.count && At(buffer, i) > p.mean) ++i;
        // The loop above has walked right from the tall column to the first one no higher than the
        // mean, so the search starts clear of the whole line.
        left += std::max(i, 0);
        if (right0 - left < 3) return 0;
    }
    // 2. The flat's stem.
    p = Columns(runs, left, cy - h / 2, headLeft - 3, cy + h / 4, buffer);
    if (p.count == 0) return 0;
    int stem = FindPeakBefore(buffer.first(static_cast<std::size_t>(p.count)), p.count - 1, p.max, h / 8);
    if (stem < 0) return 0;
    while (stem > 0 && At(buffer, stem - 1) >= p.mean) --stem;
    // The stem has been followed left to its first column, which becomes the left edge of the
    // flat.
    const int bl = left + stem;
    // The bowl may reach five eighths of h from the stem, but not past the head's limit or, for
    // the left flat of a double flat, the right flat's stem.
    int br = std::min(bl + h / 2 + h / 8, bowlRight > 0 ? bowlRight : headLeft);
    // 3. The bowl.
    p = Columns(runs, bl, cy - h / 4, br, cy + h / 4, buffer);
    if (p.count == 0 || !(p.min + 1 < p.mean && p.mean < p.max - 1)) return 0;
    // Below step 128 the threshold is lower, so the bowl is followed through thinner columns: with
    // a minimum of 2 and a mean of 10 it is 4 instead of 6.
    const int threshold = step >= 128 ? (p.min + p.mean) / 2 : (3 * p.min + p.mean) / 4;
    // The walk starts beyond the stem's own columns, 6 to the right for h = 40. If the column
    // there is already too light, or outside the box, there is no bowl.
    const int from = h / 32 + h / 8;
    int end = from;
    while (end < p.count && At(buffer, end) > threshold) ++end;
    if (end == from) return 0;
    br = bl + end;
    const int w = br - bl;
    if (w < h / 16 || w > h / 4 + h / 8) return 0;
    // 4. A stem taller than a quarter of the stave.
    const BoxProfile body = Columns(runs, bl, cy - h / 4, br, cy + h / 4, buffer);
    if (body.max <= h / 4) return 0;
    // 5. The black through cy, across the staff-line gaps.
    std::int16_t runMax = 0, runMin = 0;
    ColumnRunsAcrossGap(runs.columnRuns, bl, br, cy, buffer, runMax, runMin, 3, h / 8);
    if (runMax < h / 4 || runMax > h / 2 + h / 4) return 0;
    // 6. The bowl is lower than the stem, and closed on its right.
    const int n = ColumnRunsAtY(runs.columnRuns, bl, br, cy, buffer, runMax, runMin);
    // A tall column in the right half would be a second stroke, as a sharp or natural has, and
    // refuses the flat.
    for (int i = w / 2; i < n; ++i) {
        if (At(buffer, i) >= runMax / 2 + runMax / 4) return 0;
    }
    bool closed = false;
    // Some column in the last quarter must be clearly longer than the shortest run; otherwise the
    // bowl is open on the right.
    for (int i = w / 2 + w / 4; i < n; ++i) closed = closed || At(buffer, i) > (runMin + body.mean) / 2;
    if (!closed) return 0;
    // 7. The shape score.
    box.Set(bl, cy - h / 4, br, cy + h / 4);
    return FlatShapeScore(runs, ShortPoint{Short(bl), Short(cy - h / 4)}, ShortPoint{Short(br), Short(cy + h / 4)}, box,
                          cy, h, buffer);
}

namespace {

// Settles the head's candidate into `accepted`; true when it has one.
bool ChooseAccidental(const AnalysisPage& runs, HeadWork& work, std::span<std::int16_t> buffer) {
    Candidate& sn = work.sharpOrNatural;
    Candidate& fl = work.flat;
    if (sn.score > 0 && fl.score > 0) {
        // A tall stroke across both (a natural's stem below the flat's bowl) drops the flat.
        const int top = fl.box.bottom - (fl.box.bottom - fl.box.top) / 4;
        const int bottom = sn.box.bottom;
        const BoxProfile p = Columns(runs, std::min(sn.box.left, fl.box.left), top,
                                     std::max(sn.box.right, fl.box.right), bottom, buffer);
        // Example: a flat's box ending at cy + 10 and 20 rows high starts the strip at cy + 5. If
        // the other box ends at cy + 16, a column with 9 of the 11 rows black drops the flat. A
        // strip without rows leaves it.
        if (p.count > 0 && 4 * p.max >= 3 * (bottom - top)) fl = Candidate{};
    }
    if (work.doubleSharp.score > 0) {
        // A double sharp is taken whatever the others score. Between the other two a tie goes to
        // the sharp or natural.
        work.accepted = work.doubleSharp;
    } else if (sn.score > 0 && sn.score >= fl.score) {
        work.accepted = sn;
    } else if (fl.score > 0) {
        work.accepted = fl;
    } else {
        work.accepted = Candidate{};
    }
    return work.accepted.score > 0;
}

// The flat candidate of a head, a double flat when a second flat stands right
// beside it.
Candidate FlatCandidate(const AnalysisPage& runs, HeadWork& work, int step, int cy, int h,
                        std::span<std::int16_t> buffer, const StaveSample& lines) {
    Candidate first{};
    first.score = TestFlat(runs, work.limit, step, cy, h, first.box, buffer, lines);
    if (first.score <= 0) return Candidate{};
    first.code = kFlatCode;
    const int width = first.box.right - first.box.left;
    // In a double flat the left flat's bowl closes on the right flat's stem:
    // the bowl may reach up to that stem.
    Candidate second{};
    second.score = TestFlat(runs, first.box.left - 1, step, cy, h, second.box, buffer, lines, first.box.left);
    // The second sign must stand within a quarter of the first flat's width: for a flat 12 columns
    // wide, at most 3 columns away.
    if (second.score > 0 && first.box.left - second.box.right <= width / 4) {
        return Candidate{Union(first.box, second.box), kDoubleFlatCode, std::max(first.score, second.score)};
    }
    Candidate beside{};
    int code = 0;
    beside.score = TestSharpOrNatural(runs, first.box.left - 1, step, cy, h, beside.box, code, buffer, lines);
    if (beside.score > 0 && first.box.left - beside.box.right <= width / 4) {
        // A sharp or natural close on the left is taken into the flat's box. Its own code is
        // dropped, and the averaged score is what the head then competes with against the others.
        return Candidate{Union(first.box, beside.box), kFlatCode, (first.score + beside.score) / 2};
    }
    return first;
}

}  // namespace

// The arrays are read and written. On return a head with an accidental has the accidental's box
// and code in place of its own box and step; a head without one keeps its box and gets step 0. The
// result is 1 when at least one was found.
int FindChordAccidentals(const AnalysisPage& runs, CShortRect* boxes, int* steps, int n, std::span<std::int16_t> buffer,
                         const PageStaveEntry& stave) {
    n = std::clamp(n, 0, kMaxHeads - 1);
    const StaveSample& lines = stave.m_aSamples[0];
    const int h = lines.m_aY[4] - lines.m_aY[0];
    // Nothing is written on this return, so steps still holds steps and not codes.
    if (n == 0 || h < 8) return 0;
    std::array<HeadWork, kMaxHeads> work{};
    for (int i = 0; i < n; ++i) work[static_cast<std::size_t>(i)].limit = boxes[i].left;
    auto cyOf = [&](int i) { return (boxes[i].top + boxes[i].bottom) / 2; };

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool found = false;
        for (int i = 0; i < n; ++i) {
            HeadWork& wk = work[static_cast<std::size_t>(i)];
            if (!wk.active || wk.accepted.score > 0) continue;
            // Cleared before the tests, so a head that finds nothing is not tried again until its
            // limit moves.
            wk.active = 0;
            wk.doubleSharp = Candidate{};
            wk.doubleSharp.score =
                TestDoubleSharp(runs, wk.limit, steps[i], cyOf(i), h, wk.doubleSharp.box, buffer, lines);
            wk.doubleSharp.code = kDoubleSharpCode;
            wk.sharpOrNatural = Candidate{};
            wk.sharpOrNatural.score = TestSharpOrNatural(runs, wk.limit, steps[i], cyOf(i), h, wk.sharpOrNatural.box,
                                                         wk.sharpOrNatural.code, buffer, lines);
            wk.flat = FlatCandidate(runs, wk, steps[i], cyOf(i), h, buffer, lines);
            // The call must stand before found: the other way round, the first success would keep
            // the later heads of the pass from settling their candidates.
            found = ChooseAccidental(runs, wk, buffer) || found;
        }
        // Overlapping candidates: the weaker is dropped and searched again left of the stronger.
        for (int j = 0; j < n; ++j) {
            for (int k = j + 1; k < n; ++k) {
                HeadWork& a = work[static_cast<std::size_t>(j)];
                HeadWork& b = work[static_cast<std::size_t>(k)];
                if (a.accepted.score <= 0 || b.accepted.score <= 0) continue;
                // Above 500 more than half of head j's box is covered; smaller overlaps let both
                // candidates stand.
                if (AccidentalOverlap(a.accepted.box, b.accepted.box) <= 500) continue;
                bool jLoses = a.accepted.score < b.accepted.score;
                if (a.accepted.score == b.accepted.score) {
                    // The lower tallest column loses; j on a tie.
                    jLoses = CompareColumnMax(runs, a.accepted.box, b.accepted.box, buffer) == 0;
                }
                HeadWork& loser = jLoses ? a : b;
                const HeadWork& winner = jLoses ? b : a;
                // With its score back at zero the loser is skipped in the remaining pairs of this
                // pass, so it cannot push out a third head's candidate.
                loser.accepted = Candidate{};
                loser.active = 1;
                loser.limit = winner.accepted.box.left;
            }
        }
        // Neighbours within two places and less than six steps follow a head's limit leftward.
        for (int round = 0; round < 2; ++round) {
            // The first round spreads the limits of heads without a candidate, the second the left
            // edges of the accidentals found. An accidental starting at column 100 moves a
            // neighbour's limit from 130 to 99.
            for (int i = 0; i < n; ++i) {
                const HeadWork& wk = work[static_cast<std::size_t>(i)];
                const bool has = wk.accepted.score > 0;
                if (has != (round == 1)) continue;
                const int value = has ? wk.accepted.box.left - 1 : wk.limit;
                for (int k = std::max(0, i - 2); k <= std::min(n - 1, i + 2); ++k) {
                    HeadWork& other = work[static_cast<std::size_t>(k)];
                    if (k == i || other.accepted.score > 0 || std::abs(steps[k] - steps[i]) >= 6) continue;
                    // Limits are moved left and not back, and a head is woken by a real move, so a
                    // neighbour already further left is not searched again for nothing.
                    if (other.limit > value) {
                        other.limit = value;
                        other.active = 1;
                    }
                }
            }
        }
        // A head that has just lost its candidate does not end up here, because an overlap needs a
        // candidate accepted in this same pass.
        if (!found) break;
    }
    int any = 0;
    // The results are written after the last pass because each pass still reads the heads' own
    // rows and steps from these arrays.
    for (int i = 0; i < n; ++i) {
        const Candidate& c = work[static_cast<std::size_t>(i)].accepted;
        if (c.score > 0) {
            boxes[i] = c.box;
            steps[i] = c.code;
            any = 1;
        } else {
            steps[i] = 0;
        }
    }
    return any;
}

}  // namespace lyr
