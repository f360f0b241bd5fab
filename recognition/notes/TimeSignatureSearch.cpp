// Common time, cut time and digit pairs right of a start box.

#include "recognition/notes/TimeSignatureSearch.h"

#include <algorithm>
#include <vector>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeDigitBoxes.h"

namespace lyr {
namespace {

CShortRect Box(int left, int top, int right, int bottom) {
    CShortRect box{};
    box.Set(left, top, right, bottom);
    return box;
}

// Rows of a band `half` rows either side of y over [left - widen, right + widen).
SignatureProfile Band(const AnalysisPage& runs, int left, int right, int y, int half, int widen,
                      std::span<std::int16_t> buffer) {
    return RowProfileOf(runs, Box(left - widen, y - half, right + widen, y + half + 1), buffer);
}

// Follows a stretch from index i while the counts exceed (`atLeast`: reach)
// a threshold that rises to c - c/4; answers one past its end.
int FollowStretch(const SignatureProfile& p, int i, int& threshold, bool atLeast) {
    for (; i < p.Size(); ++i) {
        const int c = p.At(i);
        if (atLeast ? c < threshold : c <= threshold) break;
        threshold = std::max(threshold, c - c / 4);
    }
    return i;
}

struct DigitRun {
    int start = 0;
    int end = 0;
};

// The first run of columns above `threshold` from index `from`.
DigitRun RunAbove(const SignatureProfile& p, int from, int threshold) {
    DigitRun run{p.Size(), p.Size()};
    int i = std::max(from, 0);
    while (i < p.Size() && p.At(i) <= threshold) ++i;
    run.start = i;
    while (i < p.Size() && p.At(i) > threshold) ++i;
    run.end = i;
    return run;
}

bool HasEmptyRow(const SignatureProfile& p) { return p.Size() > 0 && p.min == 0; }

// Cut time's stroke runs through the C, which spans at least the two middle
// spaces, and on past it: the band its columns are measured over reaches an
// eighth of the staff above the second line and below the fourth, and a
// stroke stands through all of it but an eighth of the staff.
CShortRect CutStrokeBand(int left, int right, const StaffLines& l, int h) {
    const int grow = (h + 4) / 8;
    return Box(left, l.y[1] - grow, right, l.y[3] + grow);
}

bool StandsThroughBand(const SignatureProfile& p, const CShortRect& band, int h) {
    return p.max >= band.bottom - band.top - h / 8;
}

// Step 4: common time between x0 and x3 (absolute columns).
bool CommonTimeBands(const PageStaveTable& staves, const AnalysisPage& runs, int x0, int x3, const StaffLines& l, int h,
                     int u, std::span<std::int16_t> buffer) {
    const int e = (h + 8) / 16;
    const SignatureProfile top = Band(runs, x0, x3, (l.y[0] + l.y[1] + 1) / 2, e, u, buffer);
    if (!HasEmptyRow(top) || top.mean >= u) return false;
    const SignatureProfile bottom = Band(runs, x0, x3, (l.y[3] + l.y[4] + 1) / 2, e, u, buffer);
    if (!HasEmptyRow(bottom) || bottom.mean >= u) return false;
    const int upperY = (l.y[1] + l.y[2] + 1) / 2, lowerY = (l.y[2] + l.y[3] + 1) / 2;
    for (int y : {upperY, lowerY}) {
        const SignatureProfile inner = Band(runs, x0, x3, y, e, u, buffer);
        if (inner.min <= u || inner.mean <= u) return false;
    }
    if (ColumnProfileOf(runs, Box(x0 - u, upperY - e, x0 + 2 * u, upperY + e + 1), buffer).max <= e) return false;
    if (RowProfileOf(runs, Box(x0 - 2 * u, lowerY - e, x0 + 3 * u, lowerY + e + 1), buffer).max <= e) return false;
    const int first = CurrentLinesAtFirstSample(staves, 1), fourth = CurrentLinesAtFirstSample(staves, 3);
    if (HasEmptyRow(RowProfileOf(runs, Box(x3 - 2 * u, first, x3 + u, fourth), buffer))) return true;
    const SignatureProfile upper = Band(runs, x3 - 2 * u, x3 + u, upperY, e, 0, buffer);
    const int upperMax = upper.max, upperMean = upper.mean;
    const SignatureProfile lower = Band(runs, x3 - 2 * u, x3 + u, lowerY, e, 0, buffer);
    return upperMax > lower.max && upperMean > lower.mean;
}

// How far a stroke's two ends move left from the band's first row to its
// last: false unless every row holds a single run that never steps back to
// the right.
bool StrokeDrift(const AnalysisPage& runs, const CShortRect& band, int& leftDrift, int& rightDrift) {
    int firstLeft = 0, firstRight = 0, left = 0, right = 0;
    for (int y = band.top; y < band.bottom; ++y) {
        int x = band.left, count = 0, rowLeft = 0, rowRight = 0;
        while (x < band.right) {
            const PixelRun run = RowRunAt(runs, x, y);
            if (!run.white) {
                ++count;
                rowLeft = std::max(run.start, static_cast<int>(band.left));
                rowRight = std::min(run.end, static_cast<int>(band.right));
            }
            x = std::max(run.end, x + 1);
        }
        if (count != 1) return false;
        if (y == band.top) {
            firstLeft = rowLeft;
            firstRight = rowRight;
        } else if (rowLeft > left || rowRight > right) {
            return false;
        }
        left = rowLeft;
        right = rowRight;
    }
    leftDrift = firstLeft - left;
    rightDrift = firstRight - right;
    return true;
}

// The ink of a band that one slanted stroke leaves, falling to the left as
// a 9's tail or a 7's stroke does: a single run on every row, both its ends
// further left on the band's last row than on its first by more than half
// a unit, never stepping back to the right. The jazz-style 9's tail crosses
// the space below its loop three to five columns wide, as thin as a stem,
// but a stem stands upright.
bool SlantedStroke(const AnalysisPage& runs, const CShortRect& band, int u) {
    int leftDrift = 0, rightDrift = 0;
    const int drift = u / 2 + 1;
    return StrokeDrift(runs, band, leftDrift, rightDrift) && leftDrift >= drift && rightDrift >= drift;
}

// What the ink in the spaces allows of a digit candidate.
enum class DigitBands {
    kNone,
    kAny,
    // The space above the middle line holds a stroke no wider than a stem:
    // a digit pair only when the number above reads 7.
    kSevenAbove,
};

// Steps 2 and 3 of the digit search: the candidate around c is accepted
// when the bands outside the staff are clear and every space holds ink.
DigitBands DigitBandsHoldInk(const AnalysisPage& runs, const CShortRect& cand, const StaffLines& l, int h, int u,
                             std::span<std::int16_t> buffer) {
    const int half = (h + 8) / 16, out = (h + 4) / 8;
    if (!HasEmptyRow(Band(runs, cand.left, cand.right, l.y[0] - out, half, u, buffer))) return DigitBands::kNone;
    if (!HasEmptyRow(Band(runs, cand.left, cand.right, l.y[4] + out, half, u, buffer))) return DigitBands::kNone;
    DigitBands result = DigitBands::kAny;
    const int low = u / 2 - (u + 4) / 8;
    bool slanted = false;
    for (int space = 0; space < 4; ++space) {
        const int mid = (l.y[space] + l.y[space + 1] + 1) / 2;
        const int plus = space % 2 == 0 ? 1 : 0;
        bool stemWide = false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int y = mid + attempt * (space % 2 == 0 ? 1 : -1);
            const SignatureProfile p = Band(runs, cand.left, cand.right, y, half, u, buffer);
            const bool first = p.min + plus > low || p.mean > 2 * u;
            // A 7's slanted stroke crosses its space as one even stroke, no
            // row of it wider than the others (abcm2ps's on a small staff,
            // u + 1 columns on every row): ink wider than u on every row is
            // enough.
            const bool rest = p.mean > u - (u + 4) / 8 && (p.max > low + u || p.min > u);
            if (first && rest) break;
            // One space of the four may hold no more than a thin slanted
            // stroke, or a stroke u wide on every row: the jazz-style 7's
            // stands nearly upright through the space above the middle line,
            // u to u + 1 columns wide, where a stem is thinner. Drawn by
            // hand, the stroke may lose a column on a row or two: u wide on
            // the mean, a column short at its narrowest.
            const int lessColumn = (u + 4) / 8;
            const bool unitWide = p.mean > u - lessColumn && p.min >= u - lessColumn;
            if (!slanted && p.min > low &&
                (unitWide || SlantedStroke(runs, Box(cand.left - u, y - half, cand.right + u, y + half + 1), u))) {
                slanted = true;
                break;
            }
            // At 200 dpi the unit is three columns and that 7's stroke two
            // or three, a stem's width, a row of it one where the middle
            // line below has faded. Leaning left by a column, where a stem
            // stands upright, such a stroke above the middle line is let
            // through for the digits to tell, kept only where a 7 is read.
            // A 9's tail there is wider on its lower rows than a stem.
            int leftDrift = 0, rightDrift = 0;
            if (!slanted && space == 1 && lessColumn == 0 && p.min > 0 && p.mean >= u - 1 && p.max <= u &&
                StrokeDrift(runs, Box(cand.left - u, y - half, cand.right + u, y + half + 1), leftDrift, rightDrift) &&
                std::max(leftDrift, rightDrift) >= 1)
                stemWide = true;
            // A row off, as a page turned level again leaves the lines, the
            // band may miss the digit's thin stroke across the space: the
            // row beside it is looked at once more, and only where neither
            // row holds more does the stem-wide stroke stand for a 7's.
            if (attempt == 1) {
                if (!stemWide) return DigitBands::kNone;
                slanted = true;
                result = DigitBands::kSevenAbove;
            }
        }
    }
    return result;
}

// A 1 above the middle line whose column run, measured over the whole
// staff, takes in the left side of the digit below it and comes out as wide
// as a digit: over the upper half alone the run is a narrow stem reaching
// from the top line to the middle one, and the columns right of it in the
// run hold no more above the middle than the lines.
bool OneStandsAloneAbove(const AnalysisPage& runs, int left, int right, int lo, int hi, const StaffLines& l, int h,
                         std::span<std::int16_t> buffer) {
    const SignatureProfile upper = ColumnProfileOf(runs, Box(left, l.y[0], right, l.y[2]), buffer);
    const int tall = (4 * (l.y[2] - l.y[0]) + 2) / 5;
    const int stem = ProfileMax(upper, lo, hi - 1);
    if (upper.At(stem) < tall) return false;
    int stemEnd = stem;
    while (stemEnd < hi && upper.At(stemEnd) >= tall) ++stemEnd;
    int stemStart = stem;
    while (stemStart > lo && upper.At(stemStart - 1) >= tall) --stemStart;
    if (stemEnd - stemStart >= h / 4 || stemEnd == hi) return false;
    const int lines = ProfileMinValue(upper, 0, upper.Size() - 1);
    return ProfileMaxValue(upper, stemEnd, hi - 1) < (lines + tall) / 2;
}

// The right end of a time signature's search after `start`: two staff
// heights on, short of the page's edge.
int SearchRight(const CShortRect& start, int h, int u) {
    return std::min(start.right + 2 * h, SignaturePageWidth() - u);
}

// Step 5: the digit pairs.
int DigitSearch(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& start, const StaffLines& l, int h,
                int u, int right, std::span<std::int16_t> buffer) {
    const int left = start.right + 2 * u;
    if (right <= left) return 0;
    const SignatureProfile upper = ColumnProfileOf(runs, Box(left, l.y[0], right, l.y[2]), ProfileQuarter(buffer, 0));
    const SignatureProfile lower = ColumnProfileOf(runs, Box(left, l.y[2], right, l.y[4]), ProfileQuarter(buffer, 1));
    DigitRun a = RunAbove(upper, 0, h / 4), b = RunAbove(lower, 0, h / 4);
    const int width = right - left;
    while (a.start < width && b.start < width) {
        if (a.end >= width || b.end >= width) return 0;
        if (std::abs(a.start - b.start) < h / 4) {
            const int c = left + (a.start + b.start) / 2;
            const int from = std::max(c - h / 4, left);
            // The digit is measured over [from, c + h/2); the profile runs
            // on by h/2 for the second digit of a number such as 12.
            const int size = c + h / 2 - from;
            const SignatureProfile cols =
                ColumnProfileOf(runs, Box(from, l.y[0], c + h, l.y[4]), ProfileQuarter(buffer, 2));
            const int least = ProfileMinValue(cols, 0, size - 1);
            const int threshold = std::max(least + least / 2, (ProfileMean(cols, 0, size - 1) + least) / 2);
            int lo = c - from, hi = c - from;
            while (lo > 0 && cols.At(lo - 1) > threshold) --lo;
            while (hi < size && cols.At(hi) > threshold) ++hi;
            int end = hi;
            const bool narrow = hi - lo < h / 4;
            if (narrow || OneStandsAloneAbove(runs, from, c + h, lo, hi, l, h, ProfileQuarter(buffer, 3))) {
                // A 1 and the digit after it: the second part starts close
                // by and is no wider than a digit of this staff.
                // Under a 12 the 8 fills the gap between its 1 and its 2
                // nearly to the threshold: a column or two rising just above
                // it there is the gap's unevenness, no part of its own.
                int next = hi, nextEnd = hi;
                do {
                    next = nextEnd;
                    while (next < cols.Size() && cols.At(next) <= threshold) ++next;
                    nextEnd = next;
                    while (nextEnd < cols.Size() && cols.At(nextEnd) > threshold) ++nextEnd;
                } while (nextEnd - next < (u + 1) / 2 && nextEnd < cols.Size());
                const bool second =
                    next < hi + 3 * u && nextEnd - next >= h / 8 && nextEnd < hi + std::max(5 * u, h / 2);
                // Where the 1 was told by its stem above the middle, a run
                // with no second part close by is the one digit it was.
                end = second ? nextEnd : narrow ? hi + 3 * u : hi;
            }
            CShortRect cand = Box(from + lo, l.y[0], from + end, l.y[4]);
            const int w = cand.right - cand.left;
            const DigitBands bands =
                w >= h / 8 ? DigitBandsHoldInk(runs, cand, l, h, u, ProfileQuarter(buffer, 2)) : DigitBands::kNone;
            if (bands != DigitBands::kNone) {
                CShortRect inner = cand;
                inner.left = static_cast<std::int16_t>(cand.left + (w + 4) / 8);
                inner.right = static_cast<std::int16_t>(cand.right - (w + 4) / 8);
                const int height = cand.bottom - cand.top;
                const bool solid = inner.right > inner.left &&
                                   ColumnProfileOf(runs, inner, ProfileQuarter(buffer, 2)).mean >= height - height / 16;
                int numerator = 0, denominator = 0;
                if (!solid && CheckNotBarline(staves, runs, cand, ProfileQuarter(buffer, 2)) &&
                    ReadTimeDigits(staves, runs, cand, numerator, denominator, ProfileQuarter(buffer, 3)) &&
                    (bands == DigitBands::kAny || numerator == 7)) {
                    start = cand;
                    return numerator * 256 + denominator;
                }
                // A candidate let through only for a 7 that reads none is
                // passed over like one whose spaces lack ink.
                if (bands == DigitBands::kAny) return 0;
            }
        }
        if (b.start < a.start) {
            b = RunAbove(lower, b.end + u, h / 4);
        } else {
            a = RunAbove(upper, a.end + u, h / 4);
        }
    }
    return 0;
}

}  // namespace

