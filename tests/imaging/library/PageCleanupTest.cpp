// Auto-crop, projections, despeckle, orientation and the small editing primitives.

#include <memory>

#include "imaging/library/AutoCrop.h"
#include "imaging/library/SpotRemoval.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Orientation.h"
#include "imaging/library/Projections.h"
#include "imaging/library/QuarterTurns.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::ReportRecorder;

class PageCleanupTest : public test::ImagingTest {};

// The projection functions return an array that the caller gives back through HistoFree. Holding
// it in a Profile does so even when an assertion leaves the test early, and unique_ptr skips the
// deleter for a null result.
struct ProfileDeleter {
    void operator()(int* profile) const { HistoFree(profile); }
};
using Profile = std::unique_ptr<int[], ProfileDeleter>;

// ImgCrop hands over a whole image record, not just pixel data, so it goes back through ImgDelete.
// A null crop never reaches the deleter.
struct RecordDeleter {
    void operator()(ImageObject* image) const { ImgDelete(image); }
};
using Record = std::unique_ptr<ImageObject, RecordDeleter>;

// Rows are drawn as text, '#' for ink and '.' for white. Tests index the result as rows[y][x], row
// first.
std::vector<std::string> Blank(int width, int height) { return std::vector<std::string>(height, std::string(width, '.')); }

TEST_F(PageCleanupTest, AutoCropCutsToTheInk) {
    auto rows = Blank(30, 40);
    rows[20][10] = '#';
    ImageGuard page;
    page.image = MakeBilevel(rows);
    ImageGuard cropped;
    // The single pixel at (10, 20) gives a 1 × 1 result. Its placement is the negated corner of
    // the box, and the report names the last column and row themselves, so endx equals x here.
    ASSERT_EQ(AutoCrop(cropped.get(), page.get()), kImgOk);
    EXPECT_EQ(BilevelRows(cropped.image), (std::vector<std::string>{"#"}));
    EXPECT_EQ(cropped->m_dX, -10.0);
    EXPECT_EQ(cropped->m_dY, -20.0);
    EXPECT_TRUE(ReportRecorder::Has("AutoCropBINARY", "x=10 y=20 endx=10 endy=20 imgw=30 imgh=40"));

    rows[3][29] = '#';  // in the last, partial byte of its row
    // The guard still holds the first page, so its data is released before the record is
    // overwritten.
    ImgFreeData(page.get());
    page.image = MakeBilevel(rows);
    ImageGuard wider;
    ASSERT_EQ(AutoCrop(wider.get(), page.get()), kImgOk);
    // The ink now spans columns 10 to 29 and rows 3 to 20. Both ends count, which gives 29 - 10 +
    // 1 = 20 by 20 - 3 + 1 = 18.
    EXPECT_EQ(ImgGetWidth(wider.get()), 20);
    EXPECT_EQ(ImgGetHeight(wider.get()), 18);
}

TEST_F(PageCleanupTest, AutoCropOfGrayPagesFindsTheDarkBox) {
    ImageGuard page;
    // The box is only one step darker than the white around it: any value below 255 has to count
    // as ink. It covers 100 to 110 and 300 to 310 with both ends included, hence 11 × 11.
    page.image = MakeGray(130, 320, [](int x, int y) { return x >= 100 && x <= 110 && y >= 300 && y <= 310 ? 254 : 255; });
    ImageGuard cropped;
    ASSERT_EQ(AutoCrop(cropped.get(), page.get()), kImgOk);
    EXPECT_EQ(ImgGetWidth(cropped.get()), 11);
    EXPECT_EQ(ImgGetHeight(cropped.get()), 11);
    EXPECT_EQ(ImgGetType(cropped.get()), kImgGray);
}

