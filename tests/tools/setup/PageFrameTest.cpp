// A page frame kept a page: clamping, orientation, paper types, re-centring,
// the kept printable width and the dragged margin lines.

#include "tools/setup/PageFrame.h"

#include <gtest/gtest.h>

#include "store/blocks/BlockFields.h"

namespace lyr {
namespace {

// Letter at 300 dpi with one-inch margins.
PageFrame Letter() {
    PageFrame frame;
    frame.type = 1;
    frame.width = 2550;
    frame.height = 3300;
    frame.top = frame.bottom = frame.left = frame.right = 300;
    return frame;
}

TEST(PageFrameTest, TheRecordKeepsTheWordsTheFrameDoesNotName) {
    std::array<std::uint8_t, layout::frame::kSize> record{};
    // Neighbouring bytes all differ and none is zero at the start, so a byte that is dropped,
    // cleared or moved on the way through the frame changes the result.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i + 1);
    const PageFrame frame = PageFrame::FromRecord(record);
    EXPECT_EQ(frame.width, fld::I16(record, layout::frame::kWidth));
    // An unedited frame has to give back its record byte for byte, including the words it has no
    // field for.
    EXPECT_EQ(frame.ToRecord(), record);
    PageFrame edited = frame;
    edited.left = 77;
    const auto out = edited.ToRecord();
    EXPECT_EQ(fld::I16(out, layout::frame::kMarginLeft), 77);
    // These bytes are the two-byte words at 0, 6 and 10. They must outlive an edit of another
    // field, so ToRecord cannot start from an empty record.
    for (std::size_t at : {0, 1, 6, 7, 10, 11}) EXPECT_EQ(out[at], record[at]) << "byte " << at;
}

TEST(PageFrameTest, NormalisingClampsSizesAndKeepsTheMarginsOnThePage) {
    struct Case {
        const char* what;
        PageFrame in;
        int width, height, top, bottom, left, right;
    };
    // Each case starts from a fresh Letter page and changes only what it is about, so the expected
    // numbers can be worked out from that one change.
    const auto with = [](auto change) {
        PageFrame f = Letter();
        change(f);
        return f;
    };
    // Sizes are clamped first, then left and top, and right and bottom get what remains. A width
    // of 0.1 inch is 30 units and is raised to 128; the left margin of 300 is cut to 128, and
    // nothing is left for the right. With only the right margin too large, it may have 2550 - 300
    // = 2250.
    const Case cases[] = {
        {"a page width of 0.1 inch", with([](PageFrame& f) { f.width = InchesToUnits(0.1, 300); }), 128, 3300, 300, 300,
         128, 0},
        {"sizes from 16384 up", with([](PageFrame& f) { f.width = f.height = 20000; }), 16384, 16384, 300, 300, 300,
         300},
        {"a left margin past the width", with([](PageFrame& f) { f.left = 4000; }), 2550, 3300, 300, 300, 2550, 0},
        {"a right margin past what the left leaves", with([](PageFrame& f) { f.right = 2400; }), 2550, 3300, 300,
         300, 300, 2250},
        {"negative margins", with([](PageFrame& f) { f.top = f.left = -5; }), 2550, 3300, 0, 300, 0, 300},
        {"a bottom margin past what the top leaves", with([](PageFrame& f) { f.bottom = 5000; }), 2550, 3300, 300,
         3000, 300, 300},
    };
    for (const Case& c : cases) {
        PageFrame f = c.in;
        NormalizeFrame(f);
        EXPECT_EQ(f.width, c.width) << c.what;
        EXPECT_EQ(f.height, c.height) << c.what;
        EXPECT_EQ(f.top, c.top) << c.what;
        EXPECT_EQ(f.bottom, c.bottom) << c.what;
        EXPECT_EQ(f.left, c.left) << c.what;
        EXPECT_EQ(f.right, c.right) << c.what;
    }
}

TEST(PageFrameTest, PaperTypesTakeTheirSizeAndTheOrientationSwapsTheSides) {
    PageFrame f = Letter();
    f.orientation = 2;
    ApplyPaperType(f, 2);
    EXPECT_EQ(f.width, 3514);
    EXPECT_EQ(f.height, 2485) << "A4, landscape";
    f.orientation = 1;
    // Changing the orientation field alone leaves the sizes as they were; this call makes the
    // sides agree with it.
    ApplyOrientation(f);
    EXPECT_EQ(f.width, 2485);
    EXPECT_EQ(f.height, 3514);
    f.width = 3000;
    // Type 4 has no size of its own, so only the type changes and the width just typed stays.
    ApplyPaperType(f, 4);
    EXPECT_EQ(f.width, 3000) << "custom paper keeps its size";
    EXPECT_EQ(f.type, 4);
}

TEST(PageFrameTest, RecentringKeepsThePrintedAreaCentredAndAsWide) {
    const PageFrame original = Letter();  // printable width 1950
    struct Case {
        const char* what;
        int width, height, top;
        int left, right, newTop;
    };
    // Each side margin is half of what the printed width leaves: (2750 - 1950) / 2 = 400. On an
    // 1800 page that would be negative, so both become 0. The top moves by half the change in
    // height, 300 + 200 / 2 = 400, but on the short page 77 - 400 would be negative and the 77
    // stays.
    const Case cases[] = {
        {"a wider, taller page", 2750, 3500, 300, 400, 400, 400},
        {"a narrower page", 2350, 3300, 300, 200, 200, 300},
        {"a page narrower than the printed width", 1800, 3300, 300, 0, 0, 300},
        {"a much shorter page keeps its top margin", 2550, 2500, 77, 300, 300, 77},
    };
    for (const Case& c : cases) {
        PageFrame f = original;
        f.width = c.width;
        f.height = c.height;
        f.top = c.top;
        // The page before the resize is passed in because the frame's new width no longer tells
        // how wide the printed area was.
        RecentreMargins(f, original);
        EXPECT_EQ(f.left, c.left) << c.what;
        EXPECT_EQ(f.right, c.right) << c.what;
        EXPECT_EQ(f.top, c.newTop) << c.what;
    }
}

TEST(PageFrameTest, MovingTheLeftMarginKeepsThePrintableWidth) {
    const PageFrame original = Letter();
    PageFrame f = original;
    f.left = 400;
    KeepPrintableWidth(f, original);
    // The right margin takes what is left: 2550 - 400 - 1950 = 200.
    EXPECT_EQ(f.right, 200);
    EXPECT_EQ(f.PrintableWidth(), original.PrintableWidth());
    // The right margin would have to be -100, so it stops at 0 and the left one is pulled back to
    // 2550 - 1950 = 600.
    f.left = 700;
    KeepPrintableWidth(f, original);
    EXPECT_EQ(f.right, 0);
    EXPECT_EQ(f.left, 600) << "the left margin gives way once the right one is gone";
}

TEST(PageFrameTest, EdgesNearAPointAndTheirDrag) {
    const PageFrame f = Letter();  // tolerance 318
    struct Case {
        const char* what;
        int x, y, edges;
    };
    // A point has to be near a line and also within its length, widened by the tolerance. In the
    // last case x is exactly on the left line, but y is -100 and the zone starts at 300 - 318 =
    // -18, so no edge is hit.
    const Case cases[] = {
        {"on the left line", 300, 1500, kEdgeLeft},
        {"on the right line", 2250, 1500, kEdgeRight},
        {"on the top line", 1200, 300, kEdgeTop},
        {"on the bottom line", 1200, 3000, kEdgeBottom},
        {"the top-left corner", 310, 290, kEdgeLeft | kEdgeTop},
        {"the bottom-right corner", 2250, 3000, kEdgeRight | kEdgeBottom},
        {"inside the printed area", 1200, 1500, 0},
        {"left of the left line, above the top zone", 300, -100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HotEdges(f, c.x, c.y), c.edges) << c.what;

    PageFrame dragged = f;
    DragEdges(dragged, kEdgeLeft | kEdgeTop, 500, 450);
    EXPECT_EQ(dragged.left, 500);
    EXPECT_EQ(dragged.top, 450);
    // Right and bottom margins are measured from the far sides: 2550 - 2000 = 550 and 3300 - 3100
    // = 200.
    DragEdges(dragged, kEdgeRight | kEdgeBottom, 2000, 3100);
    EXPECT_EQ(dragged.right, 550);
    EXPECT_EQ(dragged.bottom, 200);
    DragEdges(dragged, kEdgeLeft, -50, 0);
    EXPECT_EQ(dragged.left, 0) << "dragged off the page: clamped";
}

TEST(PageFrameTest, TenthsOfAnInchRoundToTheNearest) {
    EXPECT_EQ(UnitsToTenths(300, 300), 10);
    // 2485 units are 82.8 tenths and round up to 83. The next two checks sit on either side of the
    // half: 14 units are 0.47 tenths, 16 are 0.53.
    EXPECT_EQ(UnitsToTenths(2485, 300), 83);
    EXPECT_EQ(UnitsToTenths(14, 300), 0);
    EXPECT_EQ(UnitsToTenths(16, 300), 1);
    // A resolution of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(UnitsToTenths(300, 0), 0);
    EXPECT_EQ(InchesToUnits(8.5, 300), 2550);
    // Converting a double too large for an int is undefined behaviour, so the limit has to apply
    // before the conversion.
    EXPECT_EQ(InchesToUnits(1e300, 300), 1000000) << "held to a size the clamp can take";
}

}  // namespace
}  // namespace lyr