StaffLines CurrentLinesAt(const PageStaveTable& staves, int x) {
    StaveSample sample{};
    sample.m_nX = x;
    if (const PageStaveEntry* stave = CurrentStaveEntry(staves)) StaveLinesAtX(sample, *stave);
    StaffLines lines;
    for (int i = 0; i < 5; ++i) lines.y[i] = sample.m_aY[i];
    return lines;
}

int CurrentStaffHeight(const PageStaveTable& staves) {
    const PageStaveEntry* stave = CurrentStaveEntry(staves);
    return stave ? stave->m_aSamples[0].m_aY[4] - stave->m_aSamples[0].m_aY[0] : 0;
}

int CurrentLinesAtFirstSample(const PageStaveTable& staves, int line) {
    const PageStaveEntry* stave = CurrentStaveEntry(staves);
    return stave ? stave->m_aSamples[0].m_aY[line] : 0;
}

int RecognizeTimeSignature(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& start,
                           std::span<std::int16_t> buffer, int limit) {
    const int h = CurrentStaffHeight(staves), u = SignatureUnit();
    if (h <= 0) return 0;
    const StaffLines l = CurrentLinesAt(staves, start.left);
    const int left = start.right + 2 * u;
    int right = SearchRight(start, h, u);
    if (limit > 0) right = std::min(right, limit);
    if (right <= left) return 0;

    // 1, 2: the first strong column and its stretch.
    const SignatureProfile search = ColumnProfileOf(runs, Box(left, l.y[1], right, l.y[3]), ProfileQuarter(buffer, 0));
    int x0 = left;
    while (x0 < right && search.At(x0 - left) <= search.max - search.max / 4) ++x0;
    bool tryCommon = x0 < right && search.max > 0;
    if (tryCommon) {
        // The windows of the sign's first strokes stay short of the limit too.
        const int nl = std::max(left, x0 - h / 4), nr = limit > 0 ? std::min(x0 + h / 2, right) : x0 + h / 2;
        const StaffLines ln = CurrentLinesAt(staves, nl);
        const SignatureProfile narrow = ColumnProfileOf(runs, Box(nl, ln.y[1], nr, ln.y[3]), ProfileQuarter(buffer, 1));
        // The narrow window takes the lines at its own left edge; on a page
        // read turned as it is they may stand a row lower than at the start
        // box, where the search took them, and the search's first strong
        // column may fall just short of strong in the window: the stretch
        // starts at the window's first strong column from there on.
        while (x0 < nr - 1 && narrow.At(x0 - nl) <= narrow.max - narrow.max / 4) ++x0;
        int t = std::min(narrow.max - narrow.max / 4, 1 + narrow.At(x0 - nl));
        const int x1 = nl + FollowStretch(narrow, x0 - nl, t, false);

        // 3: an upright stroke (cut time).
        const CShortRect tall = CutStrokeBand(nl, nr, ln, h);
        const int tallH = tall.bottom - tall.top;
        const SignatureProfile tp = ColumnProfileOf(runs, tall, ProfileQuarter(buffer, 2));
        const int mt = tp.max;
        bool skipCommon = false;
        if (StandsThroughBand(tp, tall, h)) {
            const int peak = ProfileMax(tp, 0, tp.Size() - 1);
            int tl = mt / 2, tr = mt / 2;
            int s = peak;
            while (s > 0 && tp.At(s - 1) >= tl) {
                --s;
                tl = std::max(tl, tp.At(s) - tp.At(s) / 4);
            }
            const int e = FollowStretch(tp, peak, tr, true);
            const bool veryTall = mt >= tallH - h / 16;
            t = tr;
            if (nl + s - 1 > x1 && e - s + 1 < 2 * u) {
                int i = e + u / 2;
                while (i < tp.Size() && tp.At(i) < h / 4) ++i;
                int t2 = h / 4;
                const int s2 = i, e2 = FollowStretch(tp, i, t2, true);
                t = h / 4;
                if (e2 > s2) {
                    // Only the stroke crosses the outer spaces: rows no wider
                    // than a unit and a half, or than the stroke itself and
                    // half a unit (the jazz-style stroke is that wide).
                    const int bandLimit = std::max((u + 1) / 2 + u, e - s + (u + 1) / 2), half = (h + 8) / 16;
                    const SignatureProfile upperBand =
                        Band(runs, x0, nl + e2, (l.y[0] + l.y[1] + 1) / 2, half, 0, ProfileQuarter(buffer, 3));
                    const bool upperOk = upperBand.min < bandLimit && upperBand.mean < bandLimit;
                    const SignatureProfile lowerBand =
                        Band(runs, x0, nl + e2, (l.y[3] + l.y[4] + 1) / 2, half, 0, ProfileQuarter(buffer, 3));
                    const bool lowerOk = lowerBand.min < bandLimit && lowerBand.mean < bandLimit;
                    t = bandLimit;
                    const SignatureProfile gap = RowProfileOf(runs,
                                                              Box(nl + s2, CurrentLinesAtFirstSample(staves, 1),
                                                                  nl + e2, CurrentLinesAtFirstSample(staves, 3)),
                                                              ProfileQuarter(buffer, 3));
                    if (upperOk && lowerOk && HasEmptyRow(gap)) {
                        start = Box(x0, l.y[0], nl + e2, l.y[4]);
                        return kCutTime;
                    }
                }
            }
            skipCommon = veryTall;
        }
        // 4: common time, an open curve with its mouth to the right.
        if (!skipCommon) {
            int x2 = x1 + u / 2;
            while (x2 - nl < narrow.Size() && narrow.At(x2 - nl) <= t) {
                t = std::min(t, 2 * narrow.At(x2 - nl));
                ++x2;
            }
            int x3 = x2;
            while (x3 - nl < narrow.Size() && narrow.At(x3 - nl) > t) ++x3;
            if (x1 > x0 && x3 > x2 && x2 - x1 > 0 && x2 - x1 <= (h + 2) / 4 && x3 - x0 <= (h + 1) / 2 &&
                CommonTimeBands(staves, runs, x0, x3, l, h, u, ProfileQuarter(buffer, 3))) {
                start = Box(x0, l.y[0], x3, l.y[4]);
                return kCommonTime;
            }
        }
    }
    return DigitSearch(staves, runs, start, l, h, u, right, buffer);
}

