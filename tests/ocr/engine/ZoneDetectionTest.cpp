#include "ocr/engine/ZoneDetection.h"

#include <functional>

#include "imaging/library/ImageEdits.h"
#include "imaging/library/Projections.h"
#include "ocr/engine/Blobify.h"
#include "tests/ocr/engine/OcrRecorder.h"
#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::ImageGuard;

// Rows of letter-like boxes: 12 × 20 pixels, 6 apart, lines `pitch` rows apart.
void PaintLines(ImageObject& page, int left, int top, int width, int lines, int pitch) {
    for (int line = 0; line < lines; ++line) {
        for (int x = left; x + 12 <= left + width; x += 18) ImgFillRect(&page, x, top + line * pitch, 12, 20, 1);
    }
}

ImageObject WhitePage(int width, int height) {
    ImageObject page;
    EXPECT_EQ(ImgAlloc(&page, height, width, kImgBilevel), 0);
    return page;
}

long long Ink(const ImageObject* image) {
    int* profile = VertHisto(image);
    long long total = 0;
    for (int y = 0; y < ImgGetHeight(image); ++y) total += profile[y];
    HistoFree(profile);
    return total;
}

struct ZoneCase {
    const char* name;
    int width, height;
    std::function<void(ImageObject&)> paint;
    int level, tile;
    int answer;               // FindZones' answer
    std::vector<int> lefts;   // the zones' left edges on the page, in reading order
    std::vector<int> tops;
};

class ZoneDetectionTest : public test::ImagingTest {};

TEST_F(ZoneDetectionTest, PagesCutIntoZones) {
    const auto grid = [](int count) {
        return [count](ImageObject& page) {
            for (int k = 0; k < count; ++k) ImgFillRect(&page, 20 + (k % 6) * 161, 20 + (k / 6) * 161, 40, 40, 1);
        };
    };
    const std::vector<ZoneCase> cases = {
        {"under 500 rows, whole at level 2", 1000, 400,
         [](ImageObject& page) { PaintLines(page, 20, 20, 300, 6, 40); PaintLines(page, 600, 20, 300, 6, 40); },
         2, 23, 1, {0}, {0}},
        {"the same page at level 1: two columns", 1000, 400,
         [](ImageObject& page) { PaintLines(page, 20, 20, 300, 6, 40); PaintLines(page, 600, 20, 300, 6, 40); },
         1, 24, 0, {0, 600}, {0, 0}},
        {"64 blank rows split a zone", 700, 740,
         [](ImageObject& page) { PaintLines(page, 20, 10, 600, 8, 40); PaintLines(page, 20, 10 + 7 * 40 + 20 + 64, 600, 8, 40); },
         2, 23, 0, {0, 0}, {0, 368}},
        {"63 blank rows do not", 700, 740,
         [](ImageObject& page) { PaintLines(page, 20, 10, 600, 8, 40); PaintLines(page, 20, 10 + 7 * 40 + 20 + 63, 600, 8, 40); },
         2, 23, 1, {0}, {0}},
        {"25 pieces at level 2 are zones", 1000, 820, grid(25), 2, 23, 0, {}, {}},
        {"26 pieces at level 2 are one zone", 1000, 820, grid(26), 2, 23, 1, {0}, {0}},
        {"the recursion ends on a zone that stays whole", 600, 600,
         [](ImageObject& page) {
             for (int y = 0; y < 600; y += 6) {
                 for (int x = 0; x < 600; x += 6) ImgFillRect(&page, x, y, 1, 1, 1);
             }
         },
         1, 24, 1, {0}, {0}},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::OcrRecorder recorder;
        ImageGuard page{WhitePage(c.width, c.height)};
        c.paint(page.image);
        ImageShell* shell = ShellNew();
        ASSERT_NE(shell, nullptr);
        const int answer = FindZones(page.get(), c.level, c.tile, c.tile, shell);
        EXPECT_EQ(answer, c.answer);
        if (c.lefts.empty()) {
            EXPECT_EQ(ShellCount(shell), 25);
        } else {
            ASSERT_EQ(ShellCount(shell), static_cast<int>(c.lefts.size()));
            for (int k = 0; k < ShellCount(shell); ++k) {
                // A zone's placement maps page points into it: x − left.
                EXPECT_EQ(-ShellGet(shell, k)->m_dX, c.lefts[static_cast<std::size_t>(k)]) << k;
                EXPECT_EQ(-ShellGet(shell, k)->m_dY, c.tops[static_cast<std::size_t>(k)]) << k;
            }
        }
        EXPECT_EQ(test::OcrRecorder::CountKind(kOcrPicture), 0);
        if (answer == 1) {
            EXPECT_EQ(ShellGet(shell, 0)->m_hDib.Bytes().data(), page->m_hDib.Bytes().data());
            ShellDeleteRecords(shell);
        } else {
            ShellDelete(shell);
        }
    }
}

