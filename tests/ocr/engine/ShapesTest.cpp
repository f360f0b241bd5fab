/*
 * Checks pixel shapes and the lists that hold them: how boxes and storage grow, how shapes are
 * merged, cut, copied and drawn, and how reference counts decide when a shape is freed. A new
 * shape starts with a count of 0, and each list that takes it adds one. Tests therefore hold a
 * loose shape in an OwnedShape, but leave a shape added to a list to that list. Raw pointers kept
 * beside a list are valid only while some list still holds the shape.
 */
#include "ocr/engine/Shapes.h"

#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::OwnedList;
using test::OwnedShape;
using test::ShapeOf;

class ShapesTest : public test::ImagingTest {};

struct Box {
    // Both ends are inclusive, so a single pixel at (5, 7) has the box {5, 7, 5, 7}.
    int xmin, ymin, xmax, ymax;
    bool operator==(const Box&) const = default;
};

Box BoxOf(const Shapestruct* shape) { return {shape->xmin, shape->ymin, shape->xmax, shape->ymax}; }

Box ListBox(const ShapeList* list) {
    Box box{};
    ShapeListBox(list, &box.xmin, &box.ymin, &box.xmax, &box.ymax);
    return box;
}

// The first point has to set the box outright. Growing from the zeros of a new shape would give
// {5, 7} the box {0, 0, 5, 7}.
TEST_F(ShapesTest, BoxComesFromTheFirstPointThenGrowsAndPointsGrowBy128ThenDouble) {
    const struct {
        std::vector<ShapePoint> points;
        Box box;
    } cases[] = {
        {{{5, 7}}, {5, 7, 5, 7}},
        {{{5, 7}, {2, 3}}, {2, 3, 5, 7}},
        {{{-4, 10}, {6, 2}, {0, 12}}, {-4, 2, 6, 12}},
    };
    for (const auto& c : cases) {
        OwnedShape shape(ShapeOf(c.points));
        EXPECT_EQ(BoxOf(shape.get()), c.box);
        EXPECT_EQ(ShapePointCount(shape.get()), static_cast<int>(c.points.size()));
    }
    OwnedShape shape(NewShape());
    EXPECT_EQ(ShapeCapacity(shape.get()), 0);
    EXPECT_EQ(BoxOf(shape.get()), (Box{0, 0, 0, 0}));
    // 129 points are one more than the first block of 128 holds, which forces a second growth to
    // 256. They fill columns 0 to 128, hence a width of 129.
    for (int k = 0; k < 129; ++k) AddPoint(shape.get(), k, 0);
    EXPECT_EQ(ShapeCapacity(shape.get()), 256);
    EXPECT_EQ(ShapeWidth(shape.get()), 129);
    EXPECT_EQ(ShapeHeight(shape.get()), 1);
}

TEST_F(ShapesTest, MixAndAddKeepThePixelOrderAndUniteTheBoxes) {
    OwnedShape a(ShapeOf({{1, 1}, {2, 1}}));
    OwnedShape b(ShapeOf({{8, 5}}));
    // Makes a third shape and leaves both sources alone. Its capacity is exactly the 2 + 1 points,
    // and the second source's pixel comes last, at index 2.
    OwnedShape sum(AddShapes(a.get(), b.get()));
    ASSERT_TRUE(sum);
    EXPECT_EQ(BoxOf(sum.get()), (Box{1, 1, 8, 5}));
    EXPECT_EQ(ShapeCapacity(sum.get()), 3);
    EXPECT_EQ(sum->points[2].x, 8);
    // The sum belongs to no list yet, so the caller has to free it.
    EXPECT_EQ(sum->refs, 0);

    // The first argument is the source and the second the target: a grows to three points while b
    // keeps its one.
    ASSERT_EQ(MixShapes(b.get(), a.get()), 0);
    EXPECT_EQ(BoxOf(a.get()), (Box{1, 1, 8, 5}));
    EXPECT_EQ(ShapePointCount(a.get()), 3);
    EXPECT_EQ(ShapePointCount(b.get()), 1);
    // Mixing into an empty shape takes the source's box, not (0, 0).
    OwnedShape empty(NewShape());
    ASSERT_EQ(MixShapes(b.get(), empty.get()), 0);
    EXPECT_EQ(BoxOf(empty.get()), (Box{8, 5, 8, 5}));
}

