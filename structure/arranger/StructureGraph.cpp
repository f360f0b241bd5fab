/*
 * Turns the model's columns and rows into pixel geometry and back. ForView fixes the column width,
 * CellRect and ItemBox place items, and HitTest reverses that for a point in the view. The scroll
 * functions only compute positions; storing the result in `scroll` is up to the caller. DrawGraph
 * combines the geometry with the model's parent links into a list of boxes and lines.
 */
#include "structure/arranger/StructureGraph.h"

#include <algorithm>

namespace lyr {

using namespace structure;

StructureGraph StructureGraph::ForView(int clientWidth, int clientHeight) {
    StructureGraph graph;
    // The last column needs no gap after it, so one gap is added before dividing. A width of 600
    // gives (600 + 40) / 4 = 160 per column, and the last box cell ends at 480 + 120 = 600.
    graph.columnWidth = (clientWidth + kLinkGap) / kColumnCount;
    graph.viewHeight = clientHeight;
    return graph;
}

RECT StructureGraph::CellRect(int column, int row) const {
    const int left = column * columnWidth;
    const int top = row * kRowHeight;
    return RECT{left, top, left + columnWidth - kLinkGap, top + kRowHeight};
}

RECT StructureGraph::ItemBox(int column, int row) const {
    const RECT cell = CellRect(column, row);
    return RECT{cell.left + 1, cell.top + 1 - scroll, cell.right - 1, cell.bottom - 1 - scroll};
}

ItemCell StructureGraph::HitTest(POINT point, int shownColumns) const {
    if (columnWidth <= 0 || point.x <= 0) return {};
    const int column = point.x / columnWidth;
    if (column >= shownColumns || point.x >= (column + 1) * columnWidth - kLinkGap) return {};
    const int y = point.y + scroll;
    // Division rounds toward zero, so without this test a y of -5 would count as row 0.
    if (y < 0) return {};
    return {column, y / kRowHeight};
}

// For 20 rows in a view 200 high this is 380 - 200 + 1 = 181; when all rows fit it is 0.
int StructureGraph::ScrollLimit(int rows) const { return std::max(0, ScrollMaximum(rows) - viewHeight + 1); }

int StructureGraph::Scrolled(GraphScroll action, int tracked, int rows) const {
    int to = scroll;
    switch (action) {
    case GraphScroll::LineUp:
        to -= kRowHeight;
        break;
    case GraphScroll::LineDown:
        to += kRowHeight;
        break;
    case GraphScroll::PageUp:
    // A page step goes straight to the end of the graph, not by one view height.
    case GraphScroll::Top:
        to = 0;
        break;
    case GraphScroll::PageDown:
    case GraphScroll::Bottom:
        to = ScrollLimit(rows);
        break;
    case GraphScroll::Track:
        to = tracked;
        break;
    }
    return std::clamp(to, 0, ScrollLimit(rows));
}

int StructureGraph::ShowingRow(int row) const {
    const int top = row * kRowHeight;
    if (top < scroll) return top;
    // Row 12 spans 228 to 247; with scroll 0 and a view height of 200 the result is 47, which puts
    // the row at the bottom edge.
    if (top + kRowHeight > scroll + viewHeight) return top + kRowHeight - viewHeight;
    return scroll;
}

bool ClipToBand(POINT& from, POINT& to, int top, int bottom) {
    if (std::max(from.y, to.y) < top || std::min(from.y, to.y) > bottom) return false;
    auto cut = [&](POINT& end, const POINT& other) {
        const int y = end.y < top ? top : end.y > bottom ? bottom : end.y;
        if (y == end.y) return;
        // dy cannot be 0 here: this end lies outside the band, and the test above ensures that the
        // other end is not beyond the same edge. The product is taken in 64 bits so that long
        // lines do not overflow.
        const long long dx = other.x - end.x, dy = other.y - end.y;
        end.x = static_cast<int>(end.x + dx * (y - end.y) / dy);
        end.y = y;
    };
    // A line from (0,-100) to (100,100) cut to 0..50 first becomes (50,0) to (100,100), then
    // (50,0) to (75,50).
    cut(from, to);
    cut(to, from);
    return true;
}

GraphPicture DrawGraph(const CStructureModel& model, const StructureGraph& graph) {
    GraphPicture picture;
    for (int c = 0; c < model.m_nColumns && c < kColumnCount; ++c) {
        const std::vector<StructureItem>& items = model.Items(c);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const StructureItem& item = items[i];
            const RECT box = graph.ItemBox(c, item.row);
            if (box.bottom > 0 && box.top < graph.viewHeight) picture.boxes.push_back({box, item.Selected(), item.color, item.name});
            // Documents and unconnected items have no parent position, so At gives null and no
            // line is drawn.
            const StructureItem* parent = model.At(model.FindParent({c, static_cast<int>(i)}));
            if (!parent) continue;
            const RECT to = graph.ItemBox(c - 1, parent->row);
            const POINT from{box.left, (box.top + box.bottom) / 2};
            const POINT end{to.right, (to.top + to.bottom) / 2};
            // A line wholly above or below the view shows nothing.
            if (std::max(from.y, end.y) < 0 || std::min(from.y, end.y) > graph.viewHeight) continue;
            picture.links.push_back({from, end, item.Selected()});
        }
    }
    return picture;
}

}  // namespace lyr
