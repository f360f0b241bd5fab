#include "recognition/localizer/MetronomeMarks.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/BoxProfiles.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StemStore.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

constexpr int kLowestBpm = 20;
constexpr int kHighestBpm = 400;
constexpr int kHalf = 3;
constexpr int kQuarter = 4;
constexpr int kEighth = 5;
constexpr int kDotted = 0x100;
// The mark is set in a text face whose size does not follow the staff's:
// beside a small staff (MusiXTeX's marks beside its 20-pt staff) its "=" is
// more than two spaces wide and its glyph, "=" and number stand more than
// two spaces apart. Up to this many spaces.
constexpr int kTextSpaces = 3;

// A bar of an "=" through the black pixel (x, y), when it is short and thin:
// its columns (the row runs through column x over its thickness, joined, so
// that a bar turned by a pixel stays one) and its rows, in `bar`.
bool EqualsBar(const AnalysisPage& runs, int x, int y, int space, RECT& bar) {
    const PixelRun column = ColumnRunAt(runs, x, y);
    if (column.white || column.Length() > std::max(2, space / 3)) return false;
    bar = RECT{x, column.start, x, column.end - 1};
    for (int row = column.start; row < column.end; ++row) {
        const PixelRun run = RowRunAt(runs, x, row);
        if (run.white) continue;
        bar.left = std::min<int>(bar.left, run.start);
        bar.right = std::max<int>(bar.right, run.end - 1);
    }
    const int length = bar.right - bar.left + 1;
    return length >= space / 3 && length <= kTextSpaces * space;
}

// The rows a bar of an "=" covers over all its columns: a scanner's
// thresholding leaves a bar a row thicker here and there, which is still the
// bar, not ink beside it. Columns whose run through the bar is longer than a
// bar's (where the bar meets another sign) do not widen it.
RECT BarRows(const AnalysisPage& runs, const RECT& bar, int space) {
    const int thickest = std::max(2, space / 3) + 2;
    RECT rows = bar;
    for (int x = bar.left; x <= bar.right; ++x) {
        for (int y = bar.top; y <= bar.bottom; ++y) {
            const PixelRun through = ColumnRunAt(runs, x, y);
            if (through.white) continue;
            if (through.Length() <= thickest) {
                rows.top = std::min<int>(rows.top, through.start);
                rows.bottom = std::max<int>(rows.bottom, through.end - 1);
            }
            break;
        }
    }
    return rows;
}

// Columns [left, right] of rows [top, bottom] hold no black pixel but
// a scanner's noise: a pixel alone in its row and its column, no stroke of
// a sign.
bool WhiteBox(const AnalysisPage& runs, int left, int right, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right;) {
            const PixelRun run = RowRunAt(runs, x, y);
            if (!run.white && !LoneBlackPixel(runs, x, y)) return false;
            x = std::max(run.end, x + 1);
        }
    }
    return true;
}

// The longest black run of row y within columns [left, right].
int LongestBlackRun(const AnalysisPage& runs, int y, int left, int right) {
    int longest = 0;
    for (int x = left; x <= right;) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (!run.white) longest = std::max(longest, std::min(run.end, right + 1) - std::max(run.start, left));
        x = std::max(run.end, x + 1);
    }
    return longest;
}

bool Meets(const RECT& a, const RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The leftmost column of the black joined edge to edge (not at a corner
// alone) to the black of the area's right column, or of the column left of
// it when that holds none (a thin stem on a turned copy steps a column
// aside); the area's right column when neither holds any. Area inclusive.
int JoinedLeftEdge(const AnalysisPage& runs, const RECT& area) {
    const int width = area.right - area.left + 1;
    const int height = area.bottom - area.top + 1;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * height, 0);
    auto black = [&](int x, int y) { return RowBlackIn(runs, area.top + y, area.left + x, area.left + x + 1) > 0; };
    std::vector<std::pair<int, int>> todo;
    for (int seed = width - 1; seed >= std::max(0, width - 2) && todo.empty(); --seed) {
        for (int y = 0; y < height; ++y) {
            if (!black(seed, y)) continue;
            seen[static_cast<std::size_t>(y) * width + seed] = 1;
            todo.emplace_back(seed, y);
        }
    }
    int edge = width - 1;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        edge = std::min(edge, x);
        const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            std::uint8_t& mark = seen[static_cast<std::size_t>(ny) * width + nx];
            if (mark || !black(nx, ny)) continue;
            mark = 1;
            todo.emplace_back(nx, ny);
        }
    }
    return area.left + edge;
}

