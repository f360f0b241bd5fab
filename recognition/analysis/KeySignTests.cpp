#include "recognition/analysis/KeySignTests.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/ShapeScores.h"

namespace lyr {

namespace {

// The stave at the middle of a box: its lines, height and the sign's y.
struct SignPlace {
    int y0 = 0;
    int y4 = 0;
    int h = 0;
    int k = 0;
    int y = 0;
};

SignPlace PlaceSign(const CShortRect& box, int step) {
    StaveSample lines;
    lines.m_nX = (box.left + box.right) / 2;
    CurrentStaveLinesAtX(lines);
    SignPlace place;
    place.y0 = lines.m_aY[0];
    place.y4 = lines.m_aY[4];
    place.h = static_cast<std::int16_t>(place.y4 - place.y0);
    place.k = 2 * place.h / 5;
    place.y = StaffStepY(step, lines);
    return place;
}

int Entry(std::span<const std::int16_t> p, int i) {
    return i >= 0 && i < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(i)] : 0;
}

// No tall stroke joins the sign in the band: its tallest column stays below
// three quarters of the band's height.
bool NothingTallIn(const AnalysisPage& runs, int left, int top, int right, int bottom, std::span<std::int16_t> p) {
    const BoxProfile band = TakeColumnProfile(runs, left, top, right, bottom, p);
    const int height = bottom - top;
    return band.max < height / 4 + height / 2;
}

// Above a sharp the band may hold the sharp's own strokes: the jazz-style
// font draws them further from its middle, thin, to within a few rows of
// the top line. A column up to four fifths of the band's height passes
// where the band's columns hold on average less than a third of it (a thin
// stroke over the staff line), which a digit or a head beside it does not.
// For a sign the key's spacing places, the average is taken over what the
// staff line alone holds (the band's least column): at 200 dpi the band is
// a dozen rows, and the line's row or two make up most of that third.
bool OnlyThinStrokesIn(const AnalysisPage& runs, int left, int top, int right, int bottom, bool placed,
                       std::span<std::int16_t> p) {
    if (NothingTallIn(runs, left, top, right, bottom, p)) return true;
    const BoxProfile band = TakeColumnProfile(runs, left, top, right, bottom, p);
    const int height = bottom - top;
    return band.max < height - height / 5 && band.mean - (placed ? band.min : 0) < height / 3;
}

// The lowest count that two neighbouring entries of [first, end) both
// reach: on a page turned and turned level again a staff line steps by a
// row, thinning to a pixel in a single column, and that column must not set
// the level of the plain line right of a sign.
int PairedMinimum(std::span<const std::int16_t> entries, int first, int end) {
    if (end - first < 2) return ProfileMinimum(entries, first, end);
    int lowest = std::max(Entry(entries, first), Entry(entries, first + 1));
    for (int i = first + 1; i + 1 < end; ++i)
        lowest = std::min(lowest, std::max(Entry(entries, i), Entry(entries, i + 1)));
    return lowest;
}

// Whether the band between a sharp's middle and an outer line `distance`
// rows away holds an eighth of the staff past the sign's reach of two fifths
// of the staff, measured without rounding: on the middle line that band is a
// tenth of the staff, which the jazz-style strokes fill to the outer line,
// and at 200 dpi the reach and the lines rounded down made it pass for an
// eighth, so the sign's own strokes passed for a tall sign joining it.
bool BandPastSign(int distance, int h) { return 40 * distance >= 21 * h; }

// The edges of one band of a key sharp around its first stroke at entry k.
struct BandEdges {
    bool level = true;
    int left = 0;
    int right = 0;
};

// With `blankAfter` the window ends where the staff does, flush with the
// sign: the blank past the staff's end stands for the plain line right of a
// sign, as the window's own last columns are the sign's crossbars.
BandEdges SharpBand(const AnalysisPage& runs, int xs, int k, int top, int bottom, int windowRight, bool oddStep,
                    bool lower, bool blankAfter, std::span<std::int16_t> p) {
    BandEdges edges;
    const BoxProfile band = TakeColumnProfile(runs, xs - k, top, windowRight, bottom, p);
    if (band.count == 0 || !(band.min < band.mean - 1 || band.max > band.mean + 1)) return edges;
    edges.level = false;
    const auto entries = p.first(static_cast<std::size_t>(band.count));
    const int leftLevel = (ProfileMinimum(entries, 0, k) + band.mean) / 2;
    int steps = 0;
    while (steps < k && k - steps >= 0 && Entry(entries, k - steps) > leftLevel) ++steps;
    edges.left = xs - steps;
    const int m1 = blankAfter ? 0 : PairedMinimum(entries, std::min(k, band.count - 1), std::min(2 * k, band.count));
    int rightLevel = oddStep ? (3 * m1 + band.mean) / 4 : (m1 + band.mean) / 2;
    if (rightLevel == 0) rightLevel = 1;
    steps = 0;
    while (k + steps < band.count - 1) {
        const int v = Entry(entries, k + steps);
        if (lower ? v < rightLevel : v <= rightLevel) break;
        ++steps;
    }
    edges.right = xs + steps;
    return edges;
}

}  // namespace