TEST_F(ZoneDetectionTest, ATallThinBarIsLeftOutOfTheZones) {
    test::OcrRecorder recorder;
    ImageGuard page{WhitePage(1000, 800)};
    PaintLines(page.image, 20, 20, 400, 18, 40);
    PaintLines(page.image, 560, 20, 400, 18, 40);
    const long long text = Ink(page.get());
    ImgFillRect(page.get(), 480, 20, 10, 760, 1);
    ImageShell* shell = ShellNew();
    ASSERT_EQ(FindZones(page.get(), 1, 24, 24, shell), 0);
    ASSERT_EQ(ShellCount(shell), 2);
    EXPECT_EQ(Ink(ShellGet(shell, 0)) + Ink(ShellGet(shell, 1)), text);
    ShellDelete(shell);

    // A bar is noise whatever its ink; a solid block is not.
    Shapestruct bar;
    for (int y = 0; y < 33; ++y) AddPoint(&bar, 20, y);
    EXPECT_TRUE(IsNoiseZone(&bar, page.get(), 24, 24));
    Shapestruct block;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) AddPoint(&block, x, y);
    }
    EXPECT_FALSE(IsNoiseZone(&block, page.get(), 24, 24));
}

// A letter of thin type: a box outline 10 × 15 pixels, strokes 1 pixel wide.
void PaintLetter(ImageObject& page, int left, int top) {
    ImgFillRect(&page, left, top, 10, 1, 1);
    ImgFillRect(&page, left, top + 14, 10, 1, 1);
    ImgFillRect(&page, left, top, 1, 15, 1);
    ImgFillRect(&page, left + 9, top, 1, 15, 1);
}

// Single-pixel specks, one a tile, from under the painted lines down the first
// column of tiles and along the bottom row: on a speckled copy such a chain
// joins a word's tiles into a zone of six rows and sixteen columns, most of
// them reached by specks alone.
void PaintSpeckWeb(ImageObject& page) {
    for (int y = 40; y < 96; y += 16) ImgFillRect(&page, 8, y, 1, 1, 1);
    for (int x = 24; x < 256; x += 16) ImgFillRect(&page, x, 88, 1, 1, 1);
}

void PaintWord(ImageObject& page) {
    for (int k = 0; k < 5; ++k) PaintLetter(page, 4 + 15 * k, 12);
}