// A white gap with black on both sides, left of column `limit`, in one of
// rows [top, bottom]: the hole of an open head drawn from column `left`. A
// lone white pixel is a scanner's noise in a filled head, no hole.
bool HoleInRows(const AnalysisPage& runs, int left, int limit, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        const PixelRun first = FirstBlackRunFrom(runs, left, y, limit + 1);
        if (first.white) continue;
        const PixelRun hole = RowRunAt(runs, first.end, y);
        if (hole.white && hole.end <= limit && !LoneWhitePixel(runs, first.end, y) &&
            !FirstBlackRunFrom(runs, hole.end, y, limit + 2).white)
            return true;
    }
    return false;
}

}  // namespace

std::vector<RECT> FindEqualsSigns(const AnalysisPage& runs, const RECT& band, int space) {
    std::vector<RECT> found;
    for (int y = band.top; y <= band.bottom; ++y) {
        for (int x = band.left; x <= band.right;) {
            const PixelRun row = RowRunAt(runs, x, y);
            x = std::max(row.end, x + 1);
            RECT upper{};
            if (row.white || !EqualsBar(runs, (row.start + row.end) / 2, y, space, upper) || upper.top != y) continue;
            // The lower bar: below a gap of at most about half a space (a third
            // of the bars' length when the mark's text face is large beside the
            // staff), on the same columns. The gap starts under the rows the
            // upper bar covers over all its columns: a scanner may leave a bar
            // a row thicker just at the middle column.
            const RECT upperRows = BarRows(runs, upper, space);
            const int mid = (upper.left + upper.right) / 2;
            const PixelRun gap = ColumnRunAt(runs, mid, upperRows.bottom + 1);
            if (!gap.white || gap.Length() > std::max({3, space * 2 / 3, (upper.right - upper.left + 1) / 3})) continue;
            RECT lower{};
            if (!EqualsBar(runs, mid, gap.end, space, lower)) continue;
            const int tolerance = std::max(2, (upper.right - upper.left) / 5);
            if (std::abs(lower.left - upper.left) > tolerance || std::abs(lower.right - upper.right) > tolerance) continue;
            const RECT lowerRows = BarRows(runs, lower, space);
            if (upperRows.bottom + 1 >= lowerRows.top) continue;  // the bars meet
            const RECT sign{std::min(upper.left, lower.left), upperRows.top, std::max(upper.right, lower.right),
                            lowerRows.bottom};
            // Alone: white just above, below and between the bars.
            if (!WhiteBox(runs, sign.left, sign.right, sign.top - 2, sign.top - 1) ||
                !WhiteBox(runs, sign.left, sign.right, sign.bottom + 1, sign.bottom + 2) ||
                !WhiteBox(runs, sign.left, sign.right, upperRows.bottom + 1, lowerRows.top - 1))
                continue;
            if (std::none_of(found.begin(), found.end(), [&](const RECT& f) { return Meets(f, sign); }))
                found.push_back(sign);
        }
    }
    return found;
}

