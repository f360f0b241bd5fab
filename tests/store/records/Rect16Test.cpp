/*
 * Checks the 16-bit rectangle helpers: reading and writing them as bytes, point and overlap tests,
 * intersection, union, clipping to the page image, moving and centring. Most helpers take pointers
 * and answer 1 or 0, and the tests look at the output rectangle as well, since an answer of 0 may
 * come with a stored result or an untouched one. Edges are mostly half open, while the touch test
 * counts shared edges. The clipping tests depend on the page size that the test class sets up.
 */
#include "store/records/Rect16.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "store/blocks/PageScale.h"

namespace lyr {

// GoogleTest finds this through the namespace of CShortRect, so it has to stay in lyr and outside
// the unnamed namespace below. Failures then print the four edges instead of raw bytes.
static void PrintTo(const CShortRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

constexpr CShortRect kEmpty = {5, 5, 5, 20};  // zero width
// Placed in an output before a call; if it is still there afterwards, the call stored nothing.
constexpr CShortRect kSentinel = {-7, -7, -7, -7};

// Clipping reads the process-wide page image size; each test gets a known page.
class Rect16Test : public ::testing::Test {
protected:
    // The old page is saved before the overwrite, because EmfPageImage gives access to the shared
    // object itself. Width and height differ, so mixing up the axes changes a result.
    void SetUp() override {
        m_saved = EmfPageImage();
        EmfPageImage().width = 100;
        EmfPageImage().height = 80;
    }
    void TearDown() override { EmfPageImage() = m_saved; }

private:
    PageImageDescriptor m_saved;
};

TEST_F(Rect16Test, BytesAreLittleEndianLeftTopRightBottom) {
    std::array<std::uint8_t, 12> bytes{};
    bytes.fill(0xEE);
    // Each edge takes two bytes, low byte first: 0x1234 becomes 34 12 and -32768 becomes 00 80.
    // The 0xEE bytes on both sides must survive.
    ASSERT_TRUE(WriteRect16(bytes, 2, {1, -2, 0x1234, -32768}));
    const std::array<std::uint8_t, 12> expected = {0xEE, 0xEE, 0x01, 0x00, 0xFE, 0xFF,
                                                   0x34, 0x12, 0x00, 0x80, 0xEE, 0xEE};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(ReadRect16(bytes, 2), (CShortRect{1, -2, 0x1234, -32768}));
}

TEST_F(Rect16Test, RectanglesThatDoNotFitAreRefusedWhole) {
    std::array<std::uint8_t, 10> bytes{};
    bytes.fill(0x11);
    // A rectangle needs eight bytes, so in ten bytes offset 2 is the last that fits. Offset 3
    // would end at 11, and the read answers zeros.
    EXPECT_EQ(ReadRect16(bytes, 3), (CShortRect{0, 0, 0, 0}));
    EXPECT_EQ(ReadRect16(bytes, 100), (CShortRect{0, 0, 0, 0}));
    EXPECT_FALSE(WriteRect16(bytes, 3, {1, 2, 3, 4}));  // the first six bytes would fit
    EXPECT_FALSE(WriteRect16(bytes, 11, {1, 2, 3, 4}));
    for (std::uint8_t b : bytes) EXPECT_EQ(b, 0x11);
    EXPECT_TRUE(WriteRect16(bytes, 2, {1, 2, 3, 4}));
}

TEST_F(Rect16Test, PointsAndRangesAreHalfOpen) {
    const CShortRect r = {0, 0, 10, 10};
    struct Case { std::int16_t x, y; int inside; };
    const Case points[] = {{0, 0, 1}, {9, 9, 1}, {10, 5, 0}, {5, 10, 0}, {-1, 5, 0}, {5, -1, 0}};
    for (const Case& c : points) {
        EXPECT_EQ(PtInRect16(&r, c.x, c.y), c.inside) << c.x << "," << c.y;
    }

    EXPECT_EQ(InRange16(3, 3, 4), 1);
    EXPECT_EQ(InRange16(4, 3, 4), 0);
    EXPECT_EQ(InRange16(3, 4, 3), 0);  // reversed bounds hold nothing

    struct Ranges { std::int16_t a0, a1, b0, b1; int overlap; };
    const Ranges ranges[] = {
        {0, 10, 5, 15, 1},
        {0, 10, 2, 4, 1},    // b inside a
        {2, 4, 0, 10, 1},    // a inside b
        {0, 10, 10, 20, 1},  // meeting ends count: a1 lies in [b0, b1)
        {10, 20, 0, 10, 1},
        {0, 10, 11, 20, 0},
        {0, 0, 0, 0, 0},     // empty ranges hold no end
    };
    for (const Ranges& c : ranges) {
        // The answer is 1 when an end of one range lies within the other, taken half open. For
        // 10..20 and 0..10, 10 is not in [0, 10), but the second range's end 10 is in [10, 20), so
        // they overlap in either order.
        EXPECT_EQ(RangesOverlap16(c.a0, c.a1, c.b0, c.b1), c.overlap)
            << c.a0 << ".." << c.a1 << " / " << c.b0 << ".." << c.b1;
    }
}

TEST_F(Rect16Test, EmptinessNeedsPositiveWidthAndHeight) {
    // Covers zero width, zero height and both inverted forms. The one-pixel rectangle after it has
    // only negative coordinates, which do not make it empty.
    const CShortRect cases[] = {{0, 0, 0, 10}, {0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 10, 0}};
    for (const CShortRect& r : cases) EXPECT_EQ(IsRectEmpty16(&r), 1) << ::testing::PrintToString(r);
    const CShortRect one = {-5, -5, -4, -4};
    EXPECT_EQ(IsRectEmpty16(&one), 0);
}

TEST_F(Rect16Test, PairPredicates) {
    struct Case {
        const char* what;
        CShortRect a, b;
        int aInB, touch, horizontal, vertical;
    };
    // Touching includes shared edges and corners, so right 10 against left 10 touches and 10
    // against 11 does not. In the last case the zero-width rectangle is inside the other and
    // touches it, yet both span tests answer 0: even the vertical one, although its rows 5 to 20
    // lie within 0 to 30.
    const Case cases[] = {
        {"same", {0, 0, 10, 10}, {0, 0, 10, 10}, 1, 1, 1, 1},
        {"a inside b", {2, 2, 8, 8}, {0, 0, 10, 10}, 1, 1, 1, 1},
        {"b inside a", {0, 0, 10, 10}, {2, 2, 8, 8}, 0, 1, 1, 1},
        {"side by side sharing an edge", {0, 0, 10, 10}, {10, 0, 20, 10}, 0, 1, 1, 1},
        {"one pixel apart", {0, 0, 10, 10}, {11, 0, 20, 10}, 0, 0, 0, 1},
        {"stacked far apart", {0, 0, 10, 10}, {5, 100, 15, 110}, 0, 0, 1, 0},
        {"corners meet", {0, 0, 10, 10}, {10, 10, 20, 20}, 0, 1, 1, 1},
        {"empty a", kEmpty, {0, 0, 10, 30}, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RectInRect16(&c.a, &c.b), c.aInB);
        EXPECT_EQ(RectsTouch16(&c.a, &c.b), c.touch);
        EXPECT_EQ(HorizontalSpansOverlap16(&c.a, &c.b), c.horizontal);
        EXPECT_EQ(HorizontalSpansOverlap16(&c.b, &c.a), c.horizontal);
        // RectsOverlap16 answers for the horizontal spans alone. The stacked pair gives 1 although
        // 90 rows separate the two, so code that needs a real overlap must ask RectsOverlapVert16
        // as well.
        EXPECT_EQ(RectsOverlap16(&c.a, &c.b), c.horizontal);
        EXPECT_EQ(RectsOverlapVert16(&c.a, &c.b), c.vertical);
        EXPECT_EQ(RectsOverlapVert16(&c.b, &c.a), c.vertical);
    }
}

TEST_F(Rect16Test, IntersectAndUnion) {
    const CShortRect a = {0, 0, 10, 10};
    const CShortRect b = {5, -5, 20, 8};
    CShortRect out = kSentinel;
    // Takes the larger left and top and the smaller right and bottom: max(0, 5) = 5, max(0, -5) =
    // 0, min(10, 20) = 10, min(10, 8) = 8. The union does the opposite for each edge.
    EXPECT_EQ(IntersectRect16(&out, &a, &b), 1);
    EXPECT_EQ(out, (CShortRect{5, 0, 10, 8}));
    EXPECT_EQ(UnionRect16(&out, &a, &b), 1);
    EXPECT_EQ(out, (CShortRect{0, -5, 20, 10}));

    // Apart: the inverted intersection is stored, but the answer is 0.
    const CShortRect far = {30, 30, 40, 40};
    EXPECT_EQ(IntersectRect16(&out, &a, &far), 0);
    EXPECT_EQ(out, (CShortRect{30, 30, 10, 10}));
}

TEST_F(Rect16Test, AnEmptyInputLeavesTheOutputAlone) {
    const CShortRect a = {0, 0, 10, 10};
    // One output goes through all the calls and is checked at the end. A union with an empty
    // rectangle does not yield the other one: it answers 0 and stores nothing.
    CShortRect out = kSentinel;
    EXPECT_EQ(UnionRect16(&out, &kEmpty, &a), 0);
    EXPECT_EQ(UnionRect16(&out, &a, &kEmpty), 0);
    EXPECT_EQ(IntersectRect16(&out, &kEmpty, &a), 0);
    EXPECT_EQ(IntersectRect16(&out, &a, &kEmpty), 0);
    EXPECT_EQ(ClipRect16(&out, &kEmpty), 0);
    EXPECT_EQ(out, kSentinel);
}

TEST_F(Rect16Test, OutputMayBeAnInput) {
    CShortRect a = {0, 0, 10, 10};
    const CShortRect b = {5, 5, 20, 20};
    EXPECT_EQ(IntersectRect16(&a, &a, &b), 1);
    EXPECT_EQ(a, (CShortRect{5, 5, 10, 10}));

    CShortRect c = {5, 5, 20, 20};
    const CShortRect d = {0, 0, 10, 10};
    // Here the output is the second input, while the intersection above used the first; neither
    // position may be overwritten before it has been read.
    EXPECT_EQ(UnionRect16(&c, &d, &c), 1);
    EXPECT_EQ(c, (CShortRect{0, 0, 20, 20}));

    CShortRect e = {-5, 10, 200, 90};
    EXPECT_EQ(ClipRect16(&e, &e), 1);
    EXPECT_EQ(e, (CShortRect{0, 10, 100, 80}));
}

TEST_F(Rect16Test, ClipKeepsToThePageImage) {
    struct Case { CShortRect in; CShortRect out; int result; };
    // A rectangle that misses the page still has its clipped edges stored along with the answer 0:
    // {100, 10, 120, 20} becomes zero wide at 100. In the last case the left edge rises to 0 while
    // the right stays at -10, leaving it inverted.
    const Case cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}, 1},
        {{-5, -6, 150, 90}, {0, 0, 100, 80}, 1},
        {{100, 10, 120, 20}, {100, 10, 100, 20}, 0},  // right of the page: clipped to nothing
        {{-20, -20, -10, -10}, {0, 0, -10, -10}, 0},
    };
    for (const Case& c : cases) {
        CShortRect out = kSentinel;
        EXPECT_EQ(ClipRect16(&out, &c.in), c.result) << ::testing::PrintToString(c.in);
        EXPECT_EQ(out, c.out) << ::testing::PrintToString(c.in);
    }
}