int TimeSignatureBeforeBar(const PageStaveTable& staves, const AnalysisPage& runs, int barLeft, int from,
                           CShortRect& box, std::span<std::int16_t> buffer) {
    const int h = CurrentStaffHeight(staves), u = SignatureUnit();
    if (h <= 0 || barLeft - h <= 0) return 0;
    const StaffLines l = CurrentLinesAt(staves, barLeft);
    // The sign's columns hold more than the five lines; the gap before the
    // bar and the one before the sign hold the lines only. The readings
    // below reuse the buffer.
    const SignatureProfile p = ColumnProfileOf(runs, Box(barLeft - h, l.y[0], barLeft, l.y[4]), buffer);
    const int lines = p.min + (h + 16) / 32;
    std::vector<bool> inked(static_cast<std::size_t>(p.Size()));
    for (int i = 0; i < p.Size(); ++i) inked[static_cast<std::size_t>(i)] = p.At(i) > lines;
    const auto ink = [&](int i) { return i >= 0 && inked[static_cast<std::size_t>(i)]; };
    // The bar's record may stop a column or two short of its ink.
    int x = p.Size() - 1;
    while (x >= p.Size() - u && ink(x)) --x;
    while (x >= 0 && !ink(x)) --x;
    const int gap = p.Size() - 1 - x;
    if (x < 0 || gap > h / 4) return 0;
    // The sign starts after a run of blank columns a unit wide; common
    // time's arcs run along the lines over its middle, so each such run
    // within a staff height of the bar is tried, nearest first.
    for (int blank = 0; x >= 0;) {
        blank = ink(x) ? 0 : blank + 1;
        --x;
        if (blank < u || (x >= 0 && !ink(x))) continue;
        // The search starts two units right of the box it is given. A sign
        // starting at or before `from` was read already; one further left
        // would be too.
        const int signLeft = barLeft - h + x + 1;
        if (signLeft <= from) break;
        CShortRect start = Box(signLeft - 2 * u, l.y[0], signLeft - 2 * u, l.y[4]);
        // The bar after it, the strongest column, stays out of the search.
        const int t = RecognizeTimeSignature(staves, runs, start, buffer, barLeft - 1);
        if (t != 0 && start.right <= barLeft && barLeft - start.right <= gap + u) {
            box = start;
            return t;
        }
    }
    return 0;
}

