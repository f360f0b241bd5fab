#include "recognition/notes/TimeDigitBoxes.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunQueries.h"
#include "recognition/notes/BoxLists.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {
namespace {

// A box wider than this many heights holds two digits.
constexpr double kTwoDigitRatio = 1.15;

bool FullRow(const AnalysisPage& runs, const CShortRect& box, int x, int y, bool white) {
    const PixelRun run = RowRunAt(runs, x, y);
    return run.white == white && run.start <= box.left && run.end >= box.right;
}

// Rows skipped from one end: at most e black rows, a lone not-full row
// before a white one, then every white row.
int SkippedRows(const AnalysisPage& runs, const CShortRect& box, int x, int from, int step, int e) {
    const int h = box.bottom - box.top;
    int y = from, count = 0;
    auto inside = [&](int row) { return row >= box.top && row < box.bottom; };
    for (int i = 0; i < e && inside(y) && FullRow(runs, box, x, y, false); ++i, y += step) ++count;
    if (inside(y) && !FullRow(runs, box, x, y, false) && !FullRow(runs, box, x, y, true) && inside(y + step) &&
        FullRow(runs, box, x, y + step, true))
        y += step;
    for (; inside(y) && FullRow(runs, box, x, y, true) && count <= h; y += step) ++count;
    return (y - from) * step;
}

// A turned copy may draw a staff line thicker, its ink running on e rows or
// more past the row the staff table gives it. With `thickLines` the white
// beside the line still reaches it when the ink between them is the line
// alone: one run through the line's row, no thicker than e.
bool LineAloneAbove(const AnalysisPage& runs, int x, int white, int lineY, int e) {
    const PixelRun ink = ColumnRunAt(runs, x, white - 1);
    return !ink.white && ink.start <= lineY && ink.Length() <= e;
}

bool LineAloneBelow(const AnalysisPage& runs, int x, int white, int lineY, int e) {
    const PixelRun ink = ColumnRunAt(runs, x, white);
    return !ink.white && ink.end >= lineY && ink.Length() <= e;
}

bool EmptyAbove(const AnalysisPage& runs, int x, const CShortRect& box, int m, int e, bool thickLines = false) {
    const int h = box.bottom - box.top;
    const PixelRun run = ColumnRunAt(runs, x, box.top + h / 4);
    return run.white && run.end > m - e &&
           (run.start < box.top + e || (thickLines && LineAloneAbove(runs, x, run.start, box.top, e)));
}

bool EmptyBelow(const AnalysisPage& runs, int x, const CShortRect& box, int m, int e, bool thickLines = false) {
    const int h = box.bottom - box.top;
    const PixelRun run = ColumnRunAt(runs, x, box.bottom - h / 4);
    return run.white && run.start < m + e &&
           (run.end > box.bottom - e || (thickLines && LineAloneBelow(runs, x, run.end, box.bottom, e)));
}

// A trimmed digit box's half of the candidate box (rows `top` to `bottom`,
// as the column trim measured them), with the trim's middle row and margin.
struct TrimmedHalf {
    CShortRect rows;
    int m = 0, e = 0;
    bool valid = false;
};

TrimmedHalf HalfOfCandidate(const CShortRect& trimmed, int top, int bottom) {
    TrimmedHalf half;
    half.rows = trimmed;
    half.rows.top = static_cast<std::int16_t>(top);
    half.rows.bottom = static_cast<std::int16_t>(bottom);
    const int h = bottom - top;
    half.valid = h > 0 && trimmed.right > trimmed.left;
    half.m = (top + bottom) / 2;
    half.e = (h + 4) / 8;
    return half;
}

// A digit one part of which reaches further right than the rest (the
// jazz-style 3's lower bowl at 200 dpi, abcm2ps's 9's loop when scanned,
// the jazz-style 8's lower loop on a page turned and turned level again)
// loses that part's last columns to the column trim, which takes them for
// columns empty above or below. Read once more with those columns back, up
// to the right edge of its half of the candidate box, and kept only as such
// a digit.
int ReadPartReachingRight(const AnalysisPage& runs, const CShortRect& trimmed, int top, int bottom, int right,
                          std::span<std::int16_t> buffer, int topY, int middleY, int bottomY) {
    const TrimmedHalf half = HalfOfCandidate(trimmed, top, bottom);
    if (!half.valid) return 0;
    CShortRect wider = trimmed;
    while (wider.right < right && EmptyAbove(runs, wider.right, half.rows, half.m, half.e) !=
                                      EmptyBelow(runs, wider.right, half.rows, half.m, half.e))
        ++wider.right;
    if (wider.right == trimmed.right) return 0;
    const int digit = ClassifyTimeDigit(runs, wider, buffer, topY, middleY, bottomY);
    return digit == 3 || digit == 8 || digit == 9 ? digit : 0;
}

// The point of a 4's diagonal, left of its crossbar's end, is empty above
// the middle, and the column trim drops its columns unless the net trim
// comes out too large (on a turned page columns added at the right can
// offset it). What is left has no diagonal to trace. The jazz-style 8's
// lower loop, on a page turned and turned level again, reaches left of its
// upper one the same way; cut off, its hairline left side leaves the lower
// hole open and the rest reads as a 9. abcm2ps's 9 at 200 dpi reaches
// further left with its loop than with its tail, and the trim drops the
// loop's left side, empty below; the loop left open, the rest reads as a 4.
// Read once more with the columns back that are empty on one side only (the
// upper side for a part reaching left below, the lower side for one above),
// to the left edge of the candidate box, and kept only as a 4 or an 8, or
// as a 9.
int ReadPartReachingLeft(const AnalysisPage& runs, const CShortRect& trimmed, int top, int bottom, int left,
                         bool partAbove, std::span<std::int16_t> buffer, int topY, int middleY, int bottomY) {
    const TrimmedHalf half = HalfOfCandidate(trimmed, top, bottom);
    if (!half.valid) return 0;
    CShortRect wider = trimmed;
    while (wider.left > left && EmptyAbove(runs, wider.left - 1, half.rows, half.m, half.e) != partAbove &&
           EmptyBelow(runs, wider.left - 1, half.rows, half.m, half.e) == partAbove)
        --wider.left;
    if (wider.left == trimmed.left) return 0;
    const int digit = ClassifyTimeDigit(runs, wider, buffer, topY, middleY, bottomY);
    if (partAbove) return digit == 9 ? digit : 0;
    return digit == 4 || digit == 8 ? digit : 0;
}

// The jazz-style 2 stands its foot on the staff's bottom line and curls it
// below: the box ends at the line, and the 2 cut there has too little foot
// for its lower columns. Read once more drawn down over the line and the
// ink under it (at most a quarter of the digit's height), kept only as a 2.
int ReadFootBelowBottomLine(const AnalysisPage& runs, const CShortRect& lower, std::span<std::int16_t> buffer,
                            int topY, int middleY, int bottomY) {
    const int h = lower.bottom - lower.top;
    if (h <= 0 || lower.right <= lower.left) return 0;
    CShortRect deeper = lower;
    const int last = lower.bottom + (h + 2) / 4;
    const auto inked = [&](int y) {
        return RunsBlackLength(lower.left, lower.right, RleRowRuns(static_cast<std::int16_t>(y), runs.rowRuns)) > 0;
    };
    while (deeper.bottom < last && inked(deeper.bottom)) ++deeper.bottom;
    if (deeper.bottom == lower.bottom || deeper.bottom == last) return 0;
    return ClassifyTimeDigit(runs, deeper, buffer, topY, middleY, bottomY) == 2 ? 2 : 0;
}

// MusiXTeX sets each number from one staff line to the next, the ends of
// its loops inside the lines' rows: cut at the lines, an 8's sides stand
// short of the loop columns' height. Read once more with the rows of the
// lines at both ends back (rows inked across the whole box, as many as a
// line is thick), from the box as trimmed and as trimmed without bound
// (under a wider 12), and kept only as an 8 (or a 3 or 6, read as one).
int ReadEightBetweenLines(const AnalysisPage& runs, const CShortRect& untrimmed, const CShortRect& trimmed,
                          std::span<std::int16_t> buffer, int topY, int middleY, int bottomY) {
    CShortRect narrow = untrimmed;
    TrimDigitColumns(runs, narrow, false, true);
    TrimDigitRows(runs, narrow);
    for (CShortRect box : {trimmed, narrow}) {
        const int h = box.bottom - box.top;
        if (h <= 0 || box.right <= box.left) continue;
        const int most = (h + 4) / 8;
        const auto lineRow = [&](int y) { return FullRow(runs, box, box.left, y, false); };
        int above = 0, below = 0;
        while (above < most && lineRow(box.top - 1 - above)) ++above;
        while (below < most && lineRow(box.bottom + below)) ++below;
        if (above == 0 || below == 0) continue;
        box.top = static_cast<std::int16_t>(box.top - above);
        box.bottom = static_cast<std::int16_t>(box.bottom + below);
        const int digit = ClassifyTimeDigit(runs, box, buffer, topY, middleY, bottomY);
        if (AllowedDenominator(digit) == 8) return digit;
    }
    return 0;
}

// A number not read from its half of the box is read once more from that
// half trimmed with thick lines allowed for: columns that a line the turns
// thickened inks alone are dropped as on a clean page (right of abcm2ps's
// 3's upper bowl) and no longer draw the box out over them (left of its 9's
// loop, over a stepped line).
int ReadBetweenThickLines(const AnalysisPage& runs, const CShortRect& untrimmed, const CShortRect& trimmed,
                          std::span<std::int16_t> buffer, int topY, int middleY, int bottomY) {
    CShortRect half = untrimmed;
    TrimDigitColumns(runs, half, true);
    if (half.left == trimmed.left && half.right == trimmed.right) return 0;
    TrimDigitRows(runs, half);
    return ReadTimeNumber(runs, half, buffer, topY, middleY, bottomY);
}

// A number under a wider one (the jazz-style 8 under its 12) keeps the
// wider number's columns in its half of the box, more than the trim drops
// at once. Read once more from that half trimmed without that bound.
int ReadNarrowUnderWide(const AnalysisPage& runs, const CShortRect& untrimmed, const CShortRect& trimmed,
                        std::span<std::int16_t> buffer, int topY, int middleY, int bottomY) {
    CShortRect half = untrimmed;
    TrimDigitColumns(runs, half, false, true);
    if (half.left == trimmed.left && half.right == trimmed.right) return 0;
    TrimDigitRows(runs, half);
    return ReadTimeNumber(runs, half, buffer, topY, middleY, bottomY);
}

// A box the plain trim drew out left over a stepped line may still read,
// as another digit (a 2 with the step left of it read as 4). Where the trim
// with thick lines allowed for starts further right, its reading wins
// when it is one of `allowed`.
int ReadCutLeftBetweenThickLines(const AnalysisPage& runs, const CShortRect& untrimmed, const CShortRect& trimmed,
                                 int read, const std::int16_t* allowed, std::span<std::int16_t> buffer, int topY,
                                 int middleY, int bottomY) {
    CShortRect half = untrimmed;
    TrimDigitColumns(runs, half, true);
    if (half.left <= trimmed.left) return read;
    TrimDigitRows(runs, half);
    const int again = ReadTimeNumber(runs, half, buffer, topY, middleY, bottomY);
    return InZeroEndedList(again, allowed) ? again : read;
}

// The box's halves above and below the middle line (which both hold), as
// the digits are read from them before their trim.
void UntrimmedHalves(const CShortRect& box, const int lines[5], CShortRect& upper, CShortRect& lower) {
    upper.Set(box.left, box.top, box.right, lines[2] + 1);
    lower.Set(box.left, lines[2], box.right, box.bottom);
}

}  // namespace

