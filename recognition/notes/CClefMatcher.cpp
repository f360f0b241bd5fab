// The C-clef matcher: the thick bar at the glyph's left, the thin one beside
// it, and the two curls at its right that open toward the bars.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/analysis/PageHeader.h"
#include "recognition/notes/ClefMatchers.h"
#include "recognition/notes/ClefShapes.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

struct CGlyph {
    int gl = 0, gr = 0, w = 0, h = 0;
    int originY = 0;  // page row of row 0 of the widened box
    std::span<const std::int16_t> marks;
    bool Marked(int row) const { return ProfileAt(marks, row) != 0; }
};

// Glyph top (step -1) or bottom (step 1), walking out from the middle row.
int GlyphEdge(std::span<const std::int16_t> counts, const CGlyph& g, int rows, int middle, int staffEdge, int step) {
    int lastUnmarked = middle;
    int stop = step < 0 ? 0 : rows - 1;
    for (int r = middle + step; r >= 0 && r < rows; r += step) {
        if (ProfileAt(counts, r) == 0) {
            stop = r;
            break;
        }
        if (!g.Marked(r)) {
            lastUnmarked = r;
            continue;
        }
        const bool outside = step < 0 ? r < staffEdge : r > staffEdge;
        if (outside && std::abs(lastUnmarked - r) > (g.h + 4) / 8) return lastUnmarked;
    }
    int edge = std::abs(stop - lastUnmarked) > 1 ? lastUnmarked : stop;
    if (ProfileAt(counts, edge) == 0) edge -= step;
    return edge;
}

// Rules 5 and 6 (upper half) or 7 and 8 (lower half): how the curl's two
// edges close in on the bars away from its start.
void Curl(const AnalysisPage& runs, const CGlyph& g, int first, int end, int gh, double& inner, double& outer) {
    const int gl = g.gl, gr = g.gr, w = g.w;
    const int wide = (w + 8) / 16;
    const int middleCol = (gl + 1 + gr) / 2;
    const int c0 = first + (end - first) / 2;
    int c = -1, s = 0, e = 0;
    for (int o = 0; c < 0 && c0 - o >= first; ++o) {
        const int tries[2] = {c0 - o, c0 + o};
        for (int t = 0; t < 2 && c < 0; ++t) {
            const int r = tries[t];
            if (t == 1 && (o == 0 || r >= end || g.Marked(c0 - o))) continue;
            const int y = g.originY + r;
            PixelRun run = RowRunAt(runs, gr + 2, y);
            if (!run.white && run.Length() < wide) {
                run = RowRunAt(runs, run.start - 1, y);
                run = RowRunAt(runs, run.start - 1, y);
            } else if (run.white) {
                run = RowRunAt(runs, run.start - 1, y);
            }
            if (!run.white && run.start > middleCol && run.end < gr + w / 4 && run.Length() >= wide) {
                c = r;
                s = run.start;
                e = run.end;
            }
        }
    }
    if (c < 0 || gh < 2) return;
    int leftFor = 0, leftAgainst = 0, rightFor = 0, rightAgainst = 0, gaps = 0, centreGaps = 0;
    int reached[2] = {-1, -1};
    for (int pass = 0; pass < 2; ++pass) {
        const int step = pass == 0 ? -1 : 1;
        int ps = s, pe = e;
        for (int r = c + step; r >= first && r < end; r += step) {
            if (g.Marked(r)) continue;
            const int y = g.originY + r;
            PixelRun run = RowRunAt(runs, (ps + pe + 1) / 2, y);
            if (run.white) {
                ++centreGaps;
                ++gaps;
                run = RowRunAt(runs, run.start - 1, y);
                if (run.white || run.start < gr - w / 3) break;
            }
            const PixelRun white = RowRunAt(runs, run.start - 1, y);
            if (white.white) {
                const PixelRun beyond = RowRunAt(runs, white.start - 1, y);
                if ((white.Length() < (w + 4) / 8 && !beyond.white && beyond.Length() > 2) ||
                    (white.Length() >= (w + 4) / 8 && white.start < gl + w / 4)) {
                    ++gaps;
                }
            }
            const int ns = std::max(run.start, gr - w / 3), ne = std::min(run.end, gr + 2);
            leftFor += ns < ps;
            leftAgainst += ns > ps;
            rightFor += ne < pe;
            rightAgainst += ne > pe;
            ps = ns;
            pe = ne;
            reached[pass] = r;
        }
    }
    if (leftFor > leftAgainst && rightFor > rightAgainst && reached[0] >= 0 && reached[1] >= 0) {
        const int bonus = (reached[1] - reached[0] + 3) / 6;
        leftFor += bonus;
        rightFor += bonus;
    }
    inner = (leftFor - (gaps - 1) - leftAgainst) / (0.5 * gh);
    outer = (rightFor - (centreGaps - 1) - rightAgainst) / (0.5 * gh);
}

