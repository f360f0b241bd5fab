/*
 * Turns small pictures drawn as text into images, runs Blobify on them and compares the connected
 * components it returns with expected point counts, first points and bounds. Pixels touching only
 * at a corner belong together, and shapes are listed in the order a row by row scan meets their
 * first pixel. Further tests cover merging arms, the limit on the number of shapes, the gray
 * threshold and refused input.
 */
#include "ocr/engine/Blobify.h"

#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::ImageGuard;
using test::MakeBilevel;
using test::OwnedList;
using test::ReportRecorder;

class BlobifyTest : public test::ImagingTest {};

struct Found {
    int points;
    ShapePoint first;
    // Bounds are inclusive: a lone pixel at (2, 0) has 2, 0, 2, 0.
    int xmin, ymin, xmax, ymax;
    bool operator==(const Found&) const = default;
};

std::vector<Found> Describe(const ShapeList* list) {
    std::vector<Found> found;
    for (const Shapestruct* s : list->items) {
        found.push_back({ShapePointCount(s), s->points.at(0), s->xmin, s->ymin, s->xmax, s->ymax});
        // Checked here so that each shape in the table cases is covered, merged ones included.
        EXPECT_EQ(s->refs, 1);
    }
    return found;
}

bool operator==(const ShapePoint& a, const ShapePoint& b) { return a.x == b.x && a.y == b.y; }

TEST_F(BlobifyTest, ComponentsComeInTheOrderOfTheirFirstPixel) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Found> shapes;
    } cases[] = {
        {"U whose arms meet in the bottom row",
         {"#...#", "#...#", "#...#", "#####"},
         {{11, {0, 0}, 0, 0, 4, 3}}},
        {"V whose arms meet below, right arm first in its row",
         {"..#.#", ".#..#", "#...#", ".###."},
         {{9, {2, 0}, 0, 0, 4, 3}}},
        {"diagonal contact above-right", {".#", "#."}, {{2, {1, 0}, 0, 0, 1, 1}}},
        {"two columns apart", {"#.#"}, {{1, {0, 0}, 0, 0, 0, 0}, {1, {2, 0}, 2, 0, 2, 0}}},
        {"width 1, rows 0, 1 and 3", {"#", "#", ".", "#"}, {{2, {0, 0}, 0, 0, 0, 1}, {1, {0, 3}, 0, 3, 0, 3}}},
        {"checkerboard 2 x 2", {"#.", ".#"}, {{2, {0, 0}, 0, 0, 1, 1}}},
        {"white bytes skipped, contact across a byte edge",
         {"........#.......#", "#......#........."},
         {{2, {8, 0}, 7, 0, 8, 1}, {1, {16, 0}, 16, 0, 16, 0}, {1, {0, 1}, 0, 1, 0, 1}}},
        {"last column joins left and above",
         {"...#", "..##"},
         {{3, {3, 0}, 2, 0, 3, 1}}},
        {"all white", {"........", "........"}, {}},
    };
    for (const auto& c : cases) {
        ImageGuard image{MakeBilevel(c.rows)};
        OwnedList list(Blobify(image.get()));
        // The all-white picture must also give a list, an empty one; null is the answer for a
        // missing image, as checked after the loop.
        ASSERT_TRUE(list) << c.name;
        EXPECT_EQ(Describe(list.get()), c.shapes) << c.name;
    }
    EXPECT_EQ(Blobify(nullptr), nullptr);
    EXPECT_EQ(BlobifyBINARY(nullptr), nullptr);
}

TEST_F(BlobifyTest, AMergedShapeKeepsEveryPixelLabelledForLaterRows) {
    // Two arms merge in row 2; row 3 then touches only the right arm's old pixels.
    ImageGuard image{MakeBilevel({"#...#", "#...#", "#####", "....#", "...#."})};
    OwnedList list(Blobify(image.get()));
    ASSERT_EQ(ShapeListCount(list.get()), 1);
    // All ink counts once: 2 + 2 + 5 + 1 + 1 = 11.
    EXPECT_EQ(ShapePointCount(ShapeListGet(list.get(), 0)), 11);
}

TEST_F(BlobifyTest, TooManyShapesStopsWithATraceAndKeepsThoseFound) {
    std::vector<std::string> rows;
    for (int y = 0; y < 41; ++y) {
        std::string row;
        // Ink only where both coordinates are even, so no two pixels touch even at a corner: 21 x
        // 21 = 441 separate shapes.
        for (int x = 0; x < 41; ++x) row += (x % 2 == 0 && y % 2 == 0) ? '#' : '.';
        rows.push_back(row);
    }
    ImageGuard image{MakeBilevel(rows)};
    OwnedList list(Blobify(image.get()));
    ASSERT_TRUE(list);
    // Twenty inked rows give 420 shapes; the 421st is the first pixel of row 40, where the scan
    // stops, leaving the last 20 unlisted.
    EXPECT_EQ(ShapeListCount(list.get()), 421);
    EXPECT_TRUE(ReportRecorder::Has("BlobifyBINARY", "To much shapes (421)"));
    EXPECT_TRUE(ReportRecorder::AtLevel(0).empty());
}

TEST_F(BlobifyTest, GrayIsCutAt127AndOtherTypesAreRefused) {
    // 126 becomes ink and 127 stays white, so columns 0 and 2 are separate shapes. If 127 counted
    // as ink, all four pixels would join into one.
    ImageGuard gray{test::MakeGray(4, 1, [](int x, int) { return x % 2 == 0 ? 126 : 127; })};
    OwnedList list(Blobify(gray.get()));
    ASSERT_TRUE(list);
    ASSERT_EQ(ShapeListCount(list.get()), 2);
    EXPECT_EQ(ShapeListGet(list.get(), 0)->xmin, 0);
    EXPECT_EQ(ShapeListGet(list.get(), 1)->xmin, 2);

    ImageGuard color;
    // Asserted so that the null below comes from the image type and not from a failed allocation.
    ASSERT_EQ(ImgAlloc(color.get(), 2, 2, kImgColor), 0);
    EXPECT_EQ(Blobify(color.get()), nullptr);
    EXPECT_TRUE(ReportRecorder::Has("Blobify", "Not supported for this image type"));
}

}  // namespace
}  // namespace lyr