int StaffStepY(int step, const StaveSample& lines) {
    auto line = [&](int i) { return lines.m_aY[std::clamp(i, 0, 4)]; };
    const int h = lines.m_aY[4] - lines.m_aY[0];
    if (step > kTopLineStep) return (line((145 - step) / 2) + line((144 - step) / 2)) / 2 - h;
    if (step < kBottomLineStep) return (line((129 - step) / 2) + line((128 - step) / 2)) / 2 + h;
    return (line((137 - step) / 2) + line((136 - step) / 2)) / 2;
}

int SharpRightEdge(int upperRight, int lowerRight, int& spread) {
    const int difference = std::abs(upperRight - lowerRight);
    if (difference < 3) {
        spread = difference;
        return std::max(upperRight, lowerRight);
    }
    spread = 0;
    return std::min(upperRight, lowerRight);
}

namespace {

// The points a sharp placed by the key's spacing may fall short by.
constexpr int kInRowSlack = 4;

std::int16_t SharpScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step, std::span<std::int16_t> p,
                        int slack) {
    const SignPlace at = PlaceSign(box, step);
    const int x1 = box.left, h = at.h, k = at.k, yt = at.y;

    // A cut at the right: the first empty column (the staff's end, which
    // cuts a courtesy key's last sharp right after its second stroke: the
    // window keeps every column up to it), or a stroke over nearly the whole
    // stave (a barline) right of the sign.
    int rightEdge = box.right;
    bool cut = false, staffEnd = false;
    const BoxProfile over = TakeColumnProfile(runs, x1, at.y0, box.right, at.y4, p);
    const auto overEntries = p.first(static_cast<std::size_t>(over.count));
    const auto empty = std::find(overEntries.begin(), overEntries.end(), std::int16_t{0});
    if (empty != overEntries.end() && x1 + (empty - overEntries.begin()) - 2 > 0) {
        rightEdge = x1 + static_cast<int>(empty - overEntries.begin()) - 1;
        cut = staffEnd = true;
    } else if (over.max > h - 3) {
        const int c = FindProfileValueForward(overEntries, over.max, 4);
        if (c > 2 && x1 + c - 2 > 0) {
            rightEdge = x1 + c - 2;
            cut = true;
        }
    }

    const BoxProfile strokes = TakeColumnProfile(runs, x1, yt - k, rightEdge, yt + k, p);
    if (!(strokes.min < strokes.mean - 2 && strokes.max > strokes.mean + 2)) return 0;
    const int xs = x1 + FindProfileValueForward(p.first(static_cast<std::size_t>(strokes.count)), strokes.max, 7);
    const int windowRight = cut ? rightEdge : xs + k;

    const bool odd = (step & 1) != 0;
    const BandEdges upper = SharpBand(runs, xs, k, yt - h / 4, yt, windowRight, odd, false, staffEnd, p);
    if (upper.level) return 0;
    const BandEdges lower = SharpBand(runs, xs, k, yt, yt + h / 4, windowRight, odd, true, staffEnd, p);
    if (lower.level) return 0;

    const int left = std::max(upper.left, lower.left);
    int spread = 0;
    const int right = SharpRightEdge(upper.right, lower.right, spread);
    const int w = right - left;
    if (w < k / 16 + k / 8 + k / 4 || w > 2 * k) return 0;
    if ((left + right) / 2 < x1) return 0;

    // Over the strokes, not the outer quarters, where the previous sharp of
    // a tightly packed key may reach in. A window cut by the staff's end
    // takes the second stroke's last column, and a quarter in from it is
    // still that stroke (the jazz-style font's reaches on above the sign):
    // the band stops a column short of it.
    const int inner = left + w / 4, innerRight = right - w / 4 - (staffEnd ? 1 : 0);
    if (BandPastSign(at.y4 - yt, h) && !NothingTallIn(runs, inner, yt + k, innerRight, at.y4, p)) return 0;
    if (BandPastSign(yt - at.y0, h) && !OnlyThinStrokesIn(runs, inner, at.y0, innerRight, yt - k, slack > 0, p))
        return 0;

    // A sharp has two strokes: its profile falls more than once.
    TakeColumnProfile(runs, left, yt - k, right, yt + k, p);
    if (ProfileFallsOnce(p, w - spread) != 0) return 0;
    if (4 * w < 2 * k) return 0;
    return SharpShapeScore(runs, ShortPoint{static_cast<std::int16_t>(left), static_cast<std::int16_t>(yt - k)},
                           ShortPoint{static_cast<std::int16_t>(right), static_cast<std::int16_t>(yt + k)}, box, yt,
                           w / 2, k, h, p, slack);
}

}  // namespace