TEST_F(Rect16Test, ClipTakesPageSizesAboveTheSignedRange) {
    // As signed 16-bit numbers these sizes would be -25536 and -1, and clipping against them would
    // leave nothing of the rectangle.
    EmfPageImage().width = 40000;
    EmfPageImage().height = 65535;
    CShortRect r = {10, 10, 32000, 32000};
    EXPECT_EQ(ClipRect16(&r, &r), 1);
    EXPECT_EQ(r, (CShortRect{10, 10, 32000, 32000}));
}

TEST_F(Rect16Test, InflateAnswersWhetherThePageCutItBack) {
    CShortRect inside = {10, 10, 20, 20};
    EXPECT_EQ(InflateRect16(&inside, 2, 3), 1);
    EXPECT_EQ(inside, (CShortRect{8, 7, 22, 23}));

    CShortRect nearLeft = {1, 10, 20, 20};
    // Zero does not mean failure here. The left edge goes to 1 - 2 = -1 and is cut to 0, and the
    // smaller rectangle is stored and usable. Only an inflation that stays on the page answers 1.
    EXPECT_EQ(InflateRect16(&nearLeft, 2, 2), 0);
    EXPECT_EQ(nearLeft, (CShortRect{0, 8, 22, 22}));

    CShortRect nearBottom = {10, 70, 20, 79};
    EXPECT_EQ(InflateRect16(&nearBottom, 0, 2), 0);
    EXPECT_EQ(nearBottom, (CShortRect{10, 68, 20, 80}));

    CShortRect shrunk = {10, 10, 20, 20};
    // Negative amounts shrink the rectangle from each side: 10 + 3 = 13 and 20 - 3 = 17.
    EXPECT_EQ(InflateRect16(&shrunk, -3, -3), 1);
    EXPECT_EQ(shrunk, (CShortRect{13, 13, 17, 17}));
}

