/*
 * Fits a straight line or a parabola to the leading nonzero stretch of a profile by least squares.
 * Both fits let DataEnd find where the data stop, add up power sums in doubles, solve the normal
 * equations by determinants and then go over the data again for the mean squared error. The error
 * is 0 both for a perfect fit and for no fit, so callers must look at the result to tell them
 * apart.
 */
#include "recognition/analysis/ProfileFits.h"

#include <algorithm>
#include <cmath>

#include "recognition/analysis/RunThresholds.h"

namespace lyr {

namespace {

constexpr double kSingular = 1e-10;

// Where the data end: the first k (from 1) with k >= count or values[k] == 0.
int DataEnd(std::span<const std::int16_t> values, int count) {
    // The span limits the search too, so a count larger than the array reads nothing outside it.
    // The values 7, 5, 6, 0, 4 with count 5 give 3; an empty span gives 1.
    const int last = std::min(count, static_cast<int>(values.size()));
    int k = 1;
    while (k < last && values[static_cast<std::size_t>(k)] != 0) ++k;
    return k;
}

// The quarter is rounded down: with a count of 103 it is 25, so an end of 24 is too few whatever
// TraceBreakLength answers.
bool TooFewPoints(int n, int count) { return n < std::max(count / 4, TraceBreakLength()); }

double Det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
            double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
}

}  // namespace

std::int16_t FitLineToProfile(std::span<const std::int16_t> values, int count, float& slope, float& offset,
                              float& meanSquaredError) {
    meanSquaredError = 0.0f;
    const int end = DataEnd(values, count);
    double sk = 0, skk = 0, sv = 0, svk = 0;
    for (int k = 1; k < end; ++k) {
        const double v = values[static_cast<std::size_t>(k)];
        sk += k;
        skk += double(k) * k;
        sv += v;
        svk += v * k;
    }
    // Using end here has the effect of one further point with value 0 at k = 0, which would add 1
    // to n and nothing to the other sums.
    const double n = end;
    const double det = n * skk - sk * sk;
    // The test must come before the divisions. With end = 1 all sums are 0 and so is det; with end
    // = 2 it is 2 * 1 - 1 * 1 = 1.
    if (TooFewPoints(end, count) || std::fabs(det) < kSingular) return 0;

    const double m = (n * svk - sv * sk) / det;
    const double q = (sv * skk - svk * sk) / det;
    double error = 0;
    for (int k = 1; k < end; ++k) {
        const double r = values[static_cast<std::size_t>(k)] - (m * k + q);
        error += r * r;
    }
    slope = static_cast<float>(m);
    offset = static_cast<float>(q);
    meanSquaredError = static_cast<float>(error / n);
    return static_cast<std::int16_t>(end);
}

std::int16_t FitParabolaToProfile(std::span<const std::int16_t> values, int count, float& a, float& b, float& c,
                                  float& meanSquaredError) {
    meanSquaredError = 0.0f;
    const int end = DataEnd(values, count);
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, sv = 0, svk = 0, svkk = 0;
    for (int k = 1; k < end; ++k) {
        // Computed in double because k * k as int would overflow from k = 46341 on.
        const double kk = double(k) * k;
        const double v = values[static_cast<std::size_t>(k)];
        s1 += k;
        s2 += kk;
        s3 += kk * k;
        s4 += kk * kk;
        sv += v;
        svk += v * k;
        svkk += v * kk;
    }
    const double n = end;
    // Normal equations:  [s4 s3 s2] [a]   [svkk]
    //                    [s3 s2 s1] [b] = [svk ]
    //                    [s2 s1 n ] [c]   [sv  ]
    const double det = Det3(s4, s3, s2, s3, s2, s1, s2, s1, n);
    if (TooFewPoints(end, count) || std::fabs(det) < kSingular) return 0;

    // Cramer's rule: each coefficient is the determinant with its own column replaced by the
    // right-hand side, divided by det.
    const double fa = Det3(svkk, s3, s2, svk, s2, s1, sv, s1, n) / det;
    const double fb = Det3(s4, svkk, s2, s3, svk, s1, s2, sv, n) / det;
    const double fc = Det3(s4, s3, svkk, s3, s2, svk, s2, s1, sv) / det;
    double error = 0;
    for (int k = 1; k < end; ++k) {
        const double r = values[static_cast<std::size_t>(k)] - (fa * k * k + fb * k + fc);
        error += r * r;
    }
    a = static_cast<float>(fa);
    b = static_cast<float>(fb);
    c = static_cast<float>(fc);
    meanSquaredError = static_cast<float>(error / n);
    return static_cast<std::int16_t>(end);
}

}  // namespace lyr