int AllowedDenominator(int read) {
    if (read == 3 || read == 6) return 8;
    return InZeroEndedList(read, kTimeDenominatorList) ? read : 0;
}

void SplitTimeSignatureBox(const AnalysisPage& runs, const PageStaveTable& staves, const CShortRect& box,
                           CShortRect& upper, CShortRect& lower, int lines[5]) {
    StaveSample a{}, b{};
    a.m_nX = box.left;
    b.m_nX = box.right - 1;
    if (const PageStaveEntry* stave = CurrentStaveEntry(staves)) {
        StaveLinesAtX(a, *stave);
        StaveLinesAtX(b, *stave);
    }
    for (int i = 0; i < 5; ++i) lines[i] = (a.m_aY[i] + b.m_aY[i]) / 2;
    UntrimmedHalves(box, lines, upper, lower);
    for (CShortRect* half : {&upper, &lower}) {
        TrimDigitColumns(runs, *half, false);
        TrimDigitRows(runs, *half);
    }
}

void TrimDigitRows(const AnalysisPage& runs, CShortRect& box) {
    const int h = box.bottom - box.top;
    if (h <= 0 || box.right <= box.left) return;
    const int x = (box.left + box.right) / 2, e = (h + 5) / 10;
    const int top = SkippedRows(runs, box, x, box.top, 1, e);
    const int bottom = SkippedRows(runs, box, x, box.bottom - 1, -1, e);
    if (top < (h + 3) / 6 && bottom < (h + 3) / 6) {
        box.top = static_cast<std::int16_t>(box.top + top);
        box.bottom = static_cast<std::int16_t>(box.bottom - bottom);
    }
}

