// The rounding rules of recognition, once, in a table.

#include <gtest/gtest.h>

#include "recognition/localizer/LocArithmetic.h"

namespace lyr {
namespace {

TEST(LocArithmeticTest, RoundingFollowsTheRecognitionRules) {
    struct Case {
        double v;
        int rnd;   // +0.5, then toward zero
        int away;  // halves away from zero
    };
    for (const Case& c : {Case{2.5, 3, 3}, Case{2.4, 2, 2}, Case{-0.5, 0, -1}, Case{-2.5, -2, -3}, Case{-2.7, -2, -3},
                          Case{-2.2, -1, -2}, Case{0.0, 0, 0}}) {
        EXPECT_EQ(Rnd(c.v), c.rnd) << c.v;
        EXPECT_EQ(RoundHalfAway(c.v), c.away) << c.v;
    }
    struct Mean {
        int sum, count, mean;
    };
    // (sum + n/2) / n with divisions truncating toward zero, negative sums too.
    for (const Mean& m :
         {Mean{25, 2, 13}, Mean{39, 3, 13}, Mean{7, 2, 4}, Mean{-7, 2, -3}, Mean{-9, 4, -1}, Mean{5, 0, -1}})
        EXPECT_EQ(RoundedDivide(m.sum, m.count), m.mean) << m.sum << "/" << m.count;
}

}  // namespace
}  // namespace lyr
