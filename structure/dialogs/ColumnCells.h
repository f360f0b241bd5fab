#pragma once
// The cells of a column list's rows without the user interface: which
// column a point falls in, a cell's span, the rectangle a cell editor takes,
// a cell's text colour by the list's style bits, and a text shortened with
// "..." to fit its cell.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Geometry.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

// Style bits of a column list.
namespace columnstyle {
inline constexpr std::uint32_t kItemColours = 0x01;         // a cell takes its item's colour, else its column's
inline constexpr std::uint32_t kEitherEnabled = 0x02;       // a cell is enabled when item or column is (else both)
inline constexpr std::uint32_t kDisabledUnselected = 0x04;  // a disabled item never shows as selected
inline constexpr std::uint32_t kKeepSelectedColour = 0x08;  // a selected cell keeps its colour
inline constexpr std::uint32_t kEllipsis = 0x10;            // texts too wide for their cell end in "..."
}  // namespace columnstyle

// A column's left and right edge in pixels.
struct CellSpan {
    int left = 0, right = 0;
};

// The columns of a row are bounded by the tab stops (pixels, ascending):
// column 0 runs from 0 to the first stop, the last from the last stop to the
// row's right edge. The column holding x; right of the last stop the last.
int ColumnAt(std::span<const int> stops, int x);
// The span of a column (the last one for a larger index).
CellSpan ColumnSpan(std::span<const int> stops, int column, int rowRight);
// Where a cell editor goes over a cell: 2 pixels taller at top and bottom,
// its right edge a pixel in, the whole shifted 2 pixels left.
RECT EditorRect(CellSpan cell, int rowTop, int rowBottom);

struct ColourAndEnabled {
    COLORREF colour = 0;
    bool enabled = true;
};
// The colours a list takes from the desktop.
struct ListColours {
    COLORREF grey = 0x808080;
    COLORREF highlightText = 0xFFFFFF;
};
// A cell's text colour: grey in a disabled list or for a disabled cell;
// else the item's (kItemColours) or column's colour, or when selected the
// highlight text colour unless kKeepSelectedColour (with kItemColours an
// item colour differing from the column's wins over the highlight).
COLORREF CellTextColour(std::uint32_t style, bool listEnabled, ColourAndEnabled item, ColourAndEnabled column,
                        bool selected, const ListColours& colours);

// The text shortened to `width` pixels as measured by `extent`: unchanged
// when it fits, else the longest prefix that fits with "..." after it, "..."
// alone (clipped by the drawing) when not even that fits; empty for an
// empty cell (width <= 0).
std::string EllipsizeCell(std::string_view text, int width, const std::function<int(std::string_view)>& extent);

}  // namespace lyr