int RecognizeTimeDigits(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& start,
                        std::span<std::int16_t> buffer) {
    const int h = CurrentStaffHeight(staves);
    if (h <= 0) return 0;
    const int u = SignatureUnit();
    return DigitSearch(staves, runs, start, CurrentLinesAt(staves, start.left), h, u, SearchRight(start, h, u), buffer);
}

int CheckNotBarline(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& box,
                    std::span<std::int16_t> buffer) {
    const int h = CurrentStaffHeight(staves), u = SignatureUnit();
    const SignatureProfile p = ColumnProfileOf(runs, Box(box.left - u, box.top, box.right + u, box.bottom), buffer);
    const int m = p.max;
    if (m <= h - h / 8) return 1;
    const DigitRun first = RunAbove(p, 0, p.mean);
    if (first.end <= first.start) return 1;
    const DigitRun second = RunAbove(p, first.end, p.mean);
    const int peak1 = ProfileMaxValue(p, first.start, first.end - 1);
    const bool hasSecond = second.end > second.start;
    if (first.end - first.start < u && !hasSecond && peak1 > m - m / 4) return 0;
    // Two strokes, the second narrow: a double barline, unless the second is
    // a unit wide or more, where a thin line is thinner, and the columns
    // between them hold more than the lines (a slur across a barline adds a
    // little). MusiXTeX's digits stand from line to line, so a 6 over an 8
    // has two tall sides as well, and the loops' tops and bottoms fill the
    // columns between.
    const int secondWidth = second.end - second.start;
    const bool loopsBetween =
        secondWidth >= u && ProfileMinValue(p, first.end, second.start - 1) > p.min + p.min / 2;
    if (hasSecond && secondWidth < u + u / 2 && peak1 > m - m / 4 &&
        ProfileMaxValue(p, second.start, second.end - 1) > m - m / 4 && !loopsBetween)
        return 0;
    return 1;
}