// The black run of column x through row y, followed where a leaning bar
// steps a column over (at most `steps` times each way): past its lower end
// into the next column on one side and past its upper end into the next on
// the other, while that column's run holds the end's row, carries the bar on
// by at least `least` rows and is no wider than `thinWidth` just past the
// end. A curl's edge moves sideways too fast to be followed, a staff line
// beside a bar is too wide, and a run no longer than `thinWidth` (a line or
// a curl's edge crossing the column) is not followed at all.
PixelRun LeaningColumnRun(const AnalysisPage& runs, int x, int y, int least, int thinWidth, int steps) {
    PixelRun run = ColumnRunAt(runs, x, y);
    if (run.white || run.Length() <= thinWidth) return run;
    int lean = 0;  // the column step going down; going up steps the other way
    for (int pass = 0; pass < 2; ++pass) {
        const bool down = pass == 0;
        int column = x;
        for (int step = 0; step < steps; ++step) {
            int gained = 0, side = 0;
            PixelRun next;
            for (const int d : {-1, 1}) {
                if (lean != 0 && d != (down ? lean : -lean)) continue;
                const PixelRun over = ColumnRunAt(runs, column + d, down ? run.end - 1 : run.start);
                if (over.white) continue;
                const int gain = down ? over.end - run.end : run.start - over.start;
                if (gain < least || gain <= gained) continue;
                const PixelRun across = RowRunAt(runs, column + d, down ? run.end : run.start - 1);
                if (across.white || across.Length() > thinWidth) continue;
                gained = gain;
                side = d;
                next = over;
            }
            if (side == 0) break;
            if (lean == 0) lean = down ? side : -side;
            column += side;
            if (down) {
                run.end = next.end;
            } else {
                run.start = next.start;
            }
        }
    }
    return run;
}

}  // namespace