void TrimDigitColumns(const AnalysisPage& runs, CShortRect& box, bool thickLines, bool unbounded) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0) return;
    const int m = (box.top + box.bottom) / 2, e = (h + 4) / 8;
    const int width = AnalysisPageHeader().width;
    int net = 0;
    int first = box.left;
    while (first < box.right - 1 && EmptyAbove(runs, first, box, m, e, thickLines)) ++first, --net;
    while (first < box.right - 1 && EmptyBelow(runs, first, box, m, e, thickLines)) ++first, --net;
    while (first == box.left && first > 0 && !EmptyAbove(runs, first - 1, box, m, e, thickLines)) --first, ++net;
    while (first <= box.left && first > 0 && !EmptyBelow(runs, first - 1, box, m, e, thickLines) &&
           first > box.left - w)
        --first, ++net;
    int last = box.right - 1;
    while (last > first &&
           (EmptyAbove(runs, last, box, m, e, thickLines) || EmptyBelow(runs, last, box, m, e, thickLines)))
        --last, --net;
    while (last == box.right - 1 && last + 1 < width && !EmptyAbove(runs, last + 1, box, m, e, thickLines) &&
           !EmptyBelow(runs, last + 1, box, m, e, thickLines) && last < box.right - 1 + w)
        ++last, ++net;
    // Unbounded, a trim may drop any number of columns while half the
    // height is left.
    const bool kept = unbounded && net < 0 && 2 * (last - first + 1) >= h;
    if (std::abs(net) <= (w + 2) / 5 || (net > 0 && last - first < h) || kept) {
        box.left = static_cast<std::int16_t>(first);
        box.right = static_cast<std::int16_t>(last + 1);
    }
}