int ReadBeatGlyph(const AnalysisPage& runs, const RECT& equals, int space, RECT& box) {
    const int top = equals.bottom - 5 * space;
    // The mark's line ends at the first white row under the "=" over the
    // glyph's reach left of it (a space down at most): a slur or a hairpin
    // under the mark is no part of the glyph.
    int bottom = equals.bottom;
    while (bottom < equals.bottom + space &&
           !WhiteBox(runs, equals.left - 2 * kTextSpaces * space, equals.left - 1, bottom + 1, bottom + 1))
        ++bottom;
    // A scanner's noise pixels between the glyph and the "=" (or over the
    // glyph) are no part of the mark.
    auto black = [&](int x) { return !WhiteBox(runs, x, x, top, bottom); };
    // The block of black columns ending at or left of x after a white gap of
    // at most `gapLimit` columns: [left, right], false when the gap is wider.
    auto blockLeftOf = [&](int x, int gapLimit, int& left, int& right) {
        int gap = 0;
        while (x >= 0 && !black(x)) {
            if (++gap > gapLimit) return false;
            --x;
        }
        if (x < 0) return false;
        right = x;
        while (x >= 0 && black(x)) --x;
        left = x + 1;
        return true;
    };
    auto rowsOf = [&](int left, int right, int& glyphTop, int& glyphBottom) {
        glyphTop = bottom + 1;
        glyphBottom = top - 1;
        for (int y = top; y <= bottom; ++y) {
            if (WhiteBox(runs, left, right, y, y)) continue;
            glyphTop = std::min(glyphTop, y);
            glyphBottom = std::max(glyphBottom, y);
        }
        return glyphBottom >= glyphTop;
    };
    int left = 0, right = 0, glyphTop = 0, glyphBottom = 0;
    if (!blockLeftOf(equals.left - 1, kTextSpaces * space, left, right) || !rowsOf(left, right, glyphTop, glyphBottom)) return 0;
    const int equalsHeight = equals.bottom - equals.top + 1;
    const int equalsWidth = equals.right - equals.left + 1;
    // The glyph stands on the number's baseline.
    auto onBaseline = [&] { return glyphBottom >= equals.bottom - space / 4 && glyphBottom <= equals.bottom + space; };
    // A dot: small beside the staff and beside the "=" (a head alone on a
    // large staff is no wider than half a space either) and level with the
    // "="; a scanner's noise (a pixel wide or high, or off that level) is
    // passed over.
    bool dotted = false;
    if (right - left <= space / 2 && glyphBottom - glyphTop <= space / 2 && 3 * (right - left + 1) <= equalsWidth) {
        dotted = right > left && glyphBottom > glyphTop && glyphBottom >= equals.top && glyphTop <= equals.bottom;
        if (!blockLeftOf(left - 1, dotted ? space : kTextSpaces * space, left, right) || !rowsOf(left, right, glyphTop, glyphBottom))
            return 0;
    }
    int height = glyphBottom - glyphTop + 1;
    // A head alone, no taller than the "=" and a half: some music text faces
    // print the mark's note without its stem. It reads as a quarter when it
    // is a filled oval: about as wide as tall or wider (a small head is
    // round), about as tall as the "=" and no wider, two thirds of its box
    // black and no hole (an open one, a whole note or a letter, is no mark
    // read here). Its left edge is that of the black joined to its right
    // column, so a word touching it at a corner stays out. A scanned copy
    // keeps the hairline stem over such a head that the clean print drops:
    // its rows, no more than a stem wide, are no part of the head's measure.
    if (2 * height < 3 * equalsHeight) {
        left = JoinedLeftEdge(runs, RECT{std::max(left, right - equalsWidth), glyphTop, right, glyphBottom});
        if (!rowsOf(left, right, glyphTop, glyphBottom)) return 0;
        const int stemTop = glyphTop;
        while (glyphTop < glyphBottom && RowBlackIn(runs, glyphTop, left, right + 1) <= std::max(2, space / 8)) ++glyphTop;
        height = glyphBottom - glyphTop + 1;
        const int width = right - left + 1;
        int black = 0;
        for (int y = glyphTop; y <= glyphBottom; ++y) black += RowBlackIn(runs, y, left, right + 1);
        if (8 * width < 7 * height || 3 * height < 2 * equalsHeight || width > equalsWidth || !onBaseline() ||
            3 * black < 2 * width * height || HoleInRows(runs, left, right, glyphTop + height / 4, glyphBottom - height / 4))
            return 0;
        box = RECT{left, stemTop, right, glyphBottom};
        return kQuarter | (dotted ? kDotted : 0);
    }
    // The stem: the column with the most black in the glyph's upper half;
    // the head stands left of it, a flag right of it at the top.
    int stemX = right;
    int stemBlack = -1;
    for (int x = left; x <= right; ++x) {
        const int n = ColumnBlackIn(runs, x, glyphTop, glyphTop + height / 2);
        if (n > stemBlack) {
            stemBlack = n;
            stemX = x;
        }
    }
    // The head's left edge: the leftmost pixel joined edge to edge to the
    // stem's black in the glyph's lower half. A word the glyph touches (the
    // "e" of "Andante", the "o" of "Presto") meets the head only at a
    // corner, so it stays out.
    const int headLeft = JoinedLeftEdge(runs, RECT{std::max(left, stemX - 2 * space), glyphBottom - height / 2, stemX,
                                                   glyphBottom});
    left = headLeft;
    if (!rowsOf(left, right, glyphTop, glyphBottom)) return 0;
    height = glyphBottom - glyphTop + 1;
    const int width = right - left + 1;
    // A note with a stem standing on the number's baseline.
    if (height < space || 2 * height < 3 * equalsHeight || width > height || !onBaseline()) return 0;
    const bool open = HoleInRows(runs, left, stemX, glyphBottom - height / 5, glyphBottom - height / 16);
    // A flag: black reaching right of the stem in the glyph's upper part. A
    // thin flag's rows are short, so its reach is measured, not its widest row.
    int reach = 0;
    for (int x = right; x > stemX + 1 && reach == 0; --x)
        if (ColumnBlackIn(runs, x, glyphTop, glyphTop + height * 2 / 5 + 1) > 0) reach = x - stemX - 1;
    const bool flag = reach >= std::max(2, space / 4);
    box = RECT{left, glyphTop, right, glyphBottom};
    const int value = open ? kHalf : (flag ? kEighth : kQuarter);
    return value | (dotted ? kDotted : 0);
}