// A short word of small thin type across two rows of 16-pixel tiles (200 dpi)
// fills under a tenth of them, as dust would; its letters keep it, also when
// specks around it make its zone a large web (a few percent of ink).
TEST_F(ZoneDetectionTest, ASparseZoneIsKeptForItsLetters) {
    struct Case {
        const char* name;
        std::function<void(ImageObject&)> paint;
        bool web;  // specks around, on a page of 16 by 6 tiles
        bool noise;
    };
    const std::vector<Case> cases = {
        {"five letters", PaintWord, false, false},
        {"one letter alone",
         [](ImageObject& page) {
             PaintLetter(page, 4, 12);
             ImgFillRect(&page, 14, 24, 60, 1, 1);
         },
         false, true},
        {"dust over the same tiles",
         [](ImageObject& page) {
             for (int x = 4; x < 80; x += 3) {
                 ImgFillRect(&page, x, 14, 1, 1, 1);
                 ImgFillRect(&page, x, 24, 1, 1, 1);
             }
         },
         false, true},
        {"a thin rule with ticks", [](ImageObject& page) {
             ImgFillRect(&page, 4, 20, 76, 1, 1);
             for (int x = 4; x < 80; x += 15) ImgFillRect(&page, x, 12, 1, 5, 1);
         }, false, true},
        {"five letters in a web of specks", PaintWord, true, false},
        // Twelve letters fill over sixteen tiles, two rows of a web six rows
        // tall: a name above a staff's corner on a speckled copy.
        {"a longer line in a web of specks",
         [](ImageObject& page) {
             for (int k = 0; k < 12; ++k) PaintLetter(page, 4 + 15 * k, 12);
         },
         true, false},
        {"one letter in a web of specks", [](ImageObject& page) { PaintLetter(page, 4, 12); }, true, true},
        {"a web of specks alone", [](ImageObject& page) { ImgFillRect(&page, 8, 24, 1, 1, 1); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageGuard page{c.web ? WhitePage(256, 96) : WhitePage(160, 64)};
        c.paint(page.image);
        if (c.web) PaintSpeckWeb(page.image);
        ImageObject map;
        ASSERT_EQ(BuildTileMap(&map, page.get(), 16, 16), 0);
        OwnedShapeList zones(Blobify(&map));
        ImgFreeData(&map);
        ASSERT_TRUE(zones);
        ASSERT_EQ(ShapeListCount(zones.get()), 1);
        if (c.web) {
            // Sparse: past the rule that keeps a zone filling half its box.
            const Shapestruct* zone = ShapeListGet(zones.get(), 0);
            ASSERT_LT(2 * ShapePointCount(zone), (zone->xmax - zone->xmin + 1) * (zone->ymax - zone->ymin + 1));
        }
        EXPECT_EQ(IsNoiseZone(ShapeListGet(zones.get(), 0), page.get(), 16, 16), c.noise);
    }
}

// A title, a staff, and a name of small thin type right-aligned above the
// staff's top-right corner whose specks reach up the margin: no ink of the
// name is lost from the zones the page is cut into.
TEST_F(ZoneDetectionTest, ANameInAWebOfSpecksAboveAStaffKeepsItsZone) {
    test::OcrRecorder recorder;
    ImageGuard page{WhitePage(1024, 480)};
    PaintLines(page.image, 300, 40, 400, 1, 40);
    for (int y = 300; y <= 380; y += 20) ImgFillRect(&page.image, 100, y, 800, 2, 1);
    for (int x : {100, 500, 897}) ImgFillRect(&page.image, x, 300, 3, 82, 1);
    for (int k = 0; k < 12; ++k) PaintLetter(page.image, 720 + 15 * k, 250);
    for (int y = 104; y <= 232; y += 16) ImgFillRect(&page.image, 904, y, 1, 1, 1);
    for (int x = 728; x < 904; x += 16) ImgFillRect(&page.image, x, 104, 1, 1, 1);
    ImageShell* shell = ShellNew();
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(FindZones(page.get(), 1, 16, 16, shell), 0);
    EXPECT_EQ(ShellCount(shell), 3);
    long long kept = 0;
    for (int k = 0; k < ShellCount(shell); ++k) kept += Ink(ShellGet(shell, k));
    EXPECT_EQ(kept, Ink(page.get()));
    ShellDelete(shell);
}

TEST_F(ZoneDetectionTest, ADenseBlockIsReportedAsAPictureAndDropped) {
    test::OcrRecorder recorder;
    ImageGuard page{WhitePage(900, 700)};
    PaintLines(page.image, 20, 20, 300, 8, 40);
    ImgFillRect(page.get(), 500, 20, 380, 600, 1);
    ImageShell* shell = ShellNew();
    ASSERT_EQ(FindZones(page.get(), 1, 24, 24, shell), 0);
    ASSERT_EQ(ShellCount(shell), 1);
    EXPECT_EQ(-ShellGet(shell, 0)->m_dX, 0);
    EXPECT_EQ(test::OcrRecorder::CountKind(kOcrPicture), 1);
    ShellDelete(shell);
}

TEST_F(ZoneDetectionTest, LinesOfAProfile) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> runs;  // rows and black pixels a row, then blank rows
        int lines, gap;
    };
    const std::vector<Case> cases = {
        {"two lines 63 apart", {{20, 200}, {63, 0}, {20, 200}, {5, 0}}, 2, 63},
        {"blank rows before the first line do not count", {{90, 0}, {20, 200}, {10, 0}, {20, 200}}, 2, 10},
        {"a short or faint run is no line", {{7, 200}, {30, 0}, {20, 99}, {4, 0}, {20, 150}}, 1, 0},
        {"but it ends a gap", {{20, 200}, {6, 0}, {7, 200}, {4, 0}, {20, 150}}, 2, 6},
        {"a run of 65 rows is no text", {{20, 200}, {10, 0}, {65, 200}, {10, 0}}, 0, 0},
        {"64 rows at the end are no text", {{20, 200}, {10, 0}, {64, 200}}, 0, 0},
        {"64 rows inside are", {{64, 200}, {10, 0}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> profile;
        for (const auto& [rows, ink] : c.runs) profile.insert(profile.end(), static_cast<std::size_t>(rows), ink);
        const TextLineCount count = CountTextLines(profile.data(), static_cast<int>(profile.size()));
        EXPECT_EQ(count.lines, c.lines);
        EXPECT_EQ(count.largestGap, c.gap);
    }
}

TEST_F(ZoneDetectionTest, AFailedMapOrZoneImageLeavesTheImageWhole) {
    test::OcrRecorder recorder;
    ImageGuard page{WhitePage(1000, 400)};
    PaintLines(page.image, 20, 20, 300, 6, 40);
    PaintLines(page.image, 600, 20, 300, 6, 40);
    // The map, the first zone image, then the second fail in turn (a zone
    // image made before the failure is freed).
    const std::vector<std::pair<int, const char*>> failures = {{0, "tile map"}, {1, "zone image"}, {2, "zone image"}};
    for (const auto& [passFirst, trace] : failures) {
        SCOPED_TRACE(passFirst);
        test::ReportRecorder::Reports().clear();
        ImageShell* shell = ShellNew();
        MemFailNextAllocations(1, passFirst);
        const int answer = FindZones(page.get(), 1, 24, 24, shell);
        MemFailNextAllocations(0);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(ShellCount(shell), 1);
        EXPECT_TRUE(test::ReportRecorder::Has("FindZones", trace));
        ShellDeleteRecords(shell);
    }
}

}  // namespace
}  // namespace lyr
