/*
 * Draws one barline record from a bit pattern that BarlinePattern looks up by kind. DrawBarline
 * places the columns, decides how far they reach above and below the staff from the staff's place
 * in its system or group, then adds the repeat dots. Only the system's first staff goes on to an
 * ending bracket or a measure number, and a record with ending bits never gets the number. The
 * result is 1 on every path, drawn or not.
 */
#include "notation/layout/BarlineDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/DeviceContext.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kDot = 52;

// The columns of a pattern: bits 2 up to its highest set bit.
int ColumnCount(int pattern) {
    // Empty columns between filled ones count too: pattern 36 has bits 2 and 5 set, which makes 4
    // columns with the middle two blank.
    int columns = 0;
    for (int bit = 2; (pattern >> bit) != 0; ++bit) ++columns;
    return columns;
}

bool SystemSelected(CEMFScore* score, int row) {
    const CursorRow cursor(score->GetData(), row);
    if (!cursor) return false;
    const std::span<std::uint8_t> system = cursor.LevelBytes(layout::kLevelSystem);
    return !system.empty() && (system[layout::system::kFlags] & kBlockSelected) != 0;
}

// The barline-group bits (first, last) of the staff's entry in its system's staff table.
std::uint16_t BarlineGroupFlags(CEMFScore* score, int row) {
    const CStaffTable table(EmfCurrentStaffTable(score->GetData(), row));
    return table ? static_cast<std::uint16_t>(table.GroupFlags(score->GetCurStaff(row)) & kGroupAll & 0x7) : 0;
}

COLORREF BarlineColour(CEMFScore* score, int row, const NotationDrawOptions& options) {
    const TextDrawSettings& s = options.text;
    // The first match wins. The scratch row is answered before the selection test, so no system is
    // looked up for it.
    if (s.uniformColour) return s.secondColour;
    if (row == kScratchRow) return s.defaultColour;
    if (s.colourMode == 2 || s.colourMode == 3) return s.secondColour;
    if (SystemSelected(score, row)) return StateColour(kSelectedColour, s.defaultColour);
    return options.barlineToolActive ? StateColour(kToolColour, s.defaultColour) : s.defaultColour;
}

}  // namespace

int BarlinePattern(int kind) {
    // Read from bit 2 upward, left to right: 228 is one filled column, two blank and three filled,
    // and 156 is its mirror image. 229 is 228 with dots on the left, 158 is 156 with dots on the
    // right. The table needs one entry for each kind in the range checked below.
    static constexpr int kPatterns[] = {4,   28,  36,  228, 156, 38,  37,  158, 229,
                                        31,  39,  1255, 0, 924, 926, 925, 927, 292};
    if (kind < rec::barl::kKindFirst || kind > rec::barl::kKindLast) return 0;
    return kPatterns[kind - rec::barl::kKindFirst];
}

