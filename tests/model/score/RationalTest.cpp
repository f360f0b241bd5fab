/*
 * Checks the arithmetic of CRational, a fraction of two unsigned numbers: how odd input is cleaned
 * up on construction, and how adding, comparing, multiplying and inverting behave. Sums use the
 * least common multiple as denominator, and a product stays unreduced until `Reduce` is called.
 */
#include "model/score/Rational.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

struct Fraction {
    std::uint32_t n, d;
};

TEST(RationalTest, ConstructionKeepsZeroAndNeverAZeroDenominator) {
    // A zero numerator is kept, but a negative one becomes 1, and a denominator of zero or less
    // becomes 1 as well: -2/8 turns into 1/8 and 5/-3 into 5/1.
    const struct {
        std::int32_t n, d;
        Fraction expected;
    } cases[] = {{0, 4, {0, 4}}, {3, 0, {3, 1}}, {-2, 8, {1, 8}}, {5, -3, {5, 1}}, {3, 16, {3, 16}}};
    for (const auto& c : cases) {
        const CRational r(c.n, c.d);
        EXPECT_EQ(r.Numerator(), c.expected.n) << c.n << "/" << c.d;
        EXPECT_EQ(r.Denominator(), c.expected.d) << c.n << "/" << c.d;
    }
}

TEST(RationalTest, SumsStartingFromZeroAddUpAMeasure) {
    CRational measure(0, 1);
    // A dotted eighth, a sixteenth, a triplet of eighths and a half: 4/4.
    measure.Add(3, 16);
    measure.Add(1, 16);
    // The first two notes make 1/4, these three twelfths another 1/4, and the half completes 1.
    // The twelfths bring in a factor 3 that sixteenths lack, so the sum is exact only if the
    // denominator is widened.
    for (int i = 0; i < 3; ++i) measure.Add(1, 12);
    measure.Add(1, 2);
    EXPECT_TRUE(measure.Equals(1, 1));
    EXPECT_FALSE(measure.IsGreaterThan(1, 1));
    measure.Reduce();
    EXPECT_EQ(measure.Numerator(), 1u);
    EXPECT_EQ(measure.Denominator(), 1u);
}

TEST(RationalTest, TheTableOfOperations) {
    CRational a(1, 4);
    EXPECT_EQ(a.Add(1, 8), 1u);
    EXPECT_EQ(a.Numerator(), 3u);
    EXPECT_EQ(a.Denominator(), 8u);
    // 1/6 is 2/12 and 1/4 is 3/12, together 5/12.
    const CRational b = CRational(1, 6).Sum(1, 4);
    EXPECT_EQ(b.Numerator(), 5u);
    EXPECT_EQ(b.Denominator(), 12u);  // the least common multiple, not 24

    EXPECT_TRUE(a.IsGreaterThan(1, 4));
    EXPECT_TRUE(a.IsLessThan(1, 2));
    EXPECT_TRUE(CRational(2, 4).Equals(1, 2));
    EXPECT_TRUE(CRational(2, 4).NotEquals(1, 3));

    CRational c(6, 8);
    // The result tells whether anything changed: 6/8 becomes 3/4, and the second call finds
    // nothing left to divide.
    EXPECT_TRUE(c.Reduce());
    EXPECT_EQ(c.Numerator(), 3u);
    EXPECT_FALSE(c.Reduce());
    EXPECT_EQ(CRational::Gcd(0, 12), 12u);
    EXPECT_EQ(CRational::Gcd(12, 18), 6u);
    EXPECT_EQ(CRational::Lcm(4, 6), 12u);

    const CRational product = CRational(2, 3).Multiply(CRational(3, 4));
    // 2/3 times 3/4 stays 6/12 and is not shortened to 1/2.
    EXPECT_EQ(product.Numerator(), 6u);
    EXPECT_EQ(product.Denominator(), 12u);
    const CRational tripled = CRational::Scale(3, CRational(1, 8));
    EXPECT_EQ(tripled.Numerator(), 3u);
    EXPECT_EQ(tripled.Denominator(), 8u);

    CRational x(1, 6), y(3, 4);
    // Both arguments are rewritten in place: 1/6 becomes 2/12 and 3/4 becomes 9/12.
    CRational::ToCommonDenominator(x, y);
    EXPECT_EQ(x.Denominator(), 12u);
    EXPECT_EQ(x.Numerator(), 2u);
    EXPECT_EQ(y.Numerator(), 9u);

    CRational inverse(3, 4);
    inverse.Invert();
    EXPECT_EQ(inverse.Numerator(), 4u);
    CRational zero(0, 4);
    zero.Invert();  // never a zero denominator
    EXPECT_EQ(zero.Denominator(), 4u);
}

}  // namespace
}  // namespace lyr