double MatchCClef(const AnalysisPage& runs, CShortRect& box, std::span<std::int16_t> scratch) {
    const int h = box.bottom - box.top;
    const int w = box.right - box.left;
    if (h <= 0 || w < h / 4 || w > 2 * h) return 0.0;
    const int wideTop = std::max(0, box.top - h / 3);
    const int wideBottom = std::min<int>(AnalysisPageHeader().height, box.bottom + h / 3);
    CShortRect wide{};
    wide.Set(box.left, wideTop, box.right, wideBottom);
    auto counts = ClefScratch(scratch, 0);
    auto marks = ClefScratch(scratch, 1);
    const int rows = ClefRowProfile(runs, wide, counts);
    MarkStaffLineRows(counts, rows, (7 * w + 4) / 8 + 1, true, marks);
    CGlyph g;
    g.gl = box.left;
    g.gr = box.right;
    g.w = w;
    g.h = h;
    g.originY = wideTop;
    g.marks = marks;
    const int staffTop = box.top - wideTop, staffBottom = box.bottom - wideTop;
    const int middle = rows / 2;
    const int gt = GlyphEdge(counts, g, rows, middle, staffTop, -1);
    const int gb = GlyphEdge(counts, g, rows, middle, staffBottom, 1);
    const int gh = gb - gt;
    std::array<FuzzyRule, 11> rules = kCClefRules;
    for (std::size_t i = 3; i < 10; ++i) rules[i].value = Unmeasured(rules[i]);
    if (gh <= 0 || static_cast<double>(gh) / h < 0.575) return 0.0;
    if (static_cast<double>(gh) / w >= 2.75 && w <= h / 2) return 0.0;
    rules[0].value = static_cast<double>(gt - staffTop) / h;
    rules[1].value = static_cast<double>(gh) / h;
    rules[2].value = static_cast<double>(gh) / w;

    // The thick bar: column runs through the glyph's middle row.
    const int midY = wideTop + (gt + gb) / 2;
    const int glyphTop = wideTop + gt, glyphBottom = wideTop + gb;
    const int columns = w / 3 + 1, early = (w + 3) / 6;
    int longest = 0, stretch = 0, widest = -1;
    const int tall = (3 * gh + 2) / 4;
    // A jazz-style clef draws two thin bars a little apart where others
    // draw one thick bar: a thin bar followed closely by another thin one
    // counts as the thick bar, as wide as the pair and as long as the longer.
    // Its bars lean a column or three over their height, so a bar is
    // followed into the columns it steps into.
    const int quarter = std::min(h, gh) / 4;
    const auto barLength = [&](int k) {
        const PixelRun run = LeaningColumnRun(runs, box.left + k, midY, (quarter + 2) / 4, (quarter + 1) / 2, 3);
        return run.white ? 0 : std::min(run.end, glyphBottom) - std::max(run.start, glyphTop);
    };
    // A bar's width is the fewer of its columns and its narrowest black run
    // across the rows about the middle: a thin bar the turns lean over a
    // column more than its width is still thin (a staff line crossing it
    // gives a long run, not a short one).
    const auto thin = [&](int first, int end) {
        int width = end - first;
        const int x = box.left + (first + end - 1) / 2;
        for (int y = midY - quarter / 2; y <= midY + quarter / 2; ++y) {
            const PixelRun run = RowRunAt(runs, x, y);
            if (!run.white) width = std::min(width, run.Length());
        }
        return (width - 1) * 4 < quarter;
    };
    int lastStart = -1, lastEnd = -1;
    for (int k = 0; k < columns && k < w; ++k) {
        const int length = barLength(k);
        if (k < early) longest = std::max(longest, length);
        if (length > tall) {
            if (stretch == 0 && k >= early) {
                if (lastEnd >= 0 && thin(lastStart, lastEnd) && 3 * (k - lastEnd) <= 2 * quarter) {
                    int end = k, second = 0;
                    for (; end < w; ++end) {
                        const int next = barLength(end);
                        if (next <= tall) break;
                        second = std::max(second, next);
                    }
                    if (thin(k, end)) {
                        widest = end - lastStart - 1;
                        longest = std::max(longest, second);
                    }
                }
                break;
            }
            if (stretch == 0) lastStart = k;
            ++stretch;
        } else if (stretch > 0) {
            widest = std::max(widest, stretch - 1);
            lastEnd = k;
            stretch = 0;
        }
    }
    rules[3].value = static_cast<double>(longest) / gh;
    if (std::min(h, gh) >= 4 && widest >= 0) rules[4].value = widest / (std::min(h, gh) / 4.0);

    const int split = gt + gh / 2;
    double values[4] = {rules[5].value, rules[6].value, rules[7].value, rules[8].value};
    Curl(runs, g, gt, split, gh, values[0], values[1]);
    Curl(runs, g, split, gb, gh, values[2], values[3]);
    for (int i = 0; i < 4; ++i) rules[static_cast<std::size_t>(5 + i)].value = values[i];

    CShortRect waist{};
    waist.Set(box.left + w / 3, glyphTop, box.right - w / 3, glyphBottom);
    if (waist.right > waist.left) {
        auto waistRows = ClefScratch(scratch, 2);
        const int n = ClefRowProfile(runs, waist, waistRows);
        long sum = 0;
        for (int r = 0; r < n; ++r) sum += waistRows[static_cast<std::size_t>(r)];
        if (n > 0) rules[9].value = static_cast<double>(sum) / n / (waist.right - waist.left);
    }
    const double score = FuzzyTrapezoidScore(rules.data(), static_cast<int>(rules.size()));
    box.Set(box.left, glyphTop, box.right, glyphBottom);
    return score;
}

}  // namespace lyr
