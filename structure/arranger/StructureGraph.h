#pragma once
// The arrangement drawn as a graph: one column of boxes per shown column of
// the model, a box per item on its row, and a line from every item to its
// parent's box. Columns are as wide as a quarter of the view less the gap
// the lines cross; rows are 19 pixels. The view shows a window of the graph
// that scrolls vertically.
//
// Graph coordinates have row 0 at y 0; view coordinates are the graph's less
// the scroll position.

#include <string_view>
#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "structure/arranger/StructureModel.h"

namespace lyr {

namespace structure {
inline constexpr int kRowHeight = 19;
inline constexpr int kLinkGap = 40;  // between a column's boxes and the next column
}  // namespace structure

// How the scroll bar was moved.
enum class GraphScroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Track };

struct StructureGraph {
    int columnWidth = 0;  // a column with the gap after it
    int viewHeight = 0;
    int scroll = 0;  // the graph's y at the view's top

    // The geometry of a view of this client size.
    static StructureGraph ForView(int clientWidth, int clientHeight);

    // The cell's rectangle in graph coordinates.
    RECT CellRect(int column, int row) const;
    // The box drawn for an item on the cell, in view coordinates.
    RECT ItemBox(int column, int row) const;
    // The cell under a view point, whether or not an item is on it; the
    // empty cell outside the shown columns, in a gap or above the graph.
    ItemCell HitTest(POINT point, int shownColumns) const;

    // The column headings: the first's left is given, each of the others a column further.
    int HeadingLeft(int firstLeft, int column) const { return firstLeft + 1 + column * columnWidth; }
    int HeadingWidth() const { return columnWidth - 42; }

    // The scroll bar over `rows` rows: its maximum, and whether it scrolls at all.
    static int ScrollMaximum(int rows) { return rows * structure::kRowHeight; }
    bool Scrollable(int rows) const { return viewHeight < ScrollMaximum(rows); }
    // The largest scroll position.
    int ScrollLimit(int rows) const;
    // The scroll position after a scroll bar action (`tracked` for Track).
    int Scrolled(GraphScroll action, int tracked, int rows) const;
    // The scroll position that shows the row, moving as little as possible.
    int ShowingRow(int row) const;
};

// What the view paints for a model: the visible boxes and the lines to the
// parents (lines are kept when they cross the view, though their boxes are not).
struct GraphBox {
    RECT box;
    bool selected = false;
    COLORREF color = structure::kWindowText;
    std::string_view name;
};
struct GraphLink {
    POINT from;  // the middle of the child's left edge
    POINT to;    // the middle of the parent's right edge
    bool selected = false;
};
struct GraphPicture {
    std::vector<GraphBox> boxes;
    std::vector<GraphLink> links;
};

// Cuts a line to the part between y `top` and `bottom` (both included), so
// that a long line to a far parent costs only its visible stretch; false
// when none of it is there.
bool ClipToBand(POINT& from, POINT& to, int top, int bottom);

// The picture of the shown columns, in the model's array order; it refers
// to the model's names, so the model must outlive it unchanged.
GraphPicture DrawGraph(const CStructureModel& model, const StructureGraph& graph);

}  // namespace lyr