void FitDigitColumns(const AnalysisPage& runs, CShortRect& box, int middleY) {
    const int h = box.bottom - box.top, e = (h + 5) / 10;
    int lo = box.right - 1, hi = box.left;
    for (int y = box.top + e + 1; y < box.bottom - e; ++y) {
        if (!(y < middleY - e || y > middleY + e)) continue;
        const PixelRun l = RowRunAt(runs, box.left, y);
        if (l.white && l.start <= box.left) lo = std::min(lo, l.end);
        const PixelRun r = RowRunAt(runs, box.right - 1, y);
        if (r.white && r.end >= box.right) hi = std::max(hi, r.start);
        // Ink that stops on the box's last column (a 2's foot the box was
        // cut to) keeps that column.
        if (!r.white && r.end == box.right) hi = std::max(hi, box.right - 1);
    }
    if (lo < hi) {
        box.left = static_cast<std::int16_t>(lo);
        box.right = static_cast<std::int16_t>(hi + 1);
    }
}

namespace {

// A 1 followed by a second digit in the box: 11 to 19, or 0.
int ReadOneAndDigit(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer, int topY,
                    int middleY, int bottomY) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    const int k = (w + 1) / 3;
    const SignatureProfile columns = ColumnProfileOf(runs, box, buffer);
    const int one = ProfileMax(columns, 0, k);
    if (columns.At(one) < (4 * h + 2) / 5) return 0;
    int split = ProfileMin(columns, one, one + k);
    if (columns.At(split) > h / 2) return 0;
    // The gap's lowest column nearest the second digit: a white speck in
    // the staff line across the gap, as a scanner leaves, may make a column
    // near the 1 as low, with higher ones after it where the walk to the
    // gap's end would stop.
    for (int i = split + 1; i <= std::min(one + k, w - 1); ++i)
        if (columns.At(i) == columns.At(split)) split = i;
    // To the end of the gap: a 1 with a broad foot leaves it lower still
    // after the foot.
    while (split + 1 < w && columns.At(split + 1) <= columns.At(split)) ++split;
    CShortRect second = box;
    second.left = static_cast<std::int16_t>(box.left + split);
    if (second.right - second.left >= kTwoDigitRatio * h) return 0;
    const int digit = ClassifyTimeDigit(runs, second, buffer, topY, middleY, bottomY);
    return digit > 0 ? 10 + digit : digit;
}

}  // namespace