TEST_F(PageCleanupTest, AutoCropWithoutInkOrOfOtherTypesAnswersUnsupported) {
    ImageGuard white, gray, colour, out;
    white.image = MakeBilevel(Blank(9, 3));
    gray.image = MakeGray(4, 4, [](int, int) { return 255; });
    ASSERT_EQ(ImgAlloc(colour.get(), 2, 2, kImgColor), kImgOk);
    // A page without ink gets the same answer as a type that cannot be cropped, so a caller cannot
    // tell the two apart by the code alone.
    EXPECT_EQ(AutoCrop(out.get(), white.get()), kImgUnsupported);
    EXPECT_EQ(AutoCrop(out.get(), gray.get()), kImgUnsupported);
    EXPECT_EQ(AutoCrop(out.get(), colour.get()), kImgUnsupported);
    EXPECT_TRUE(ReportRecorder::Has("AutoCrop", "Image type not supported"));
    // All three refusals were given the same output record, and none of them may leave a bitmap in
    // it.
    EXPECT_EQ(out->m_hDib, MemBlock{});
}

TEST_F(PageCleanupTest, ProjectionsCountInkOrSumValues) {
    ImageGuard bilevel, gray, colour;
    bilevel.image = MakeBilevel({"#.#.......#", "...........", "##########."});
    gray.image = MakeGray(3, 2, [](int x, int y) { return x + 10 * y; });
    ASSERT_EQ(ImgAlloc(colour.get(), 2, 2, kImgColor), kImgOk);
    // VertHisto has one entry for each row and HorzHisto one for each column. The 11 columns reach
    // into a second byte, whose unused bits must not be counted: the last column holds one pixel,
    // from the first row.
    const Profile rows(VertHisto(bilevel.get()));
    const Profile columns(HorzHisto(bilevel.get()));
    EXPECT_EQ(std::vector<int>(rows.get(), rows.get() + 3), (std::vector<int>{3, 0, 10}));
    EXPECT_EQ(std::vector<int>(columns.get(), columns.get() + 11), (std::vector<int>{2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
    const Profile grayRows(VertHisto(gray.get()));
    const Profile grayColumns(HorzHisto(gray.get()));
    // Gray entries are sums of the pixel values, not counts: row 1 is 10 + 11 + 12 = 33 and column
    // 0 is 0 + 10 = 10.
    EXPECT_EQ(std::vector<int>(grayRows.get(), grayRows.get() + 2), (std::vector<int>{3, 33}));
    EXPECT_EQ(std::vector<int>(grayColumns.get(), grayColumns.get() + 3), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(VertHisto(colour.get()), nullptr);
    EXPECT_EQ(HorzHisto(colour.get()), nullptr);
    EXPECT_TRUE(ReportRecorder::Has("VertHisto", "Image type not supported"));
    EXPECT_TRUE(ReportRecorder::Has("HorzHisto", "Image type not supported"));
}

// The cases pin three limits of a band: at least 8 entries in a row, each above 16, and at least
// one of them reaching 100. So 17 keeps a run going while 16 breaks it, and the run broken by 16
// falls into two pieces of 4, both too short.
TEST_F(PageCleanupTest, BandsAreLongEnoughRunsThatReachAHundred) {
    // Puts zeros around the entries so that the run starts and ends inside the profile. The last
    // case does without this helper because its run has to be closed by the end of the profile
    // instead of by a low entry.
    const auto run = [](std::vector<int> inner) {
        std::vector<int> profile = {0, 0};
        profile.insert(profile.end(), inner.begin(), inner.end());
        profile.push_back(0);
        return profile;
    };
    const struct {
        const char* name;
        std::vector<int> profile;
        int bands;
    } cases[] = {
        {"7 entries of 200", run(std::vector<int>(7, 200)), 0},
        {"8 entries of 200", run(std::vector<int>(8, 200)), 1},
        {"8 entries of 99", run(std::vector<int>(8, 99)), 0},
        {"8 entries of 17 with one of 100", run({17, 17, 17, 100, 17, 17, 17, 17}), 1},
        {"broken by 16", run({200, 200, 200, 200, 16, 200, 200, 200, 200}), 0},
        {"two bands", run({200, 200, 200, 200, 200, 200, 200, 200, 0, 100, 100, 100, 100, 100, 100, 100, 100}), 2},
        {"open at the end", {0, 150, 150, 150, 150, 150, 150, 150, 150}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountProfileBands(static_cast<int>(c.profile.size()), c.profile.data()), c.bands) << c.name;
    }
}

// The results agree with counting the other ink within two pixels in every direction and keeping a
// pixel that has four or more. Each pixel of a 2 × 2 block has three and goes; each pixel of the
// plus has four and stays. The counts must come from the untouched page: if cleared pixels no
// longer counted, the thin line would be eaten from its left end until nothing remained.
TEST_F(PageCleanupTest, DespeckleRemovesIsolatedSpecksOnly) {
    const struct {
        const char* name;
        std::vector<std::string> speck;  // drawn at (4, 4) of a 12 × 12 page
        std::vector<std::string> left;   // what is left of it
    } cases[] = {
        {"one pixel", {"#"}, {"."}},
        {"two touching pixels", {"##"}, {".."}},
        {"a diagonal pair", {"#.", ".#"}, {"..", ".."}},
        {"a 2 × 2 block", {"##", "##"}, {"..", ".."}},
        {"a 3 × 3 block", {"###", "###", "###"}, {"###", "###", "###"}},
        {"a plus", {".#.", "###", ".#."}, {".#.", "###", ".#."}},
        // Two pixels from each end of a thin line see at most three others.
        {"a thin line", {"#######"}, {"..###.."}},
        {"a thick line", {"#######", "#######"}, {"#######", "#######"}},
    };
    // Draws the input and the expected page alike, so a part must be as large before as after. The
    // longest, 7 pixels from column 4, ends at column 10 and keeps clear of the border.
    const auto draw = [](const std::vector<std::string>& part) {
        auto rows = Blank(12, 12);
        for (std::size_t y = 0; y < part.size(); ++y) rows[4 + y].replace(4, part[y].size(), part[y]);
        return rows;
    };
    for (const auto& c : cases) {
        ImageGuard page, clean;
        page.image = MakeBilevel(draw(c.speck));
        ASSERT_EQ(Despeckle(clean.get(), page.get()), kImgOk);
        EXPECT_EQ(BilevelRows(clean.image), draw(c.left)) << c.name;
    }
}

TEST_F(PageCleanupTest, DespeckleCleansTheBorderLikeTheRest) {
    // Both specks lie three rows away from the thick line, too far for its ink to support them. A
    // pixel at the end of that line still has five others near it inside the page, so missing
    // neighbours beyond the edge do not cost it its place.
    auto rows = Blank(10, 8);
    rows[0][0] = '#';    // a corner speck
    rows[7][5] = '#';    // a speck on the bottom edge
    rows[3] = rows[4] = "##########";  // a thick line touching both sides stays whole
    ImageGuard page, clean;
    page.image = MakeBilevel(rows);
    ASSERT_EQ(Despeckle(clean.get(), page.get()), kImgOk);
    auto expected = Blank(10, 8);
    expected[3] = expected[4] = "##########";
    EXPECT_EQ(BilevelRows(clean.image), expected);

    ImageGuard gray;
    gray.image = MakeGray(3, 3, [](int, int) { return 0; });
    EXPECT_EQ(Despeckle(clean.get(), gray.get()), kImgUnsupported);
    EXPECT_TRUE(ReportRecorder::Has("Despeckle", "Image type not supported"));
}

// A 200 × 400 page of ten systems: five two-pixel staff lines with stems
// between them, and a clef block at the left of each system.
ImageObject MusicPage() {
    auto rows = Blank(200, 400);
    for (int system = 0; system < 10; ++system) {
        // The last system starts at row 20 + 36 * 9 = 344 and ends at row 365, inside the 400
        // rows.
        const int top = 20 + 36 * system;
        for (int line = 0; line < 5; ++line) {
            for (int t = 0; t < 2; ++t) rows[top + 5 * line + t].replace(10, 180, std::string(180, '#'));
        }
        // Five lines at a pitch of 5, each two rows thick, cover rows top to top + 21, so stems
        // and block run the full height of the staff.
        for (int y = top; y < top + 22; ++y) {
            for (int x = 30; x < 190; x += 12) rows[y][x] = '#';
            // The block stands at the left end only, which makes a staff differ from its own half
            // turn.
            rows[y].replace(12, 8, "########");
        }
    }
    return MakeBilevel(rows);
}

TEST_F(PageCleanupTest, OrientationOfPagesWithStaves) {
    ImageGuard upright;
    upright.image = MusicPage();
    EXPECT_EQ(OrientationAngle(upright.get()), 0);
    const struct {
        int quarters;  // how the page was turned (counter-clockwise)
        int fix;
    } cases[] = {{1, -90}, {-1, 90}, {2, 180}};
    // The angle is the turn that undoes the rotation: one quarter counter-clockwise needs -90, and
    // a half turn needs 180. FixOrientation works in place and must bring back the upright page
    // pixel for pixel.
    for (const auto& c : cases) {
        ImageGuard turned;
        ASSERT_EQ(RotateQuarters(turned.get(), upright.get(), c.quarters), kImgOk);
        EXPECT_EQ(OrientationAngle(turned.get()), c.fix) << c.quarters;
        ASSERT_EQ(FixOrientation(turned.get()), kImgOk);
        EXPECT_EQ(BilevelRows(turned.image), BilevelRows(upright.image)) << c.quarters;
    }
    EXPECT_TRUE(ReportRecorder::Has("FixOrientation", "hline="));

    ImageGuard colour;
    ASSERT_EQ(ImgAlloc(colour.get(), 2, 2, kImgColor), kImgOk);
    // -1000 lies outside the real angles and marks an image that cannot be judged. FixOrientation
    // turns the same case into an error code.
    EXPECT_EQ(OrientationAngle(colour.get()), -1000);
    EXPECT_EQ(FixOrientation(colour.get()), kImgNoMemory);
}

TEST_F(PageCleanupTest, PasteAlignsToWholeBytesAndClipsOnEverySide) {
    const std::vector<std::string> stamp = {"########.#", "#........#"};
    // The column is rounded down to a multiple of 8, also below zero: 13 becomes 8 and -3 becomes
    // -8. The row is used as given. What falls outside the page is dropped without an error.
    const struct {
        int x;
        int y;
        std::vector<std::string> expected;
    } cases[] = {
        {13, 1, {"....................", "........########.#..", "........#........#.."}},
        {0, -1, {"#........#..........", "....................", "...................."}},
        {-8, 0, {".#..................", ".#..................", "...................."}},
        {-3, 2, {"....................", "....................", ".#.................."}},  // from column −8
        {16, 2, {"....................", "....................", "................####"}},
    };
    for (const auto& c : cases) {
        ImageGuard dest, source;
        dest.image = MakeBilevel(Blank(20, 3));
        source.image = MakeBilevel(stamp);
        ASSERT_EQ(ImgPasteBilevel(dest.get(), source.get(), c.x, c.y), kImgOk);
        EXPECT_EQ(BilevelRows(dest.image), c.expected) << c.x << ", " << c.y;
    }
    // Pasted pixels replace what was there, white ones included.
    ImageGuard dest, source;
    // Column 2 rounds down to 0, so the three source pixels cover columns 0 to 2. Columns 3 to 7
    // share their byte and must keep their ink.
    dest.image = MakeBilevel({"##########"});
    source.image = MakeBilevel({"#.#"});
    ASSERT_EQ(ImgPasteBilevel(dest.get(), source.get(), 2, 0), kImgOk);
    EXPECT_EQ(BilevelRows(dest.image), (std::vector<std::string>{"#.########"}));

    ImageGuard gray;
    gray.image = MakeGray(2, 2, [](int, int) { return 0; });
    // Both the target and the source have to be bilevel.
    EXPECT_EQ(ImgPasteBilevel(gray.get(), source.get(), 0, 0), kImgNoMemory);
    EXPECT_EQ(ImgPasteBilevel(dest.get(), gray.get(), 0, 0), kImgNoMemory);
}

TEST_F(PageCleanupTest, FillClipsOnEverySide) {
    // A rectangle covers x up to but not including x + width. With x = -3 and width 5 only columns
    // 0 and 1 are left, and one that misses the page altogether still succeeds and changes
    // nothing.
    const struct {
        int x, y, width, height;
        std::vector<std::string> expected;
    } cases[] = {
        {2, 1, 3, 1, {"..........", "..###.....", ".........."}},
        {-3, -2, 5, 3, {"##........", "..........", ".........."}},
        {8, 2, 9, 9, {"..........", "..........", "........##"}},
        {-5, 1, 30, 1, {"..........", "##########", ".........."}},
        {10, 0, 3, 3, {"..........", "..........", ".........."}},
        {-4, 0, 4, 3, {"..........", "..........", ".........."}},
    };
    for (const auto& c : cases) {
        ImageGuard page;
        page.image = MakeBilevel(Blank(10, 3));
        ASSERT_EQ(ImgFillRect(page.get(), c.x, c.y, c.width, c.height, 1), kImgOk);
        EXPECT_EQ(BilevelRows(page.image), c.expected) << c.x << ", " << c.y;
        // A rectangle far larger than the page clears it again, which covers value 0 and clipping
        // on all four sides at once.
        ASSERT_EQ(ImgFillRect(page.get(), -100, -100, 1000, 1000, 0), kImgOk);
        EXPECT_EQ(BilevelRows(page.image), Blank(10, 3));
    }
    ImageGuard gray;
    gray.image = MakeGray(2, 2, [](int, int) { return 0; });
    EXPECT_EQ(ImgFillRect(gray.get(), 0, 0, 1, 1, 1), kImgNoMemory);
}

TEST_F(PageCleanupTest, CropClipsOnEverySide) {
    ImageGuard page;
    page.image = MakeBilevel({"#.........", ".#........", "..#.......", "...#......"});
    // The placement follows the clipped left edge, not the requested one: a crop from x = -2
    // starts at column 0 and reports 0, while one from x = 8 reports -8.
    const struct {
        int x, y, width, height;
        std::vector<std::string> expected;
        double placementX;
    } cases[] = {
        {1, 1, 2, 2, {"#.", ".#"}, -1},
        {-2, -1, 4, 3, {"#.", ".#"}, 0},
        {8, 2, 10, 10, {"..", ".."}, -8},
        {-5, -5, 100, 100, BilevelRows(page.image), 0},
    };
    for (const auto& c : cases) {
        const Record cropped(ImgCrop(page.get(), c.x, c.y, c.width, c.height));
        ASSERT_NE(cropped, nullptr) << c.x;
        EXPECT_EQ(BilevelRows(*cropped), c.expected) << c.x << ", " << c.y;
        EXPECT_EQ(cropped->m_dX, c.placementX);
    }
    // Unlike a fill, a crop that keeps no pixel is refused with null. Column 10 is just past the
    // page, and -5 with width 5 stops just before column 0.
    EXPECT_EQ(ImgCrop(page.get(), 10, 0, 5, 5), nullptr);
    EXPECT_EQ(ImgCrop(page.get(), -5, 0, 5, 5), nullptr);
    EXPECT_EQ(ImgCrop(page.get(), 0, 0, 0, 5), nullptr);
    EXPECT_EQ(ImgCrop(nullptr, 0, 0, 1, 1), nullptr);
}

}  // namespace
}  // namespace lyr
