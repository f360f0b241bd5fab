// The point curve: one point per x within the resolution, values in force,
// interpolation, copies onto another x range and transfer blocks.

#include <gtest/gtest.h>

#include <vector>

#include "midi/views/controllers/GrCtCurve.h"

namespace lyr {
namespace {

CGrCtCurve Ranged(double xMax) {
    CGrCtCurve curve;
    curve.SetRanges(0, xMax, 0, 127);
    return curve;
}

// The resolution lies between 1/512, which still hits the point at 10, and 1/128, which makes a
// new one. Put returns the point's index: 5 goes to index 0 and moves 10 to index 1, so the last
// point gets index 2.
TEST(GrCtCurveTest, APointWithinTheResolutionReplacesTheOneThere) {
    CGrCtCurve curve = Ranged(100);
    curve.Put(10, 50, 0);
    curve.m_bModified = false;
    EXPECT_EQ(curve.Put(10 + 1.0 / 512, 70, 0), 0);
    EXPECT_EQ(curve.Count(), 1);
    EXPECT_EQ(curve.ValueAt(10, 0), 70);
    EXPECT_FALSE(curve.m_bModified) << "replacing a value is no insertion";
    EXPECT_EQ(curve.Put(5, 20, 0), 0) << "earlier points go in front";
    EXPECT_EQ(curve.Put(10 + 1.0 / 128, 30, 0), 2);
    EXPECT_TRUE(curve.m_bModified);
}

TEST(GrCtCurveTest, ValueAtTakesTheLastPointNotRightOfX) {
    CGrCtCurve curve = Ranged(100);
    curve.Put(10, 50, 0);
    curve.Put(20, 60, 0);
    struct Case {
        double x;
        int index;
        int expected;
    };
    // With index -1 the point is searched by x, and left of the first point the given default 99
    // comes back. Any other index here picks the point itself and x is ignored; index 2 is past
    // the two points and gives 99 again.
    const Case cases[] = {{9.99, -1, 99}, {10, -1, 50}, {15, -1, 50}, {20, -1, 60}, {500, -1, 60},
                          {0, 1, 60},     {0, 2, 99}};
    for (const Case& c : cases) EXPECT_EQ(curve.ValueAt(c.x, 99, c.index), c.expected) << c.x << " #" << c.index;
}

TEST(GrCtCurveTest, RemoveRangeTakesBothEnds) {
    CGrCtCurve curve = Ranged(100);
    for (double x : {1.0, 2.0, 3.0, 4.0}) curve.Put(x, 1, 0);
    // The insertions count as changes, so the flag is cleared to see what the removal alone does
    // to it.
    curve.m_bModified = false;
    EXPECT_EQ(curve.RemoveRange(2, 3), 2);
    EXPECT_TRUE(curve.m_bModified);
    EXPECT_EQ(curve.Count(), 2);
    curve.m_bModified = false;
    EXPECT_EQ(curve.RemoveRange(50, 60), 0);
    EXPECT_FALSE(curve.m_bModified);
}

TEST(GrCtCurveTest, InterpolationGradesThePointsBetweenAndAddsNone) {
    CGrCtCurve curve = Ranged(100);
    for (double x : {0.0, 10.0, 25.0, 40.0}) curve.Put(x, 1, 0);
    // The values run along the line from 20 at x 10 to 80 at x 40. At 25 that is 20 + 60 * 15 / 30
    // = 50. The point at 0 lies outside and keeps its 1.
    curve.Interpolate(10, 40, 20, 80);
    EXPECT_EQ(curve.Count(), 4);
    EXPECT_EQ(curve.ValueAt(0, 0), 1);
    EXPECT_EQ(curve.ValueAt(10, 0), 20);
    EXPECT_EQ(curve.ValueAt(25, 0), 50);
    EXPECT_EQ(curve.ValueAt(40, 0), 80);
    // An interval narrower than the resolution still reaches its point.
    curve.Put(60 + 1.0 / 1024, 1, 0);
    curve.Interpolate(60, 60, 33, 33);
    EXPECT_EQ(curve.ValueAt(61, 0), 33);
}

TEST(GrCtCurveTest, ACopyIsStretchedOntoTheOtherRange) {
    CGrCtCurve source = Ranged(100);
    source.m_nDefault = 64;
    for (double x : {0.0, 50.0, 100.0}) source.Put(x, static_cast<int>(x), 0);
    CGrCtCurve target = Ranged(200);
    // The x values are scaled by 200 / 100 = 2, so 50 moves to 100, while the point values stay.
    // At 150 the point at 100 is in force, with its 50.
    target.CopyFrom(source);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_DOUBLE_EQ(target.XAt(0), 0);
    EXPECT_DOUBLE_EQ(target.XAt(1), 100);
    EXPECT_DOUBLE_EQ(target.XAt(2), 200);
    EXPECT_EQ(target.ValueAt(150, 0), 50);
    EXPECT_EQ(target.m_nDefault, 64);
    EXPECT_DOUBLE_EQ(target.m_dXMax, 200) << "the target keeps its range";

    CGrCtCurve empty = Ranged(0);
    empty.CopyFrom(source);
    EXPECT_DOUBLE_EQ(empty.XAt(1), 50) << "nothing is mapped onto an empty range";
}

TEST(GrCtCurveTest, ImportReadsOnlyTheRecordsTheBlockHolds) {
    struct Case {
        const char* name;
        int form;
        std::vector<std::uint8_t> block;
        std::size_t count;
    };
    // The count passed may exceed the bytes really there: the third case claims 40 for a block of
    // 4. Import has to stop at the smaller of the two, and a record cut short yields no point.
    const Case cases[] = {
        {"form 0, header only", 0, {4, 0, 0, 0}, 4},
        {"form 0, nothing", 0, {}, 0},
        {"form 0, count beyond the block", 0, {40, 0, 0, 0}, 40},
        {"form 1, nothing", 1, {}, 0},
        {"form 1, a partial record", 1, {1, 0, 5}, 3},
    };
    for (const Case& c : cases) {
        CGrCtCurve curve = Ranged(100);
        EXPECT_EQ(curve.Import(c.form, c.block, c.count, 0, true), 0) << c.name;
        EXPECT_EQ(curve.Count(), 0) << c.name;
    }
}

TEST(GrCtCurveTest, ExportedBlocksComeBackAtTheGivenX) {
    CGrCtCurve source = Ranged(100);
    source.Put(10, 40, 0);
    source.Put(20, 90, 0);
    source.Put(30, 100, 2);  // fixed: not in form 1
    const std::vector<std::uint8_t> whole = source.Export(0);
    ASSERT_EQ(whole.size(), 4u + 3 * 12);
    CGrCtCurve target = Ranged(100);
    // The first point lands on the given x and the others keep their distance: a shift of 50 - 10
    // = 40 takes 30 to 70.
    EXPECT_EQ(target.Import(0, whole, whole.size(), 50, true), 3);
    EXPECT_DOUBLE_EQ(target.XAt(0), 50);
    EXPECT_DOUBLE_EQ(target.XAt(2), 70);

    const std::vector<std::uint8_t> users = source.Export(1);
    EXPECT_EQ(users.size(), source.ExportSize(1));
    CGrCtCurve shifted = Ranged(100);
    shifted.Put(99, 1, 0);
    // The first point comes in at 94.6 rounded to 95, the second ten further at 105, past the
    // range end 100, so it is dropped and not counted. With false as the last argument the point
    // at 99 stays.
    EXPECT_EQ(shifted.Import(1, users, users.size(), 94.6, false), 1) << "the second lands past the range";
    EXPECT_DOUBLE_EQ(shifted.XAt(0), 95);
    EXPECT_EQ(shifted.ValueAt(95, 0), 40);
    EXPECT_EQ(shifted.ValueAt(99, 0), 1);
    EXPECT_FALSE(shifted.m_bModified) << "a form 1 import leaves the curve unmodified";
}

}  // namespace
}  // namespace lyr
