// The F-clef matcher: a heavy upper body over a thin tail, the two dots
// right of it, and the curve that widens inward on its right.

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/ClefMatchers.h"
#include "recognition/notes/ClefShapes.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/RunLookup.h"
#include "store/blocks/PageScale.h"

namespace lyr {
namespace {

struct BassGlyph {
    CShortRect box;  // the candidate box
    int w = 0, h = 0;
    int gt = 0, gb = 0;  // rows from the box's top
};

bool GlyphRow(std::span<const std::int16_t> p, int r, int h, int w) {
    auto inside = [&](int i) { return ProfileAt(p, i) >= 2 && ProfileAt(p, i) < w - 2; };
    if (r + 1 >= h || !inside(r) || !inside(r + 1)) return false;
    return r == 0 || inside(r - 1);
}

// Rows whose counts hold the lower contour's drift to the right and the
// rows where the tail closes the shape.
double LowerContourDrift(const AnalysisPage& runs, const BassGlyph& g, std::span<const std::int16_t> counts) {
    const int mid = (g.gt + g.gb) / 2;
    const int left = g.box.left;
    const int search = g.box.right - (g.w + 4) / 8 - 1;
    int count = 0;
    bool first = true;
    int lastLeft = 0, lastRight = 0;
    for (int r = g.gb - 4; r >= mid + 2; --r) {
        if (ProfileAt(counts, r) >= (5 * g.w + 3) / 6) continue;
        const int y = g.box.top + r;
        const PixelRun atLeft = RowRunAt(runs, left, y);
        const int lc = atLeft.white ? atLeft.end : left;
        int rc = search;
        const PixelRun atSearch = RowRunAt(runs, search, y);
        if (atSearch.white && atSearch.start > left) {
            rc = atSearch.start;
            const PixelRun before = RowRunAt(runs, atSearch.start - 1, y);
            if (!before.white && before.Length() == 1) rc = RowRunAt(runs, before.start - 1, y).start;
        }
        // A left contour a quarter of the width left of the tail's is the
        // end of the bowl hanging below the middle (the jazz-style clef at
        // 200 dpi), not the tail: the row is passed over.
        if (!first && lastLeft - lc > (g.w + 2) / 4) continue;
        if (!first) {
            count += (lc > lastLeft) - (lc < lastLeft) + (rc > lastRight) - (rc < lastRight);
        }
        first = false;
        lastLeft = lc;
        lastRight = rc;
        if (lc > left) {
            const PixelRun across = RowRunAt(runs, std::max(lc + 1, (lc + rc) / 2 - 2), y);
            const bool spans = !across.white && across.start <= lc && across.end >= rc;
            if ((spans && rc - lc >= g.w / 2) || (!spans && lc < search && rc < search)) count -= 2;
        }
    }
    const int divisor = g.gb - mid - 5;
    if (divisor < 1) return -0.85;
    return std::min(1.0, static_cast<double>(count) / divisor);
}

struct Dots {
    double value = 0.0;
    int stripCount = 0;
    int stripLeft = 0;
    int right = 0;  // the box's right edge grown by the dots
};

// A dot-sized blob seeded in columns [left, left + width) of staff-space
// band k of the box: a quarter of its height, three rows off either end.
// Rows `minSize` dark columns across seed it; it is minSize to maxSize each way.
bool DotInBand(const AnalysisPage& runs, const BassGlyph& g, std::span<std::int16_t> scratch, int k, int left,
               int width, int maxSize, CShortRect& dot, int minSize = 3) {
    const int q = (g.h + 2) / 4;
    const int top = g.box.top + k * q + 3;
    const int bottom = g.box.top + k * q + q - 3;
    if (bottom <= top || width <= 0) return false;
    CShortRect zone{};
    zone.Set(left, top, left + width, bottom);
    return FindCompactBlob(runs, zone, ClefScratch(scratch, 2), ClefScratch(scratch, 3), minSize, maxSize, 0, dot) != 0;
}

// The dots found in the bands: how many, the bands of the first two and the
// first one's top row.
struct BandDots {
    int found = 0;
    int firstBand = -1, secondBand = -1;
    int firstTop = 0;
    void Add(int band, const CShortRect& dot) {
        if (found == 0) {
            firstBand = band;
            firstTop = dot.top;
        } else if (found == 1) {
            secondBand = band;
        }
        ++found;
    }
    double Value(const BassGlyph& g) const {
        int penalties = 0;
        if (found > 1 && secondBand != firstBand + 1) ++penalties;
        if (firstTop > g.box.top + g.gt + (g.gb - g.gt) / 3) ++penalties;
        return std::min(2.0, found - 0.55 * penalties);
    }
};

Dots FindDots(const AnalysisPage& runs, const BassGlyph& g, std::span<std::int16_t> scratch) {
    Dots dots;
    dots.right = g.box.right;
    const int q = (g.h + 2) / 4;
    BandDots right;
    for (int k = 0; k < 4; ++k) {
        const int lefts[3] = {g.box.right - 2, g.box.right + 1, g.box.right + 1};
        const int widths[3] = {q / 2, q / 2, q};
        for (int t = 0; t < 3; ++t) {
            CShortRect dot{};
            if (!DotInBand(runs, g, scratch, k, lefts[t], widths[t], widths[t], dot)) continue;
            if (t == 2 && dot.right > lefts[t] + q + q / 16) continue;
            right.Add(k, dot);
            dots.right = std::max<int>(dots.right, dot.right);
            break;
        }
    }
    if (right.found > 0) {
        dots.value = right.Value(g);
        return dots;
    }
    // A piece that holds the body and its dots: the two dots are looked for
    // in the right half of the strip the row count below reads, right of the
    // body's curve, one in each of two neighbouring bands. A turned copy
    // notches a small dot to three columns over two rows, so rows two dark
    // columns across seed the search. Found, they are the strip's two dots:
    // the body is measured left of the strip.
    const int stripLeft = g.box.right - 2 - q;
    BandDots inside;
    for (int k = 0; k < 4; ++k) {
        CShortRect dot{};
        if (DotInBand(runs, g, scratch, k, g.box.right - 2 - q / 2, q / 2, q / 2, dot, 2)) inside.Add(k, dot);
    }
    if (inside.found == 2 && inside.secondBand == inside.firstBand + 1) {
        dots.stripCount = 2;
        dots.stripLeft = stripLeft;
        dots.value = inside.Value(g);
        return dots;
    }
    dots.stripCount = BassClefStripDots(runs, g.box, scratch, dots.stripLeft);
    dots.value = 0.5 * dots.stripCount;
    return dots;
}

double RightSideCurvature(const AnalysisPage& runs, const BassGlyph& g, const Dots& dots) {
    const int gl = g.box.left, gr = g.box.right;
    const int grInk = dots.stripCount > 0 ? dots.stripLeft : gr;
    const int m = (gl + 1 + grInk) / 2;
    const int gh = g.gb - g.gt;
    if (gh <= 0) return Unmeasured(kBassClefRules[9]);
    double count = 0.0;
    bool haveLast = false;
    int last = 0;
    for (int r = 0; r < gh; ++r) {
        const int y = g.box.top + g.gt + r;
        const bool upper = r <= (gh / 2 + 1) / 2;
        int x = upper ? m + 4 : m - 2;
        long total = 0, moment = 0;
        for (int guard = 0; guard < 64; ++guard) {
            const PixelRun run = RowRunAt(runs, x, y);
            if ((run.start <= m && run.end >= gr) || run.Length() <= 0) {
                if (run.white && run.start <= gl && run.end >= gr) count -= 1.5;
                break;
            }
            if (!run.white) {
                const int s = std::max(run.start, m), e = std::min(run.end, grInk);
                if (e > s) {
                    total += e - s;
                    moment += static_cast<long>(e - s) * ((s + e - 2 * m) / 2);
                }
            }
            if (run.end >= grInk) break;
            x = run.end;
        }
        if (total <= 0) continue;
        const int centre = static_cast<int>((moment + total / 2) / total);
        if (haveLast && centre != last) count += (centre > last) == upper ? 1 : -1;
        haveLast = true;
        last = centre;
    }
    return count / gh;
}

double InnerCurveWidening(const AnalysisPage& runs, const BassGlyph& g) {
    const int gl = g.box.left, gr = g.box.right, gw = gr - gl, w = g.w;
    const int gt = g.box.top + g.gt;
    const int gh = g.gb - g.gt;
    if (gh < 4) return -1.0;
    int c = 0, e = 0, gapEnd = 0, endRow = -1;
    for (int y = gt + 1; y < gt + gh / 2 - 1 && endRow < 0; ++y) {
        int k = 0, lc = gl, x = gl + 1;
        bool candidate = false;
        for (int tries = 0; tries < 5; ++tries) {
            const PixelRun run = RowRunAt(runs, x, y);
            if (run.end >= gr || run.Length() <= 0) break;
            if (k == 0 && !run.white && run.start > gl - (gw + 4) / 8) {
                lc = run.start;
                k = 1;
            } else if (k == 2 && run.white) {
                const int centre = (run.start + run.end) / 2;
                const bool openAbove =
                    y > gt + 4 && RowRunAt(runs, centre, y - 1).white && RowRunAt(runs, centre, y - 2).white;
                if (centre > lc + (gw + 2) / 4 && centre <= gr - gw / 3 && run.Length() > (w + 8) / 16 && !openAbove) {
                    candidate = true;
                    c = centre;
                    gapEnd = run.end;
                } else {
                    k = 0;
                }
            } else if (k == 3 && candidate) {
                if (run.end > gl + static_cast<int>(0.6 * gw - 1.5)) {
                    e = run.end;
                    const PixelRun next = RowRunAt(runs, c, y + 1);
                    if (next.white && next.start >= gl && next.end <= gr) endRow = y;
                    break;
                }
                candidate = false;
                k = 1;
            }
            ++k;
            x = run.end;
        }
    }
    int plus = 0, minus = 0;
    if (endRow >= 0 && endRow <= gt + (gh + 2) / 4) {
        const int last = std::min(endRow + (gh + 3) / 5, gt + gh / 2 - 1);
        for (int y = endRow + 1; y <= last; ++y) {
            const PixelRun gap = RowRunAt(runs, c, y);
            if (!gap.white) break;
            if (gap.end > gapEnd) ++plus;
            if (gap.end < gapEnd) ++minus;
            gapEnd = gap.end;
            const PixelRun curve = RowRunAt(runs, gap.end, y);
            int end = curve.end;
            if (end > gr) {
                end = gr;
            } else if (end > e) {
                ++plus;
            }
            e = end;
            c = (gap.start + gap.end) / 2;
        }
    }
    if (plus < gh / 20) return -1.0;
    return static_cast<double>(plus - minus) / ((gh + 3) / 5);
}

}  // namespace

int BassClefStripDots(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> scratch,
                      int& stripLeft) {
    BassGlyph g;
    g.box = box;
    g.h = box.bottom - box.top;
    const int width = (g.h + 2) / 4;
    CShortRect strip{};
    strip.Set(g.box.right - 2 - width, g.box.top, g.box.right - 2, g.box.bottom);
    stripLeft = strip.left;
    auto rows = ClefScratch(scratch, 2);
    const int n = ClefRowProfile(runs, strip, rows);
    StaveSample lines{};
    lines.m_nX = (strip.left + strip.right) / 2;
    CurrentStaveLinesAtX(lines);
    const int thickness = std::max(1, EmfPageScale().snapDistance / 2 + 1);
    for (int r = 0; r < n; ++r) {
        if (rows[static_cast<std::size_t>(r)] < width) continue;
        for (int y : lines.m_aY) {
            if (std::abs(g.box.top + r - y) <= thickness) rows[static_cast<std::size_t>(r)] = 0;
        }
    }
    const int limit = std::max(RoundedMean(rows, 0, n), width / 2);
    const int band = std::max(1, (g.h + 2) / 4);
    bool banded[8] = {};
    for (int r = 0; r < n;) {
        if (rows[static_cast<std::size_t>(r)] < limit || limit <= 0) {
            ++r;
            continue;
        }
        int end = r;
        while (end < n && rows[static_cast<std::size_t>(end)] >= limit) ++end;
        if (end - r >= 3 && end - r <= g.h / 6) banded[std::min(7, ((r + end) / 2) / band)] = true;
        r = end;
    }
    int bands = 0;
    for (bool b : banded) bands += b;
    return bands > 2 ? 4 - bands : bands;
}

double MatchBassClef(const AnalysisPage& runs, CShortRect& box, std::span<std::int16_t> scratch, int mode) {
    BassGlyph g;
    g.box = box;
    g.w = box.right - box.left;
    g.h = box.bottom - box.top;
    const int w = g.w, h = g.h;
    if (h <= 0 || w < h / 4 || w > 2 * h) return 0.0;
    auto counts = ClefScratch(scratch, 0);
    auto raw = ClefScratch(scratch, 1);
    const int rows = ClefRowProfile(runs, box, counts);
    std::copy_n(counts.begin(), rows, raw.begin());

    int top = h / 2;
    for (int r = 0; r < h / 2; ++r) {
        if (GlyphRow(counts, r, h, w)) {
            top = r;
            break;
        }
    }
    for (int r = top + 2; r < h && ProfileAt(counts, r) < 2; ++r) top = r + 1;
    if (top > (3 * h + 4) / 8) top = 0;

    const int from = mode == kClefStaffStartMode ? h - h / 8 - 2 : h - h / 4 - 2;
    int bottom = h / 2;
    for (int r = from; r >= h / 2 + 1; --r) {
        if (GlyphRow(counts, r, h, w)) {
            bottom = r == from ? h - h / 8 + 1 : r;
            break;
        }
    }
    for (int r = bottom - 3; r >= h / 2; --r) {
        if (ProfileAt(counts, r + 1) < 2) bottom = r - 1;
    }
    g.gt = top;
    g.gb = bottom;
    const int gh = bottom - top;
    if (gh < h / 4) return 0.0;

    // Staff lines out of the profile.
    const ClefSpaces spaces = ClefSpaceInteriors(box);
    auto cap = [&](int from, int to, int limitRow) {
        const std::int16_t limit = static_cast<std::int16_t>(ProfileAt(counts, limitRow));
        for (int r = std::max(from, 0); r < std::min(to, rows); ++r) {
            counts[static_cast<std::size_t>(r)] = std::min(counts[static_cast<std::size_t>(r)], limit);
        }
    };
    cap(0, spaces.top[0], spaces.top[0]);
    for (int k = 0; k < 3; ++k) cap(spaces.bottom[k] + 1, spaces.top[k + 1], spaces.top[k + 1]);
    cap(spaces.bottom[3] + 1, rows, spaces.bottom[3]);

    const int mid = (top + bottom) / 2;
    const int q = (gh + 2) / 4;
    std::array<FuzzyRule, 12> rules = kBassClefRules;
    rules[0].value = static_cast<double>(top) / h;
    rules[1].value = static_cast<double>(gh) / h;
    rules[2].value = w < 1 ? -0.2 : static_cast<double>(gh) / w;
    const int lower = RoundedMean(counts, mid, bottom);
    rules[3].value = lower == 0 ? 6.0 : static_cast<double>(RoundedMean(counts, top, mid)) / lower;
    rules[4].value = static_cast<double>(RoundedMean(counts, top, top + q + 1)) / w;
    rules[5].value = static_cast<double>(RoundedMean(counts, bottom - q, bottom)) / w;
    const int below = RoundedMean(counts, mid, mid + q + 1);
    rules[6].value = below == 0 ? 0.8 : static_cast<double>(RoundedMean(counts, mid - q, mid + 1)) / below;
    rules[7].value = LowerContourDrift(runs, g, raw);
    const Dots dots = FindDots(runs, g, scratch);
    if (dots.stripCount == 2 && dots.stripLeft > g.box.left + w / 2) {
        // Two dots found inside the box (a piece that holds them, where
        // the profile showed no dip between the body and the dots): the
        // body's aspect and its tail are measured left of the dots' strip,
        // as its right-side curvature is.
        BassGlyph body = g;
        body.box.right = static_cast<std::int16_t>(dots.stripLeft);
        body.w = dots.stripLeft - g.box.left;
        rules[2].value = static_cast<double>(gh) / body.w;
        rules[7].value = LowerContourDrift(runs, body, raw);
    }
    rules[8].value = dots.value;
    rules[9].value = RightSideCurvature(runs, g, dots);
    rules[10].value = InnerCurveWidening(runs, g);
    const double score = FuzzyTrapezoidScore(rules.data(), static_cast<int>(rules.size()));
    box.Set(box.left, box.top + top, dots.right, box.top + bottom);
    return score;
}

}  // namespace lyr
