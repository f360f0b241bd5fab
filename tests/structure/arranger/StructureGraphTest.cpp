// The arrangement as a graph: the cells a point hits, the boxes and lines
// drawn for a scrolled view, and where the scroll bar's actions go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/arranger/StructureGraph.h"

namespace lyr::test {
namespace {

using namespace structure;

// A view 592 wide: columns of 158 pixels, boxes 118 wide, lines across the 40 between.
StructureGraph View(int scroll = 0, int height = 344) {
    // The width of 592 is four columns of 158 less the last gap of 40. ForView works out the
    // geometry, and the scroll offset, in pixels, is set afterwards.
    StructureGraph graph = StructureGraph::ForView(592, height);
    graph.scroll = scroll;
    return graph;
}

// Rows are 19 pixels high and the row is (y + scroll) / 19: with y 5 and scroll 57 that is 62 /
// 19, row 3. Boxes cover x up to 117 of a column and the gap runs from 118 to 157. Pixel 0 of the
// view misses, while 158, the start of the second column, hits.
TEST(StructureGraphTest, APointHitsTheCellOfItsColumnAndRowOutsideTheGaps) {
    EXPECT_EQ(View().columnWidth, 158);
    struct Case {
        const char* what;
        POINT point;
        int scroll, columns;
        ItemCell cell;
    } cases[] = {
        {"first box", {5, 3}, 0, 3, {0, 0}},
        {"the left edge itself", {0, 3}, 0, 3, {}},
        {"last pixel of a box", {117, 18}, 0, 3, {0, 0}},
        {"the gap after it", {118, 5}, 0, 3, {}},
        {"end of the gap", {157, 5}, 0, 3, {}},
        {"second column, second row", {158, 19}, 0, 3, {1, 1}},
        {"scrolled by three rows", {170, 5}, 57, 3, {1, 3}},
        {"voices hidden", {3 * 158 + 5, 5}, 0, 3, {}},
        {"voices shown", {3 * 158 + 5, 5}, 0, 4, {3, 0}},
        {"above the graph", {5, -20}, 0, 3, {}},
        {"above the view, still in the graph", {5, -20}, 38, 3, {0, 0}},
        {"below the view", {5, 400}, 0, 3, {0, 21}},
    };
    for (const Case& c : cases) {
        StructureGraph graph = View(c.scroll);
        // A default cell means no hit. A hit tells nothing about an item being there: the test has
        // no model, and y 400 gives row 21 although the view ends at 344.
        EXPECT_EQ(graph.HitTest(c.point, c.columns), c.cell) << c.what;
    }
}

TEST(StructureGraphTest, BoxesSitInsideTheirCellsShiftedByTheScroll) {
    const StructureGraph graph = View(19);
    // The cell is in graph coordinates and ignores the scroll: left 2 * 158 = 316, top 3 * 19 =
    // 57, and 118 by 19 pixels in size.
    const RECT cell = graph.CellRect(2, 3);
    EXPECT_EQ((std::vector<int>{cell.left, cell.top, cell.right, cell.bottom}), (std::vector<int>{316, 57, 434, 76}));
    // The box is the cell drawn in by one pixel on each side and moved up by the scroll: top 57 +
    // 1 - 19 = 39, bottom 76 - 1 - 19 = 56.
    const RECT box = graph.ItemBox(2, 3);
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{317, 39, 433, 56}));
    // Headings line up with the boxes: the given left offset, one pixel of inset and two columns.
    // Their width is the box width, 433 - 317 = 116.
    EXPECT_EQ(graph.HeadingLeft(10, 2), 10 + 1 + 316);
    EXPECT_EQ(graph.HeadingWidth(), 116);
}

TEST(StructureGraphTest, ScrollActionsStayBetweenTheTopAndTheLastPage) {
    // 30 rows are 570 pixels: the view of 344 stops at 227.
    struct Case {
        const char* what;
        int scroll;
        GraphScroll action;
        int tracked, to;
    } cases[] = {
        {"line down", 0, GraphScroll::LineDown, 0, 19},
        {"line up at the top", 0, GraphScroll::LineUp, 0, 0},
        {"line up", 100, GraphScroll::LineUp, 0, 81},
        {"line down at the end", 220, GraphScroll::LineDown, 0, 227},
        {"page down goes to the end", 0, GraphScroll::PageDown, 0, 227},
        {"bottom", 50, GraphScroll::Bottom, 0, 227},
        {"page up goes to the start", 200, GraphScroll::PageUp, 0, 0},
        {"top", 200, GraphScroll::Top, 0, 0},
        {"thumb", 0, GraphScroll::Track, 120, 120},
        {"thumb past the end", 0, GraphScroll::Track, 900, 227},
    };
    // The tracked position matters only for the thumb. The limit of 227 is one more than 570 - 344
    // = 226; a line down from 220 would reach 239 and is held there.
    for (const Case& c : cases) EXPECT_EQ(View(c.scroll).Scrolled(c.action, c.tracked, 30), c.to) << c.what;
    EXPECT_TRUE(View().Scrollable(30));
    EXPECT_FALSE(View().Scrollable(18)) << "18 rows fit";
    // Ten rows take 190 pixels, less than the view, so the limit is 0 and a page down stays at the
    // top.
    EXPECT_EQ(View().Scrolled(GraphScroll::PageDown, 0, 10), 0) << "nothing to scroll";
}

