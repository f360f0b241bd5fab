/*
 * Checks the numeric helpers on small inputs whose answers can be worked out by hand: means and
 * variances with and without the extremes, medians, selection by rank, and line fits that
 * withstand an outlier. The helpers take a mutable buffer for their values, except for the line
 * fits, so the tests pass copies wherever the original is needed again.
 */
#include "ocr/engine/Statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lyr {
namespace {

TEST(StatisticsTest, CentralMeanKeepsTheMiddleValues) {
    const struct {
        std::vector<int> values;
        double centralMean;  // of the kept values
        double mean;
    } cases[] = {
        // 10 values keep 9 from index 0: the largest goes.
        {{9, 0, 8, 1, 7, 2, 6, 3, 5, 100}, (0 + 1 + 2 + 3 + 5 + 6 + 7 + 8 + 9) / 9.0, 141 / 10.0},
        // 20 values keep 16 from index 2: two go at either end.
        {{-50, -40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 70, 80}, 8.5, (-90 + 136 + 150) / 20.0},
        // Up to 6 values all stay.
        {{4, 1, 10}, 5.0, 5.0},
    };
    for (const auto& c : cases) {
        std::vector<int> values = c.values;
        double mean = 0, variance = 0, centralMean = 0, centralVariance = 0;
        MeanVariance(values.data(), static_cast<int>(values.size()), &mean, &variance, &centralMean, &centralVariance);
        EXPECT_DOUBLE_EQ(mean, c.mean);
        EXPECT_DOUBLE_EQ(centralMean, c.centralMean);
        EXPECT_GE(variance, centralVariance);
    }
    // The mean is 4 and the squares sum to 8. Dividing by the count gives 4, where dividing by
    // count − 1 would give 8. Outputs the caller does not want may be null.
    std::vector<int> two{2, 6};
    double variance = 0;
    MeanVariance(two.data(), 2, nullptr, &variance, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(variance, 4.0);
}

// An even count takes the lower middle: 1, 3, 5, 9 gives 3. The deviation is the mean squared
// distance from that median, (4 + 4 + 0 + 36) / 4 = 11.
TEST(StatisticsTest, MedianIsTheLowerMiddleAndDeviationTheMeanSquare) {
    const struct {
        std::vector<int> values;
        double median;
        double deviation;
    } cases[] = {
        {{5, 1, 3, 9}, 3, 11},
        {{7, 2, 9}, 7, (25 + 0 + 4) / 3.0},
        {{8, 1}, 8, 0},  // two values: the first
        {{4}, 4, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> values = c.values;
        double median = -1, deviation = -1;
        MedianVariance(values.data(), static_cast<int>(values.size()), &median, &deviation);
        EXPECT_DOUBLE_EQ(median, c.median);
        EXPECT_DOUBLE_EQ(deviation, c.deviation);
    }
}

TEST(StatisticsTest, SelectFindsEveryRank) {
    // Ranks start at 1. The repeated 4 and 8 check that equal values fill neighbouring ranks: 6
    // and 7 both give 4.
    const std::vector<double> values{0.5, -3, 8, 8, 2, 7.5, -1, 4, 4, 0};
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 1; k <= static_cast<int>(values.size()); ++k) {
        std::vector<double> scratch = values;
        EXPECT_EQ(SelectKthDouble(k, static_cast<int>(scratch.size()), scratch.data()), sorted[static_cast<std::size_t>(k - 1)]) << k;
    }
    std::vector<int> ints{3, 1, 2};
    EXPECT_EQ(SelectKthInt(3, 3, ints.data()), 3);
}

TEST(StatisticsTest, RobustFitIgnoresAnOutlierThatTiltsLeastSquares) {
    std::vector<double> x, y;
    for (int k = 0; k < 12; ++k) {
        x.push_back(10.0 * k);
        y.push_back(0.25 * 10.0 * k + 40.0);
    }
    // The line gives 62.5 at x = 90, so this point is 57.5 too low. Least squares would drop the
    // slope from 0.25 to about 0.11.
    y[9] = 5.0;  // a far outlier, as a descender would be
    double intercept = 0, slope = 0, deviation = 0;
    RobustLineFit(x.data(), y.data(), 12, &intercept, &slope, &deviation);
    EXPECT_NEAR(slope, 0.25, 1e-3);
    EXPECT_NEAR(intercept, 40.0, 0.1);
    // The deviation is the mean absolute distance and still includes the outlier: 57.5 / 12 is
    // about 4.79.
    EXPECT_NEAR(deviation, (0.25 * 90 + 40 - 5) / 12.0, 0.1);

    // The integer form answers slope first.
    const std::vector<int> xi{0, 10, 20, 30, 40, 50};
    const std::vector<int> yi{100, 102, 104, 60, 108, 110};
    // Slope and intercept change places compared with RobustLineFit. The points follow 0.2x + 100
    // except the fourth, which is 60 instead of 106.
    RobustLineFitInt(xi.data(), yi.data(), 6, &slope, &intercept, &deviation);
    EXPECT_NEAR(slope, 0.2, 1e-3);
    EXPECT_NEAR(intercept, 100.0, 0.1);
}

TEST(StatisticsTest, RobustFitOfEqualXIsFlatAtTheMedian) {
    const std::vector<double> x{7, 7, 7, 7, 7};
    const std::vector<double> y{3, 20, 5, 4, 100};
    double intercept = -1, slope = -1, deviation = -1;
    RobustLineFit(x.data(), y.data(), 5, &intercept, &slope, &deviation);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 5.0);
    // The sorted values are 3, 4, 5, 20, 100, so the median is 5 and the mean absolute distance
    // 113 / 5 = 22.6.
    EXPECT_DOUBLE_EQ(deviation, (2 + 15 + 0 + 1 + 95) / 5.0);
    const double one = 4;
    // A single point serves as both x and y: the slope is 0 and the intercept is its y.
    RobustLineFit(&one, &one, 1, &intercept, &slope, &deviation);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 4.0);
}

}  // namespace
}  // namespace lyr