std::int16_t KeySharpScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step, std::span<std::int16_t> p) {
    return SharpScore(runs, box, step, p, 0);
}

std::int16_t KeySharpInRowScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step,
                                std::span<std::int16_t> p) {
    return SharpScore(runs, box, step, p, kInRowSlack);
}

namespace {

// The flat whose stem is found in the window [x1, right) of the sign's
// rows (cut: a barline after the sign, or 0): the tallest column near the
// sign's middle, within `tolerance` of the window's tallest, and the
// columns left of it that are not below the mean.
std::int16_t FlatFromStem(const AnalysisPage& runs, CShortRect& box, const SignPlace& at, int x1, int right, int cut,
                          int tolerance, std::span<std::int16_t> p) {
    const int h = at.h, yt = at.y;
    const BoxProfile around = TakeColumnProfile(runs, x1, yt - h / 4, right, yt + h / 4, p);
    int j = FindProfileValueForward(p.first(static_cast<std::size_t>(around.count)), around.max, tolerance);
    while (j >= 0 && Entry(p, j) >= around.mean) --j;
    // The tallest column may be the bowl's far side (a flat turned and
    // turned level again loses a little of its stem): in a narrow window
    // (the key walk measuring a flat again) the mean rises above the
    // hollow's columns, which hold the bowl's walls, more than the staff
    // lines of a gap between two signs. The walk goes on over such a
    // hollow to the stem beyond it.
    int over = j;
    while (over >= 0 && j - over <= h / 16 && Entry(p, over) > around.min + 1 && Entry(p, over) < around.mean) --over;
    if (over >= 0 && over < j && Entry(p, over) >= around.mean) {
        j = over;
        while (j >= 0 && Entry(p, j) >= around.mean) --j;
    }
    const int left = x1 + j + 1;
    right = left + h / 2 + h / 8;
    if (cut > 0 && cut < right) right = cut;

    // The bowl: from the stem rightwards while the columns stay dark.
    const BoxProfile bowl = TakeColumnProfile(runs, left, yt - h / 8, right, yt + h / 8, p);
    if (!ProfileVaries(bowl)) return 0;
    const int level = (bowl.min + 2 * bowl.mean) / 3;
    int i = h / 8;
    // A wide bowl's thin wall may stand at the level where the walk starts,
    // its far side darker just after.
    if (i + 1 < right - left && Entry(p, i) == level && Entry(p, i + 1) > level) ++i;
    while (i < right - left && Entry(p, i) > level) ++i;
    if (i == h / 8) return 0;
    if (i < h / 16 || i > h / 8 + h / 4) return 0;
    right = left + i;

    if (TakeColumnProfile(runs, left, yt - h / 4, right, yt + h / 4, p).max <= h / 4) return 0;
    if (at.y4 - (yt + h / 4) >= h / 4 && !NothingTallIn(runs, left, yt + h / 4, (left + right) / 2, at.y4, p)) return 0;
    if ((yt - h / 2) - at.y0 >= h / 4 && !NothingTallIn(runs, left, at.y0, (left + right) / 2, yt - h / 2, p)) return 0;
    return FlatShapeScore(runs, ShortPoint{static_cast<std::int16_t>(left), static_cast<std::int16_t>(yt - h / 4)},
                          ShortPoint{static_cast<std::int16_t>(right), static_cast<std::int16_t>(yt + h / 4)}, box, yt,
                          h, p);
}

}  // namespace