int DrawBarline(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g,
                const NotationDrawOptions& options) {
    if (!score || !dc) return 1;
    const std::uint8_t* data = CScoreElement(score, row, offset).GetData();
    if (!data || RecordTag(data) != tag::kBarl) return 1;
    // Byte 4 of the record gives its length.
    const RecordBytes record(data, data[4]);
    RECT rect;
    RecordRect(record, &rect, g);
    if (!dc->RectVisible(rect)) return 1;
    DrawDebugRect(dc, rect, 0);

    const int pattern = BarlinePattern(GetField(record, rec::barl::kKind));
    if (pattern == 0) return 1;
    const COLORREF colour = BarlineColour(score, row, options);
    // At least 1, so that columns keep a width at the smallest zooms.
    const int U = std::max(g.m_nZoomUnit, 1);
    const int S = g.m_nZoomSpacing;
    const int Hz = g.m_nZoomHeight;
    const int columns = ColumnCount(pattern);
    const CShortRect box = RecordBox(record);
    int x = g.ZoomPoint(box.left + GetField(record, rec::hdr::kAnchor), 0).x;
    // A barline less than a space from the staff's right end, or past it, is aligned so that its
    // last column starts at that end. With width 1000, unit 2 and 6 columns, x becomes 990 and the
    // last column covers 1000 to 1002.
    if (g.m_nZoomWidth - x < S) x = g.m_nZoomWidth - U * (columns - 1);

    const bool first = score->GetCurStaff(row) == 0;
    bool startsGroup = first;
    bool endsGroup = score->IsLastStaff(row) != 0;
    // A barline at the very start of the staff (within its height) still joins the whole system.
    if (options.barlinesBreakAtGroups && box.left >= g.m_nHeight) {
        const std::uint16_t group = BarlineGroupFlags(score, row);
        // The group bits can only add breaks; the first and last staff of the system end the line
        // whatever they say.
        startsGroup = startsGroup || (group & 0x2) != 0;
        endsGroup = endsGroup || (group & 0x4) != 0;
    }
    int top = g.ZoomY(box.top) - S;
    int bottom = g.ZoomY(box.bottom) + S;
    top = startsGroup ? 0 : std::min(top, 0);
    // The extra unit covers the thickness of the bottom staff line. Inside a group the line
    // reaches further when the record's box does, towards the neighbouring staff.
    bottom = endsGroup ? Hz + U : std::max(bottom, Hz + U);

    for (int i = 0; i < columns; ++i) {
        if (pattern & (4 << i)) g.FillRect(dc, RECT{x + i * U, top, x + (i + 1) * U, bottom}, colour);
    }
    if (!g.m_bOneLine && (pattern & 3)) {
        const SymbolMetrics metrics(&g);
        const SIZE dot = metrics.GetSymbolSize(dc, kDot);
        const int spaces = std::max(g.m_nSpaces, 1);
        // One and a half staff spaces, rounded, less half the dot: height 40 with 4 spaces gives
        // 124 / 8 = 15, the middle of the second space. The other dot sits one space lower.
        const int y = (3 * Hz + spaces) / (2 * spaces) - dot.cy / 2;
        dc->SetTextColor(colour);
        for (const bool left : {true, false}) {
            if (!(pattern & (left ? 1 : 2))) continue;
            // Two units separate the dots from the outermost column on either side.
            const int dx = left ? x - 2 * U - dot.cx : x + columns * U + 2 * U;
            metrics.DrawSymbol(dc, dx, y, kDot, nullptr);
            metrics.DrawSymbol(dc, dx, y + S, kDot, nullptr);
        }
    }
    if (!first) return 1;

    const int endings = GetField(record, rec::barl::kEndings);
    if (endings != 0) {
        const int hookTop = top - 2 * S;
        // The low four bits open an ending, with the hook running right and its numbers beside it:
        // 1 with a count of 2 gives "1. 2.".
        if (endings & 0x0F) {
            g.FillRect(dc, RECT{x, hookTop, x + U, top - U}, colour);
            g.FillRect(dc, RECT{x, hookTop, x + 2 * S, hookTop + U}, colour);
            std::string text = std::to_string(endings & 0x0F) + ".";
            const int count = GetField(record, rec::barl::kEndingCount);
            for (int n = 1; n < count; ++n) text += " " + std::to_string((endings & 0x0F) + n) + ".";
            MusicFontDC font(dc, 6, S, colour, gdi::TRANSPARENT);
            // Text goes straight to the device context, so the zoom origin is added by hand.
            dc->TextOut(x + 2 * U + g.m_nZoomLeft, hookTop + U + g.m_nZoomTop, text);
        }
        // The high four bits close an ending, with the hook running left. Both parts can be drawn
        // on one barline.
        if (endings & 0xF0) {
            g.FillRect(dc, RECT{x, hookTop, x + U, top - U}, colour);
            g.FillRect(dc, RECT{x - 2 * S, hookTop, x, hookTop + U}, colour);
        }
        return 1;
    }
    const int number = EmfBarlineMeasure(score->GetData(), row, record);
    // Mode 2 shows the number at every barline, mode 1 only at one closer to the staff's left edge
    // than the staff is high.
    const bool shown = options.measureNumberMode == 2 || (options.measureNumberMode == 1 && x < Hz);
    // The offset must leave a positive number: measure 5 with offset 3 shows 8, with offset -5
    // nothing.
    if (number > 0 && options.measureNumberOffset + number > 0 && shown) {
        const std::string text = std::to_string(std::abs(number) + options.measureNumberOffset);
        MusicFontDC font(dc, 2, S, colour, gdi::TRANSPARENT);
        SIZE size{};
        dc->GetTextExtent(text, &size);
        dc->TextOut(x - size.cx / 2 + g.m_nZoomLeft, top - Hz / 2 + g.m_nZoomTop, text);
    }
    return 1;
}

}  // namespace lyr