int CutTimeCheck(const AnalysisPage& runs, const CShortRect& box, const StaffLines& l, std::span<std::int16_t> buffer) {
    const int h = l.Height(), d = (h + 8) / 16, half = (SignatureUnit() + 1) / 2;
    // The stroke is measured as the reading measured it: a count over the
    // whole staff takes in the outer lines, and abcm2ps's C, two spaces
    // tall, leaves its stroke a row short of three spaces there at 200 dpi.
    const CShortRect band = CutStrokeBand(box.left, box.right, l, h);
    if (!StandsThroughBand(ColumnProfileOf(runs, band, buffer), band, h)) return 0;
    const SignatureProfile whole = ColumnProfileOf(runs, box, buffer);
    const int xm = ProfileMax(whole, 0, whole.Size() - 1);
    int rm = 0;
    while (whole.At(xm + rm) == whole.max && xm + rm < whole.Size()) ++rm;
    if (ProfileMaxValue(whole, 0, xm - 1) < (h + 4) / 4 || xm == 0) return 0;
    const int parts[2][2] = {{l.y[0] - (h + 4) / 8, l.y[2]}, {l.y[2], l.y[4] + (h + 4) / 8}};
    for (const auto& rows : parts) {
        const SignatureProfile p = ColumnProfileOf(runs, Box(box.left, rows[0], box.right, rows[1]), buffer);
        // The stroke may reach past the outer line up to the part's edge (the
        // jazz-style stroke stands a ninth of the staff over the top line),
        // but what runs through the whole part is no stroke of the sign.
        if (p.max < d || p.max > std::max(d + (h + 1) / 2, rows[1] - rows[0] - 1)) return 0;
        const int xu = ProfileMax(p, 0, p.Size() - 1);
        int ru = 0;
        while (p.At(xu + ru) == p.max && xu + ru < p.Size()) ++ru;
        const bool lined = (xm <= xu && xu <= xm + std::max(rm, half)) ||
                           (xu < xm && xm <= xu + std::max(ru, half) && xu + ru <= xm + std::max(rm, half));
        if (!lined) return 0;
    }
    return 1;
}