int ReadNumberAfter(const std::vector<RecognizedChar>& chars, const RECT& equals, int space, int& right) {
    int bpm = 0;
    int digits = 0;
    int edge = equals.right;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const RecognizedChar& c = chars[k];
        if (c.m_rcBox.right <= equals.right || c.m_cChar == ' ' || c.m_cChar == '=') continue;
        if (c.m_rcBox.left - edge > kTextSpaces * space) break;
        // Where only digits stand, the letters drawn as they are read as
        // them (a scan's "1" leaning a little reads as "/"); and a light
        // face's zero whose hairlines at the top and the bottom fell away in
        // the print reads as "(" and ")" meeting, or at 200 dpi a few pixels
        // apart, the pair no wider than it is tall.
        int digit = std::isdigit(static_cast<unsigned char>(c.m_cChar)) ? c.m_cChar - '0' : -1;
        RECT box = c.m_rcBox;
        if (c.m_cChar == 'l' || c.m_cChar == 'I' || c.m_cChar == '|' || c.m_cChar == '/') digit = 1;
        if (c.m_cChar == 'O' || c.m_cChar == 'o') digit = 0;
        if (c.m_cChar == '(' && k + 1 < chars.size() && chars[k + 1].m_cChar == ')') {
            const RECT& open = c.m_rcBox;
            const RECT& close = chars[k + 1].m_rcBox;
            const bool meeting = close.left - open.right <= std::max(1, space / 4);
            const bool round = close.right - open.left <= std::max(open.bottom - open.top, close.bottom - close.top);
            if (meeting || round) {
                digit = 0;
                box.right = chars[++k].m_rcBox.right;
            }
        }
        if (digit < 0) break;
        bpm = bpm * 10 + digit;
        edge = box.right;
        if (++digits > 3) return 0;
    }
    if (digits < 2 || bpm < kLowestBpm || bpm > kHighestBpm) return 0;
    right = edge;
    return bpm;
}

