/*
 * Draws a tuplet record as its number or ratio, with a bracket, a curve or no line at all. The
 * stored box is zoomed first and gives default line ends, which explicit end heights in the record
 * replace. The line then fixes the height of the text, which is drawn last. Box coordinates stay
 * relative to the staff until the zoomed origin is added, once for each value.
 */
#include "notation/layout/TupletDrawing.h"

#include <algorithm>
#include <utility>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kRound = 1;
constexpr int kSquare = 2;
constexpr int kBeamed = 4;
constexpr int kDigitGlyph = 78;
constexpr RecordField kSwapByte{19, 1, false};
constexpr RecordField kStartY{20, 2, true};
constexpr RecordField kEndY{22, 2, true};
constexpr RecordField kPlacement{29, 1, false};

// The y of the line from (x0, y0) to (x1, y1) at x.
int LineY(int x0, int y0, int x1, int y1, int x) {
    // Equal x values would divide by zero, so the start's y is used. From (0, 10) to (30, 16), x =
    // 10 gives 10 + 6 * 10 / 30 = 12.
    return x1 == x0 ? y0 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

}  // namespace

std::string TupletText(int actual, int normal, bool fullRatio) {
    static constexpr std::pair<int, int> kPlain[] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 2}};
    const bool plain = std::find(std::begin(kPlain), std::end(kPlain), std::make_pair(actual, normal)) != std::end(kPlain);
    if (fullRatio || !plain) return std::to_string(actual) + ":" + std::to_string(normal);
    return std::to_string(actual);
}

int DrawTuplet(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g,
               const NotationDrawOptions& options) {
    if (!score || !dc) return 1;
    const std::uint8_t* data = CScoreElement(score, row, offset).GetData();
    if (!data || RecordTag(data) != tag::kTupl) return 1;
    const RecordBytes record(data, data[4]);
    const COLORREF colour = NotationCalls().RecordColor(score, row, offset, g);
    RECT rect;
    RecordRect(record, &rect, g);
    // Leaves before the font and pen are selected, so there is nothing to put back.
    if (!dc->RectVisible(rect)) return 1;
    DrawDebugRect(dc, rect, 0);
    MusicFontDC font(dc, 2, g.m_nZoomSpacing, colour, gdi::TRANSPARENT);
    const PenDesc oldPen =
        dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, IsRecordSelected(record) ? StateColour(kSelectedColour, colour) : colour});

    const CShortRect stored = RecordBox(record);
    RECT box{stored.left, stored.top, stored.right, stored.bottom};
    g.ZoomRect(&box);
    const std::string text = TupletText(GetField(record, rec::tupl::kTupletNumber),
                                        GetField(record, rec::tupl::kNormalNumber), options.fullTupletRatio);
    SIZE extent{};
    dc->GetTextExtent(text, &extent);
    // Centres the text: a box from 100 to 160 and a text 20 wide give (260 - 20) / 2 = 120, before
    // the origin is added.
    const int textX = g.m_nZoomLeft + (box.left + box.right - extent.cx) / 2;
    const int S = g.m_nZoomSpacing;
    // At least 1, or the stroke loops below would draw nothing at a small zoom.
    const int U = std::max(g.m_nZoomUnit, 1);
    const int G = SymbolMetrics(&g).GetSymbolSize(dc, kDigitGlyph).cy;
    const bool below = (GetField(record, kPlacement) & 0x80) != 0;
    const int sign = below ? 1 : -1;  // hooks point away from the notes
    // Keeps a strip of the digit's height plus half a spacing free for the number at the box's
    // outer edge.
    if (below) {
        box.bottom -= G + S / 2;
    } else {
        box.top += G + S / 2;
    }
    const int style = options.tupletStyle & 7;
    const bool swapped = (GetField(record, kSwapByte) & 0x20) != 0;
    const int startY = GetField(record, kStartY);
    const int endY = GetField(record, kEndY);
    // Both values zero means no explicit ends; if just one is zero, it counts as a real height.
    const bool explicitEnds = startY != 0 || endY != 0;

    // The bracket's ends, page-relative device units.
    int left = box.left + g.m_nZoomLeft;
    int right = box.right + g.m_nZoomLeft;
    int y0 = 0, y1 = 0;
    int textY = 0;
    if (style == kSquare) {
        int y = below ? box.bottom : box.top;
        // A flat bar has a single height, so the outer of the two ends is taken: the lower one
        // below the notes, the upper one above.
        if (explicitEnds) y = below ? std::max(g.ZoomY(startY), g.ZoomY(endY)) : std::min(g.ZoomY(startY), g.ZoomY(endY));
        y += g.m_nZoomTop;
        // Each pass moves the sides one unit inward while the bar stays at y, so only the hooks
        // grow thicker.
        for (int i = 0; i < U; ++i) {
            dc->MoveTo(left + i, y - sign * S);
            dc->LineTo(left + i, y);
            dc->LineTo(right - i, y);
            dc->LineTo(right - i, y - sign * S);
        }
        textY = below ? y : y - S - G;
    } else {
        int top = box.top, bottom = box.bottom;
        if (style == kRound || style == kBeamed) {
            if (below) {
                top += S;
            } else {
                bottom -= S;
            }
        }
        // Without explicit ends the line runs from the box's top at the left to its bottom at the
        // right; the flag turns the slope round.
        if (swapped) std::swap(top, bottom);
        y0 = top + g.m_nZoomTop;
        y1 = bottom + g.m_nZoomTop;
        if (style == kRound) {
            y0 -= sign * S;
            y1 -= sign * S;
        }
        // Comes after the style's offsets because explicit heights are used as they are, without
        // them.
        if (explicitEnds) {
            y0 = g.ZoomY(startY) + g.m_nZoomTop;
            y1 = g.ZoomY(endY) + g.m_nZoomTop;
        }
        // Taken at the text's left edge, not at its middle, so on a slope the number follows that
        // point.
        const int lineY = LineY(left, y0, right, y1, textX);
        if (style == kRound) {
            // The inner control points lie at the thirds and keep the height of the nearer end, so
            // the curve leaves both ends level: ends at 0 and 90 give 30 and 60.
            const POINT points[4] = {{left, y0}, {(2 * left + right) / 3, y0}, {(left + 2 * right) / 3, y1}, {right, y1}};
            NotationCalls().DrawBezierCurve(*dc, points, below ? 1 : 0, std::max(g.ZoomY(6), 1));
            textY = below ? lineY : lineY - S - G;
        } else if (style == kBeamed) {
            // The whole bracket is repeated one unit lower each time, which thickens the slanted
            // line but not the hooks.
            for (int i = 0; i < U; ++i) {
                dc->MoveTo(left, y0 - sign * S + i);
                dc->LineTo(left, y0 + i);
                dc->LineTo(right, y1 + i);
                dc->LineTo(right, y1 - sign * S + i);
            }
            textY = below ? lineY : lineY - S - G;
        } else {
            textY = below ? lineY : lineY - S;
        }
        const ScoreEditState* state = EditStateOf(*score);
        // Handles at both line ends, shown only during a drag; the flat bracket has none.
        if (state && state->Owner().m_nDragState != 0) {
            dc->Rectangle(left, y0 - 3, left + 6, y0 + 3);
            dc->Rectangle(right - 5, y1 - 3, right + 1, y1 + 3);
        }
    }
    dc->TextOut(textX, textY, text);
    dc->SelectPen(oldPen);
    return 1;
}

}  // namespace lyr