std::int16_t KeyFlatScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step, std::span<std::int16_t> p) {
    const SignPlace at = PlaceSign(box, step);
    box.left = static_cast<std::int16_t>(box.left - SnapDistance());
    int x1 = box.left;
    const int h = at.h;

    // A stroke across the stave ends the window: a barline after the sign.
    // One in the window's first columns (the barline a key change follows,
    // which the box moved left reaches), too close to its left for a flat to
    // stand before it, stands before the sign: the window starts after it.
    int right = box.right;
    int cut = 0;
    BoxProfile over = TakeColumnProfile(runs, x1, at.y0, box.right, at.y4, p);
    if (over.max > h - 3) {
        int tall = FindProfileValueForward(p.first(static_cast<std::size_t>(over.count)), over.max, 4);
        if (tall <= std::max(2, h / 8)) {
            while (tall < over.count && Entry(p, tall) > h - 3 - 4) ++tall;
            x1 += tall;
            over = x1 < box.right ? TakeColumnProfile(runs, x1, at.y0, box.right, at.y4, p) : BoxProfile{};
            tall = over.max > h - 3
                       ? FindProfileValueForward(p.first(static_cast<std::size_t>(over.count)), over.max, 4)
                       : -1;
        }
        if (tall >= 0) {
            cut = x1 + tall - 2;
            if (cut > 0) right = cut;
        }
    }

    const std::int16_t score = FlatFromStem(runs, box, at, x1, right, cut, h / 8, p);
    if (score != 0 || x1 >= right) return score;
    // The window of a key change inside a measure reaches the note after the
    // key, whose stem, taller than the flat's, is taken for the flat's; on a
    // copy turned level again the flat's own stem, a little shorter, falls
    // out of the tolerance, and the barline before the key, stepped by the
    // turns, leaves its last column over part of the stave in the window's
    // first. The flat is looked for once more after such a stroke, from the
    // first stroke within a quarter of the staff of the tallest.
    TakeColumnProfile(runs, x1, at.y0, right, at.y4, p);
    const int span = right - x1;
    int lead = 0;
    while (lead < 3 && lead < span && Entry(p, lead) <= h / 3) ++lead;
    if (lead == 3 || lead == span) lead = 0;
    while (lead < span && Entry(p, lead) > h / 3) ++lead;
    return FlatFromStem(runs, box, at, x1 + lead, right, cut, h / 4, p);
}

}  // namespace lyr