std::vector<MetronomeMark> TakeMetronomeMarks(CLocalizer& localizer, const AnalysisPage& runs,
                                              std::span<const std::uint8_t> pageDib,
                                              std::span<const int> systemFirstStaves) {
    std::vector<MetronomeMark> marks;
    if (pageDib.empty()) return marks;
    for (const int s : systemFirstStaves) {
        try {
            if (s < 0 || s >= localizer.CountStaves()) continue;
            CLocStemArray& stems = localizer.GetStaffStems(s);
            CStaveParams& params = stems.Params();
            const int space = params.m_nStaffHeight / 4;
            if (!params.m_bValid || space < 4) continue;
            int leftX = 0, leftY = 0, rightX = 0, rightY = 0;
            params.GetLeftEnd(leftX, leftY);
            params.GetRightEnd(rightX, rightY);
            // Above the staff, up to the staff before it or ten spaces (a
            // slur and a dynamic under the mark lift it eight spaces up).
            int ceiling = std::min(leftY, rightY) - 10 * space;
            if (s > 0) {
                try {
                    ceiling = std::max(ceiling, localizer.GetStaffStems(s - 1).Params().BottomLineAt(leftX) + space);
                } catch (const CLocExc&) {
                }
            }
            RECT band{leftX, std::max(0, ceiling), rightX, std::min(leftY, rightY) - space / 2};
            params.ClampRect(band);
            if (band.bottom <= band.top) continue;
            for (const RECT& equals : FindEqualsSigns(runs, band, space)) {
                RECT glyph{};
                const int unit = ReadBeatGlyph(runs, equals, space, glyph);
                if (unit == 0) continue;
                // The number's rows end above a slur or a hairpin drawn under
                // it: a row under the "=" with a stroke longer than any digit
                // (two spaces) is no part of the number, and the reader would
                // take the digits standing on it for one sign.
                int textBottom = equals.bottom;
                const int textRight = equals.right + 10 * space;
                while (textBottom < std::min<int>(equals.bottom + space, band.bottom) &&
                       LongestBlackRun(runs, textBottom + 1, equals.right + 1, textRight) <= 2 * space)
                    ++textBottom;
                RECT text{equals.left, equals.top - 2 * space, textRight, textBottom};
                params.ClampRect(text);
                int right = 0;
                const int bpm = ReadNumberAfter(RecognitionCalls().ReadPageRect(pageDib, text), equals, space, right);
                if (bpm == 0) continue;
                const MetronomeMark mark{s, unit, bpm,
                                         RECT{glyph.left, std::min(glyph.top, equals.top), right,
                                              std::max(glyph.bottom, equals.bottom)}};
                // Whatever the stem search took from the mark goes: a chord
                // meeting the mark that ends within its rows. A chord under
                // the mark whose upper heads reach into the mark's rows (on
                // ledger lines over the staff) stands lower and stays.
                for (int i = stems.Count() - 1; i >= 0; --i) {
                    const RECT& chord = stems.GetAt(i).m_rcChord;
                    if (Meets(chord, mark.box) && chord.bottom <= mark.box.bottom + space / 2) localizer.RemoveStemAt(s, i);
                }
                CShortRect zone{};
                zone.FromRect(&mark.box);
                localizer.AddSymbolZone(s, zone);
                marks.push_back(mark);
            }
        } catch (const CLocExc&) {
        }
    }
    std::stable_sort(marks.begin(), marks.end(), [](const MetronomeMark& a, const MetronomeMark& b) {
        return a.staff != b.staff ? a.staff < b.staff : a.box.left < b.box.left;
    });
    return marks;
}

}  // namespace lyr