TEST_F(ShapesTest, ImagesShowThePixelsOfTheBoxAndStayAsBuilt) {
    OwnedShape dot(ShapeOf({{40, 9}}));
    const ImageObject* image = GetShapeImg(dot.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(BilevelRows(*image), (std::vector<std::string>{"#"}));
    // The same pointer comes back, because the image is built once and kept by the shape.
    EXPECT_EQ(GetShapeImg(dot.get()), image);

    OwnedShape l(ShapeOf({{10, 20}, {10, 21}, {11, 21}, {19, 21}}));
    // The box starts at (10, 20), so pixel (19, 21) lands in column 9 of row 1.
    EXPECT_EQ(BilevelRows(*GetShapeImg(l.get())), (std::vector<std::string>{"#.........", "##.......#"}));
    // The cached image shows the pixels as they were.
    OwnedShape more(ShapeOf({{12, 20}}));
    // The new pixel (12, 20) would be column 2 of row 0, yet that column still reads '.' below.
    // Pixels added after the first GetShapeImg do not appear in the image.
    MixShapes(more.get(), l.get());
    EXPECT_EQ(BilevelRows(*GetShapeImg(l.get()))[0], "#.........");

    // A deep copy has its own image, result and refs 0.
    NewShapeResult(l.get())->symbol = 'L';
    // Set by hand to show that a copy does not take over its source's count: no list holds the
    // copy.
    l->refs = 3;
    OwnedShape copy(CopyShape(l.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->refs, 0);
    EXPECT_NE(copy->image.get(), l->image.get());
    EXPECT_EQ(BilevelRows(*copy->image), BilevelRows(*l->image));
    ASSERT_NE(ShapeResult(copy.get()), nullptr);
    EXPECT_EQ(ShapeResult(copy.get())->symbol, 'L');
    // Freeing the copy's result leaves the original's in place, so the two do not share it.
    FreeShapeResult(copy.get());
    EXPECT_EQ(ShapeResult(copy.get()), nullptr);
    EXPECT_NE(ShapeResult(l.get()), nullptr);
}

// The given column belongs to the left part: cutting at 4 puts x = 3 and 4 on the left, 5 and 6 on
// the right. The points are not sorted by x, so the cut has to look at each of them. The source
// survives and serves all three cases.
TEST_F(ShapesTest, CutSplitsAtTheColumn) {
    OwnedShape shape(ShapeOf({{3, 0}, {5, 1}, {4, 2}, {6, 3}}));
    const struct {
        int column;
        int left;
        int right;
        Box leftBox;
    } cases[] = {
        {4, 2, 2, {3, 0, 4, 2}},
        {2, 0, 4, {0, 0, 0, 0}},  // left of all: an empty left shape
        {6, 4, 0, {3, 0, 6, 3}},
    };
    for (const auto& c : cases) {
        Shapestruct* left = nullptr;
        Shapestruct* right = nullptr;
        ASSERT_EQ(CutShapeAtX(shape.get(), c.column, &left, &right), 0);
        // The caller owns both halves, including one without points.
        OwnedShape ownedLeft(left);
        OwnedShape ownedRight(right);
        EXPECT_EQ(ShapePointCount(left), c.left) << c.column;
        EXPECT_EQ(ShapePointCount(right), c.right) << c.column;
        EXPECT_EQ(BoxOf(left), c.leftBox) << c.column;
        // A new half starts without an image.
        EXPECT_EQ(left->image, nullptr);
    }
}

TEST_F(ShapesTest, ListsShareShapesAndTheLastRemovalFreesThem) {
    OwnedList first(NewShapeList());
    OwnedList second(NewShapeList());
    // No OwnedShape here: the lists own it through its count, and a second owner would free it
    // twice.
    Shapestruct* shared = ShapeOf({{1, 1}});
    ASSERT_EQ(AddShape(first.get(), shared), 0);
    ASSERT_EQ(AddShape(second.get(), shared), 0);
    EXPECT_EQ(shared->refs, 2);
    EXPECT_EQ(ShapeListRemove(first.get(), 0), 0);
    EXPECT_EQ(shared->refs, 1);  // still alive in the second list (ASan would catch a free)
    EXPECT_EQ(ShapeListGet(second.get(), 0)->xmin, 1);
    EXPECT_EQ(ShapeListRemove(second.get(), 0), 0);  // freed here; LSan catches a leak

    // Moving a shape held only by the source keeps it alive.
    Shapestruct* moving = ShapeOf({{2, 3}});
    AddShape(first.get(), moving);
    // Were the source to let go first, the count would drop to 0 and the shape would be freed
    // before the target took it. A final count of 1 shows that the source's share has gone.
    ASSERT_EQ(ShapeListMoveFrom(second.get(), first.get(), 0), 0);
    EXPECT_EQ(ShapeListCount(first.get()), 0);
    ASSERT_EQ(ShapeListGet(second.get(), 0), moving);
    EXPECT_EQ(moving->refs, 1);
}

TEST_F(ShapesTest, InsertReplaceCopyAndCloneKeepOrderAndCounts) {
    OwnedList list(NewShapeList());
    Shapestruct* a = ShapeOf({{0, 0}});
    Shapestruct* b = ShapeOf({{10, 0}});
    Shapestruct* c = ShapeOf({{20, 5}});
    AddShape(list.get(), a);
    AddShape(list.get(), c);
    ASSERT_EQ(ShapeListInsert(list.get(), 1, b), 0);
    EXPECT_EQ(ShapeListGet(list.get(), 1), b);
    EXPECT_EQ(ShapeListGet(list.get(), 2), c);
    EXPECT_EQ(list->items.capacity(), 128u);

    // CopyShapeList shares the shapes, so the count of a rises to 2, while CloneShapeList makes
    // new ones that only the clone holds.
    OwnedList shared(CopyShapeList(list.get()));
    EXPECT_EQ(shared->items.capacity(), 5u);
    EXPECT_EQ(a->refs, 2);
    OwnedList clone(CloneShapeList(list.get()));
    EXPECT_NE(ShapeListGet(clone.get(), 0), a);
    EXPECT_EQ(ShapeListGet(clone.get(), 0)->refs, 1);
    EXPECT_EQ(ListBox(clone.get()), (Box{0, 0, 20, 5}));

    Shapestruct* d = ShapeOf({{30, 1}});
    ASSERT_EQ(ShapeListReplace(list.get(), 0, d), 0);
    // Reading a is still valid only because the shared copy holds it.
    EXPECT_EQ(a->refs, 1);  // still in the shared copy
    EXPECT_EQ(d->refs, 1);
    // Releasing the old entry before taking the new one would free d here, as its count is 1.
    ASSERT_EQ(ShapeListReplace(list.get(), 0, d), 0);  // by itself: kept
    EXPECT_EQ(d->refs, 1);

    TranslateShapeList(clone.get(), 5, -1);
    EXPECT_EQ(ListBox(clone.get()), (Box{5, -1, 25, 4}));
    // The points move together with the box: c's pixel goes from y = 5 to y = 4.
    EXPECT_EQ(ShapeListGet(clone.get(), 2)->points[0].y, 4);
}

TEST_F(ShapesTest, ListImageIsTheUnionBoxAndAnEmptyListHasNone) {
    OwnedList empty(NewShapeList());
    EXPECT_EQ(ListBox(empty.get()), (Box{0, 0, 0, 0}));
    EXPECT_EQ(ShapeListImg(empty.get()), nullptr);

    OwnedList list(NewShapeList());
    AddShape(list.get(), ShapeOf({{3, 2}, {4, 2}}));
    AddShape(list.get(), ShapeOf({{7, 4}}));
    const ImageObject* image = ShapeListImg(list.get());
    ASSERT_NE(image, nullptr);
    // The union box runs from (3, 2) to (7, 4), which makes 5 × 3 pixels. The middle row belongs
    // to neither shape and stays blank.
    EXPECT_EQ(BilevelRows(*image), (std::vector<std::string>{"##...", ".....", "....#"}));
}

}  // namespace
}  // namespace lyr