int CommonTimeCheck(const AnalysisPage& runs, const CShortRect& box, const StaffLines& l,
                    std::span<std::int16_t> buffer) {
    const int h = l.Height(), e = (h + 8) / 16, h8 = (h + 4) / 8, u = SignatureUnit();
    auto rows = [&](int left, int right, int top, int bottom) {
        return RowProfileOf(runs, Box(left, top, right, bottom), buffer);
    };
    auto cols = [&](int top, int bottom) {
        return ColumnProfileOf(runs, Box(box.left, top, box.right, bottom), buffer);
    };
    const int mid = (box.left + box.right) / 2;
    if (rows(box.left, box.right, l.y[0] + e, l.y[1] - e).mean != 0 &&
        rows(box.left, box.right, l.y[0] + e - (u + 2) / 4, l.y[1] - e - (u + 2) / 4).mean != 0)
        return 0;
    if (const SignatureProfile p = cols(l.y[0] + h8, l.y[1]); p.max > p.mean + 4) return 0;
    if (rows(box.left, box.right, l.y[3] + e, l.y[4] - e).mean != 0) return 0;
    if (const SignatureProfile p = cols(l.y[3], l.y[4] - h8); p.max > p.mean + 4) return 0;
    if (rows(box.left, box.right, l.y[1] + e, l.y[3] - e).mean < e) return 0;
    if (const SignatureProfile p = ColumnProfileOf(runs, Box(mid, l.y[2] + e, box.right, l.y[3]), buffer);
        p.max < p.mean + 2)
        return 0;
    if (rows(box.left, mid, l.y[1], l.y[2]).min <= 0) return 0;
    if (rows(box.left, mid, l.y[2], l.y[3]).min <= 0) return 0;
    return 1;
}

}  // namespace lyr