TEST(StructureGraphTest, ShowingARowMovesTheViewAsLittleAsPossible) {
    struct Case {
        int scroll, row, to;
    } cases[] = {
        {0, 5, 0},         // already shown
        {0, 17, 0},        // its bottom 342 is inside the view's 344
        {0, 18, 17},       // its bottom 361 becomes the view's bottom
        {190, 3, 57},      // above: its top becomes the view's top
        {190, 10, 190},
    };
    // The result is the new scroll offset and the graph itself is not changed. In the last case
    // the top of row 10 is exactly 190, which still counts as shown.
    for (const Case& c : cases) EXPECT_EQ(View(c.scroll).ShowingRow(c.row), c.to) << c.scroll << " " << c.row;
}

TEST(StructureGraphTest, ThePictureHasTheVisibleBoxesAndTheLinesThatCrossTheView) {
    CStructureModel model;
    const int document = model.AddCollected(kDocuments, -1, 0, "Song.vov");
    const int scorePart = model.AddCollected(kScoreParts, document, 0, "Super System");
    model.AddCollected(kParts, scorePart, 0, "Flute");
    model.AddCollected(kParts, scorePart, 30, "Oboe");
    // The returned number serves as an index further down and as a parent id elsewhere. Both uses
    // work because ids count up from 0 in a column and nothing has been removed.
    const int voice = model.AddCollected(kVoices, 0, 0, "Flute", 0x0000FF);
    model.AddCollected(kParts, -1, 3, "Loose");
    model.Items(kParts)[1].flags |= kSelected;

    // Row 30 starts at pixel 570, below the view of 344, so the oboe gets no box. Its line is
    // still kept, because it runs from there up to the score part on row 0.
    GraphPicture picture = DrawGraph(model, View());
    ASSERT_EQ(picture.boxes.size(), 4u) << "the oboe is below the view, voices hidden";
    EXPECT_EQ(picture.boxes[0].name, "Song.vov");
    EXPECT_EQ(picture.boxes[3].name, "Loose");
    ASSERT_EQ(picture.links.size(), 3u) << "the loose part has none; the oboe's crosses the view";
    // A line runs from the child's left box edge, 158 + 1, to the parent's right box edge, 117, at
    // the middle of the row, 9 pixels down.
    EXPECT_EQ(picture.links[0].from.x, 159);
    EXPECT_EQ(picture.links[0].from.y, 9);
    EXPECT_EQ(picture.links[0].to.x, 117);
    EXPECT_FALSE(picture.links[0].selected);
    EXPECT_TRUE(picture.links[2].selected);
    // The end point lies at 579, well outside the view: the picture holds whole lines, not cut
    // ones.
    EXPECT_EQ(picture.links[2].from.y, 30 * 19 + 9);

    model.m_nColumns = 4;
    // Scrolled by 20 rows, the view begins at pixel 380. The other lines run along row 0 and end
    // above it, and the voice, though its column is now shown, is on row 0 too.
    picture = DrawGraph(model, View(19 * 20));
    ASSERT_EQ(picture.boxes.size(), 1u);
    EXPECT_TRUE(picture.boxes[0].selected);
    EXPECT_EQ(picture.boxes[0].name, "Oboe");
    EXPECT_EQ(picture.links.size(), 1u) << "only the oboe's line reaches the view";
    // Row 21 starts at 399, just inside the view, so the voice gets a box after the part's, with
    // the colour it was collected with.
    model.Items(kVoices)[static_cast<std::size_t>(voice)].row = 21;
    picture = DrawGraph(model, View(19 * 20));
    ASSERT_EQ(picture.boxes.size(), 2u);
    EXPECT_EQ(picture.boxes[1].color, 0x0000FFu);
}

TEST(StructureGraphTest, LinesAreCutToTheBandTheViewShows) {
    struct Case {
        POINT from, to;
        bool kept;
        POINT clippedFrom, clippedTo;
    } cases[] = {
        {{0, 10}, {40, 20}, true, {0, 10}, {40, 20}},       // inside
        {{0, -100}, {40, 100}, true, {20, 0}, {40, 100}},   // from above, cut at the top
        {{40, 300}, {0, 0}, true, {20, 150}, {0, 0}},       // from below, cut at the bottom
        {{0, -150}, {60, 300}, true, {20, 0}, {40, 150}},   // across both edges
        {{0, -10}, {40, -1}, false, {}, {}},                // wholly above
        {{0, 151}, {40, 900}, false, {}, {}},               // wholly below
    };
    for (const Case& c : cases) {
        // The points are cut in place, so copies are passed and the case keeps its values for the
        // comparison.
        POINT from = c.from, to = c.to;
        // The cut keeps the slope: from (0,-150) to (60,300) the line gains 60 in x over 450 in y,
        // so it meets y 0 at x 20 and y 150 at x 40.
        EXPECT_EQ(ClipToBand(from, to, 0, 150), c.kept) << c.from.y << " " << c.to.y;
        // For a rejected line only the return value counts; what the points hold then is not
        // checked.
        if (!c.kept) continue;
        EXPECT_EQ((std::vector<int>{from.x, from.y, to.x, to.y}),
                  (std::vector<int>{c.clippedFrom.x, c.clippedFrom.y, c.clippedTo.x, c.clippedTo.y}));
    }
}

}  // namespace
}  // namespace lyr::test