TEST_F(Rect16Test, SetAndOffset) {
    CShortRect r = kSentinel;
    EXPECT_EQ(SetRect16(&r, 1, 2, 3, 4), &r);
    EXPECT_EQ(r, (CShortRect{1, 2, 3, 4}));
    EXPECT_EQ(OffsetRect16(&r, 10, -20), 1);
    EXPECT_EQ(r, (CShortRect{11, -18, 13, -16}));
}

TEST_F(Rect16Test, SumsWrapAtTheSixteenBitLimits) {
    CShortRect r = {32760, -32760, 32767, -32750};
    EXPECT_EQ(OffsetRect16(&r, 1, -10), 1);
    // The right edge 32767 + 1 becomes -32768, and the top -32760 - 10 = -32770 comes back as
    // 32766. The call still answers 1, so the wrap is not reported.
    EXPECT_EQ(r, (CShortRect{32761, 32766, -32768, -32760}));
    // Wrapped round, the rectangle is now empty.
    EXPECT_EQ(IsRectEmpty16(&r), 1);
}

TEST_F(Rect16Test, CenterKeepsTheSizeAndRoundsDown) {
    struct Case { const char* what; CShortRect outer, inner, centred; };
    // In the first case the left edge is (0 + 10 - 5) / 2 = 2 after rounding down, and the right
    // edge is 2 + 5 = 7. Near the top the sum 32000 + 32767 - 10 = 64757 exceeds 16 bits before it
    // is halved to 32378.
    const Case cases[] = {
        {"odd space", {0, 0, 10, 10}, {100, 100, 105, 106}, {2, 2, 7, 8}},
        {"same size", {3, 4, 13, 14}, {0, 0, 10, 10}, {3, 4, 13, 14}},
        // (-11 + 0 - 2) / 2 = -6.5: an arithmetic shift gives -7, not -6.
        {"negative half", {-11, -11, 0, 0}, {0, 0, 2, 2}, {-7, -7, -5, -5}},
        // The middle is worked out before coming back to 16 bits.
        {"near the top", {32000, 0, 32767, 10}, {0, 0, 10, 10}, {32378, 0, 32388, 10}},
    };
    for (const Case& c : cases) {
        CShortRect inner = c.inner;
        EXPECT_EQ(CenterRect16(&c.outer, &inner), 1) << c.what;
        EXPECT_EQ(inner, c.centred) << c.what;
    }

    CShortRect outer = {5, 5, 15, 25};
    EXPECT_EQ(CenterRect16(&outer, &outer), 1);
    EXPECT_EQ(outer, (CShortRect{5, 5, 15, 25}));
}

