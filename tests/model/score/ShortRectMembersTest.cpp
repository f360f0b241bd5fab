/*
 * Checks the arithmetic of CShortRect, a rectangle of four signed 16-bit edges, and its
 * conversions to and from the 32-bit RECT. The larger tests walk a table of cases, run each row on
 * a fresh rectangle and compare all four edges at once. Two rules run through them: storing a wide
 * value keeps its low 16 bits, and sums wrap instead of stopping at the limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

TEST(ShortRectMembersTest, SetAndFromRectKeepTheLowSixteenBits) {
    struct Case {
        const char* what;
        std::int32_t l, t, r, b;
        CShortRect stored;
    };
    // The kept bits are read as signed: 0x18000 leaves 0x8000, which is -32768, and 65535 leaves
    // 0xFFFF, which is -1. One step past either end therefore lands on the opposite end.
    const Case cases[] = {
        {"in range", -5, 0, 32767, -32768, {-5, 0, 32767, -32768}},
        // 70,000 modulo 65,536 is 4,464; -70,000 is its negative.
        {"past the range", 70000, -70000, 65535, 0x18000, {4464, -4464, -1, -32768}},
        {"one past each end", 32768, -32769, INT32_MAX, INT32_MIN, {-32768, 32767, -1, 0}},
    };
    for (const Case& c : cases) {
        CShortRect set{};
        // Comparing addresses shows that Set hands back the object itself and not a copy.
        EXPECT_EQ(&set.Set(c.l, c.t, c.r, c.b), &set) << c.what;
        EXPECT_EQ(set, c.stored) << c.what;

        const RECT wide{c.l, c.t, c.r, c.b};
        CShortRect from{};
        EXPECT_EQ(&from.FromRect(&wide), &from) << c.what;
        EXPECT_EQ(from, c.stored) << c.what;
        CShortRect assigned{};
        EXPECT_EQ(&assigned.AssignRect(&wide), &assigned) << c.what;
        EXPECT_EQ(assigned, c.stored) << c.what;
    }
}

TEST(ShortRectMembersTest, ToRectSignExtends) {
    const CShortRect r = {-5, -32768, 32767, -1};
    // The nonzero start values expose an edge that ToRect fails to write.
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(r.ToRect(&out), &out);
    EXPECT_EQ(out, (RECT{-5, -32768, 32767, -1}));

    RECT viaFunction{1, 2, 3, 4};
    EXPECT_EQ(ShortRectToRect(&viaFunction, &r), 1);
    EXPECT_EQ(viaFunction, out);
}

// A null on either side returns 0, but with a null source the target is still written: its old
// edges 7, 8, 9, 10 become zeros.
TEST(ShortRectMembersTest, ShortRectToRectWithNullPointers) {
    const CShortRect r = {1, 2, 3, 4};
    EXPECT_EQ(ShortRectToRect(nullptr, &r), 0);

    RECT out{7, 8, 9, 10};
    EXPECT_EQ(ShortRectToRect(&out, nullptr), 0);
    EXPECT_EQ(out, RECT{});
}

// With left and top at the largest short and right and bottom at the smallest, any short edge
// united next is at least as far out and takes over.
TEST(ShortRectMembersTest, EmptyBoundsAreTheExtremes) {
    CShortRect r = {1, 2, 3, 4};
    r.SetEmptyBounds();
    EXPECT_EQ(r, (CShortRect{32767, 32767, -32768, -32768}));
}

TEST(ShortRectMembersTest, OneUnionWithEmptyBoundsGivesTheOtherRectangle) {
    // The zero-size and inverted entries catch a union that skips empty input: {5, 5, 5, 5} must
    // replace the extremes like any other rectangle.
    const CShortRect others[] = {
        {10, 20, 30, 40},
        {-300, -200, -100, -50},
        {32767, -32768, -32768, 32767},  // inverted extremes
        {5, 5, 5, 5},
    };
    for (const CShortRect& other : others) {
        CShortRect bounds{};
        bounds.SetEmptyBounds();
        bounds.UnionWith(&other);
        EXPECT_EQ(bounds, other);

        CShortRect wideBounds{};
        wideBounds.SetEmptyBounds();
        RECT wide{};
        other.ToRect(&wide);
        wideBounds.UnionRect(&wide);
        EXPECT_EQ(wideBounds, other);
    }
}

// Left and top take the smaller value, right and bottom the larger: with a, top stays at min(0, 5)
// = 0 and bottom becomes max(10, 20) = 20.
TEST(ShortRectMembersTest, UnionWithTakesTheOuterEdgeOfEachSide) {
    CShortRect r = {0, 0, 10, 10};
    const CShortRect a = {-5, 5, 8, 20};
    r.UnionWith(&a);
    EXPECT_EQ(r, (CShortRect{-5, 0, 10, 20}));

    const CShortRect b = {-10, -10, -8, -8};
    r.UnionWith(&b);
    EXPECT_EQ(r, (CShortRect{-10, -10, 10, 20}));
}

TEST(ShortRectMembersTest, UnionRectComparesInThirtyTwoBitsAndStoresTruncated) {
    struct Case {
        const char* what;
        CShortRect start;
        RECT wide;
        CShortRect result;
    };
    // In the last row right stays -1 because -65530 is smaller, although its low 16 bits read as
    // 6. Bottom 65539 beats 3 but is stored as 3, so that edge looks unchanged.
    const Case cases[] = {
        {"inside changes nothing", {-5000, -5000, 5000, 5000}, {0, 0, 10, 10}, {-5000, -5000, 5000, 5000}},
        // -70,000 and 70,000 win the comparison although their low 16 bits
        // (-4,464 and 4,464) lie inside the rectangle.
        {"far outside wins", {-5000, -5000, 5000, 5000}, {-70000, -70000, 70000, 70000}, {-4464, -4464, 4464, 4464}},
        // 65,530 would be -6 in 16 bits, but it is compared as it is: it does
        // not lie left of -5, and -65,541 (-5 in 16 bits) lies above 0.
        {"short values are signed", {-5, 0, -1, 3}, {65530, -65541, -65530, 65539}, {-5, -5, -1, 3}},
    };
    for (const Case& c : cases) {
        CShortRect r = c.start;
        r.UnionRect(&c.wide);
        EXPECT_EQ(r, c.result) << c.what;
    }
}

TEST(ShortRectMembersTest, OffsetMovesBothEdgesAndWraps) {
    struct Case {
        const char* what;
        CShortRect start;
        std::int32_t dx, dy;
        CShortRect result;
    };
    // Each edge wraps separately: 32760 + 10 is 32770, stored as -32766. INT32_MAX ends in 0xFFFF
    // and moves by -1, while INT32_MIN ends in 0x0000 and moves nothing.
    const Case cases[] = {
        {"plain", {10, 20, 30, 40}, 5, -25, {15, -5, 35, 15}},
        {"wraps at the top", {32760, -32760, 32767, -32750}, 10, -10, {-32766, 32766, -32759, -32760}},
        // Only the low 16 bits of a move count.
        {"wide move", {10, 20, 30, 40}, 0x10005, -0x10001, {15, 19, 35, 39}},
        {"extreme move", {10, 20, 30, 40}, INT32_MAX, INT32_MIN, {9, 20, 29, 40}},
    };
    for (const Case& c : cases) {
        CShortRect r = c.start;
        // The result is the dx passed in, at full width: the wide move returns 0x10005, not the 5
        // it applied.
        EXPECT_EQ(r.Offset(c.dx, c.dy), c.dx) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
    }
}

TEST(ShortRectMembersTest, InflateGrowsOrShrinksEverySide) {
    struct Case {
        const char* what;
        CShortRect start;
        std::int32_t dx, dy;
        CShortRect result;
    };
    // Left and top lose the amount while right and bottom gain it, so a negative amount shrinks.
    // INT32_MAX acts as -1 here, which takes top from 20 to 21 and bottom from 40 to 39.
    const Case cases[] = {
        {"grow", {10, 20, 30, 40}, 2, 3, {8, 17, 32, 43}},
        {"shrink", {10, 20, 30, 40}, -4, -5, {14, 25, 26, 35}},
        // Unlike the store's InflateRect16, nothing is clipped to the page.
        {"past the page origin", {0, 0, 10, 10}, 20, 30, {-20, -30, 30, 40}},
        {"wraps", {-32768, -32768, 32767, 32767}, 1, 0, {32767, -32768, -32768, 32767}},
        {"extreme", {10, 20, 30, 40}, INT32_MIN, INT32_MAX, {10, 21, 30, 39}},
    };
    for (const Case& c : cases) {
        CShortRect r = c.start;
        r.Inflate(c.dx, c.dy);
        EXPECT_EQ(r, c.result) << c.what;
    }
}

TEST(ShortRectMembersTest, NormalizeOrdersEachAxisOnItsOwn) {
    struct Case {
        CShortRect start, result;
    };
    // An axis is swapped only if its first edge is greater, compared as signed: 7 and -32768
    // change places, which an unsigned comparison would not do.
    const Case cases[] = {
        {{10, 20, 5, 30}, {5, 20, 10, 30}},
        {{5, 30, 10, 20}, {5, 20, 10, 30}},
        {{10, 30, 5, 20}, {5, 20, 10, 30}},
        {{5, 20, 10, 30}, {5, 20, 10, 30}},
        {{-1, 7, -1, -32768}, {-1, -32768, -1, 7}},
    };
    for (const Case& c : cases) {
        CShortRect r = c.start;
        r.Normalize();
        EXPECT_EQ(r, c.result);
    }
}

}  // namespace
}  // namespace lyr
