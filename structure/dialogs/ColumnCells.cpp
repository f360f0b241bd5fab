/*
 * Computes the geometry, text colour and shortened text of list cells from plain values, so that
 * painting, hit testing and editor placement share the same rules. Stops must be ascending, and n
 * stops make n + 1 columns.
 */
#include "structure/dialogs/ColumnCells.h"

#include <algorithm>

namespace lyr {

// A stop belongs to the column on its right: with stops 50 and 120, x 49 is in column 0, 50 in
// column 1 and 120 in column 2.
int ColumnAt(std::span<const int> stops, int x) {
    int column = 0;
    for (const int stop : stops) {
        if (x < stop) return column;
        ++column;
    }
    return column;
}

CellSpan ColumnSpan(std::span<const int> stops, int column, int rowRight) {
    const int last = static_cast<int>(stops.size());
    column = std::clamp(column, 0, last);
    const int left = column == 0 ? 0 : stops[static_cast<std::size_t>(column - 1)];
    const int right = column == last ? rowRight : stops[static_cast<std::size_t>(column)];
    return {left, right};
}

RECT EditorRect(CellSpan cell, int rowTop, int rowBottom) {
    return RECT{cell.left - 2, rowTop - 2, cell.right - 1 - 2, rowBottom + 2};
}

COLORREF CellTextColour(std::uint32_t style, bool listEnabled, ColourAndEnabled item, ColourAndEnabled column,
                        bool selected, const ListColours& colours) {
    using namespace columnstyle;
    if (!listEnabled) return colours.grey;
    const bool itemColours = (style & kItemColours) != 0;
    COLORREF colour = itemColours ? item.colour : column.colour;
    // With kItemColours, a red item in a black column stays red when selected, while a black one
    // takes the highlight text colour.
    if (selected && (style & kKeepSelectedColour) == 0 && !(itemColours && item.colour != column.colour)) {
        colour = colours.highlightText;
    }
    const bool enabled = (style & kEitherEnabled) != 0 ? item.enabled || column.enabled : item.enabled && column.enabled;
    return enabled ? colour : colours.grey;
}

std::string EllipsizeCell(std::string_view text, int width, const std::function<int(std::string_view)>& extent) {
    if (width <= 0) return {};
    if (extent(text) <= width) return std::string(text);
    // The dots count towards the width: at 10 pixels a character and a width of 60, "Violoncello"
    // becomes "Vio...".
    std::size_t keep = 0;
    while (keep < text.size() && extent(std::string(text.substr(0, keep + 1)) + "...") <= width) ++keep;
    return std::string(text.substr(0, keep)) + "...";
}

}  // namespace lyr