TEST_F(Rect16Test, CenterRefusesWhatDoesNotFit) {
    const CShortRect outer = {0, 0, 10, 10};
    // One axis too large is enough for a refusal, and the inner rectangle then keeps its place on
    // both axes. Equal sizes are still accepted, as the test above shows.
    const CShortRect tooBig[] = {{0, 0, 11, 5}, {0, 0, 5, 11}};
    for (const CShortRect& r : tooBig) {
        CShortRect inner = r;
        EXPECT_EQ(CenterRect16(&outer, &inner), 0);
        EXPECT_EQ(inner, r);
    }
}

TEST_F(Rect16Test, NullRectanglesAnswerZero) {
    CShortRect r = {0, 0, 10, 10};
    EXPECT_EQ(SetRect16(nullptr, 1, 2, 3, 4), nullptr);
    EXPECT_EQ(OffsetRect16(nullptr, 1, 1), 0);
    EXPECT_EQ(InflateRect16(nullptr, 1, 1), 0);
    // A null rectangle is not reported as empty, so an answer of 0 here does not prove that there
    // is an area to work with.
    EXPECT_EQ(IsRectEmpty16(nullptr), 0);
    EXPECT_EQ(PtInRect16(nullptr, 1, 1), 0);
    EXPECT_EQ(RectInRect16(&r, nullptr), 0);
    EXPECT_EQ(RectsTouch16(nullptr, &r), 0);
    EXPECT_EQ(HorizontalSpansOverlap16(&r, nullptr), 0);
    EXPECT_EQ(RectsOverlapVert16(nullptr, &r), 0);
    EXPECT_EQ(IntersectRect16(nullptr, &r, &r), 0);
    EXPECT_EQ(UnionRect16(&r, nullptr, &r), 0);
    EXPECT_EQ(ClipRect16(&r, nullptr), 0);
    EXPECT_EQ(CenterRect16(nullptr, &r), 0);
    // The calls above that had r as their output and a null input must not have written to it.
    EXPECT_EQ(r, (CShortRect{0, 0, 10, 10}));
}

}  // namespace
}  // namespace lyr