int ReadTimeNumber(const AnalysisPage& runs, const CShortRect& digits, std::span<std::int16_t> buffer, int topY,
                   int middleY, int bottomY) {
    CShortRect box = digits;
    auto wide = [&box](double limit) { return box.right - box.left >= limit * (box.bottom - box.top); };
    if (wide(kTwoDigitRatio)) FitDigitColumns(runs, box, middleY);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w > kTwoDigitRatio * h) return ReadOneAndDigit(runs, box, buffer, topY, middleY, bottomY);
    // A box nearly as wide as high may hold a 1 and a digit drawn close: the
    // jazz-style 12, the 1's foot joined to the 2's. Read whole it reads as
    // no digit, or at 200 dpi as a 3 (the 1's foot closes the 2's lower
    // left into a loop); read as a 1 and a digit it is that pair.
    const int digit = ClassifyTimeDigit(runs, box, buffer, topY, middleY, bottomY);
    if ((digit != 0 && digit != 3) || 10 * w < 9 * h) return digit;
    const int pair = ReadOneAndDigit(runs, box, buffer, topY, middleY, bottomY);
    return digit == 0 || pair == 12 ? pair : digit;
}

int ReadTimeDigits(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& box, int& numerator,
                   int& denominator, std::span<std::int16_t> buffer) {
    CShortRect upper{}, lower{};
    int lines[5] = {};
    SplitTimeSignatureBox(runs, staves, box, upper, lower, lines);
    numerator = ReadTimeNumber(runs, upper, buffer, lines[0], lines[1], lines[2]);
    if (numerator == 0)
        numerator =
            ReadPartReachingRight(runs, upper, box.top, lines[2] + 1, box.right, buffer, lines[0], lines[1], lines[2]);
    // Read again from the left also when what was read is a 4 (a 9 whose
    // loop's left side was cut off).
    if (numerator == 0 || numerator == 4) {
        const int nine = ReadPartReachingLeft(runs, upper, box.top, lines[2] + 1, box.left, true, buffer, lines[0],
                                              lines[1], lines[2]);
        if (nine != 0) numerator = nine;
    }
    denominator = ReadTimeNumber(runs, lower, buffer, lines[2], lines[3], lines[4]);
    if (denominator == 0)
        denominator =
            ReadPartReachingRight(runs, lower, lines[2], box.bottom, box.right, buffer, lines[2], lines[3], lines[4]);
    // Read again from the left also when what was read is no denominator
    // (the 9 of an 8 whose lower loop was cut off).
    if (AllowedDenominator(denominator) == 0)
        denominator =
            ReadPartReachingLeft(runs, lower, lines[2], box.bottom, box.left, false, buffer, lines[2], lines[3],
                                 lines[4]);
    CShortRect upperHalf{}, lowerHalf{};
    UntrimmedHalves(box, lines, upperHalf, lowerHalf);
    if (numerator == 0)
        numerator = ReadBetweenThickLines(runs, upperHalf, upper, buffer, lines[0], lines[1], lines[2]);
    else
        numerator = ReadCutLeftBetweenThickLines(runs, upperHalf, upper, numerator, kTimeNumeratorList, buffer,
                                                 lines[0], lines[1], lines[2]);
    if (AllowedDenominator(denominator) == 0)
        denominator = ReadBetweenThickLines(runs, lowerHalf, lower, buffer, lines[2], lines[3], lines[4]);
    if (AllowedDenominator(denominator) == 0)
        denominator = ReadFootBelowBottomLine(runs, lower, buffer, lines[2], lines[3], lines[4]);
    if (AllowedDenominator(denominator) == 0)
        denominator = ReadNarrowUnderWide(runs, lowerHalf, lower, buffer, lines[2], lines[3], lines[4]);
    if (AllowedDenominator(denominator) == 0)
        denominator = ReadEightBetweenLines(runs, lowerHalf, lower, buffer, lines[2], lines[3], lines[4]);
    if (!InZeroEndedList(numerator, kTimeNumeratorList)) numerator = 0;
    denominator = AllowedDenominator(denominator);
    return numerator != 0 && denominator != 0 ? 1 : 0;
}

}  // namespace lyr
