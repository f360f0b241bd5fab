/*
 * Computes means, medians and a robust straight line over small arrays. SelectKth supplies the
 * medians by partial sorting in place, both for MedianVariance and for the intercept inside
 * Residuals. RobustLineFit starts from the least-squares slope, brackets the point where the
 * Residuals sum changes sign and bisects it. The selection functions do not check their arguments
 * and need k from 1 to n; the other entry points answer zeros for n ≤ 0.
 */
#include "ocr/engine/Statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace lyr {

namespace {

template <class T>
T SelectKth(int k, int n, T* values) {
    T* arr = values - 1;  // the classical algorithm counts from 1
    int l = 1;
    int ir = n;
    for (;;) {
        if (ir <= l + 1) {
            if (ir == l + 1 && arr[ir] < arr[l]) std::swap(arr[l], arr[ir]);
            return arr[k];
        }
        // The median of three lands at l + 1, with arr[l] no larger and arr[ir] no smaller. Those
        // values stop the two scans below, which therefore need no bounds test.
        const int mid = (l + ir) >> 1;
        std::swap(arr[mid], arr[l + 1]);
        if (arr[l] > arr[ir]) std::swap(arr[l], arr[ir]);
        if (arr[l + 1] > arr[ir]) std::swap(arr[l + 1], arr[ir]);
        if (arr[l] > arr[l + 1]) std::swap(arr[l], arr[l + 1]);
        int i = l + 1;
        int j = ir;
        const T pivot = arr[l + 1];
        for (;;) {
            do ++i; while (arr[i] < pivot);
            do --j; while (arr[j] > pivot);
            if (j < i) break;
            std::swap(arr[i], arr[j]);
        }
        arr[l + 1] = arr[j];
        arr[j] = pivot;
        // j is now the pivot's final place, and only the side holding k is kept. For 5 1 4 2 3 and
        // k = 3, the pivot 4 lands at position 4, so the range shrinks to 1–3.
        if (j >= k) ir = j - 1;
        if (j <= k) l = i;
    }
}

void Set(double* out, double value) {
    if (out) *out = value;
}

void MeanAndVariance(const int* values, int n, double* mean, double* variance) {
    // n must be positive. Summing in double avoids integer overflow, and the divisor is n, not n −
    // 1.
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += values[k];
    const double m = sum / n;
    double squares = 0.0;
    for (int k = 0; k < n; ++k) squares += (values[k] - m) * (values[k] - m);
    Set(mean, m);
    Set(variance, squares / n);
}

// The residual function of the fit for a trial slope: the intercept (median
// of y − b·x) and the absolute deviation it gives, and the signed sum that
// changes sign at the best slope.
struct Residuals {
    const double* x;
    const double* y;
    int n;
    std::vector<double> scratch;
    double intercept = 0.0;
    double deviation = 0.0;

    double operator()(double b) {
        for (int j = 0; j < n; ++j) scratch[static_cast<std::size_t>(j)] = y[j] - b * x[j];
        if (n & 1) {
            intercept = SelectKth((n + 1) >> 1, n, scratch.data());
        } else {
            const int j = n >> 1;
            // The second selection starts from the order the first one left, which does not matter
            // as the values are the same. For n = 4 the 2nd and 3rd are averaged.
            const double lower = SelectKth(j, n, scratch.data());
            intercept = 0.5 * (lower + SelectKth(j + 1, n, scratch.data()));
        }
        constexpr double kEpsilon = 1e-7;
        double sum = 0.0;
        deviation = 0.0;
        for (int j = 0; j < n; ++j) {
            double d = y[j] - (b * x[j] + intercept);
            deviation += std::fabs(d);
            // Scaling affects only the tolerance test, not the sign. Points above the line add x
            // and points below subtract it; those within tolerance count nothing.
            if (y[j] != 0.0) d /= std::fabs(y[j]);
            if (std::fabs(d) > kEpsilon) sum += d >= 0.0 ? x[j] : -x[j];
        }
        return sum;
    }
};

}  // namespace

int SelectKthInt(int k, int n, int* array) { return SelectKth(k, n, array); }
double SelectKthDouble(int k, int n, double* array) { return SelectKth(k, n, array); }

void MeanVariance(int* values, int n, double* mean, double* variance, double* centralMean, double* centralVariance) {
    if (n <= 0) {
        for (double* out : {mean, variance, centralMean, centralVariance}) Set(out, 0.0);
        return;
    }
    if (mean || variance) MeanAndVariance(values, n, mean, variance);
    if (!centralMean && !centralVariance) return;
    std::sort(values, values + n);
    // 20 values keep 16 from index 2, dropping two at each end; 10 keep 9 from index 0, so only
    // the largest goes.
    const int kept = n <= 6 ? n : n <= 13 ? static_cast<int>(0.9 * n) : static_cast<int>(0.8 * n);
    MeanAndVariance(values + (n - kept) / 2, kept, centralMean, centralVariance);
}

void MedianVariance(int* values, int n, double* median, double* deviation) {
    if (n <= 0) {
        Set(median, 0.0);
        Set(deviation, 0.0);
        return;
    }
    if (n <= 2) {
        Set(median, values[0]);
        Set(deviation, 0.0);
        return;
    }
    const double m = SelectKthInt((n + 1) / 2, n, values);
    double squares = 0.0;
    for (int k = 0; k < n; ++k) squares += (values[k] - m) * (values[k] - m);
    Set(median, m);
    Set(deviation, squares / n);
}

void RobustLineFit(const double* x, const double* y, int n, double* intercept, double* slope, double* meanAbsoluteDeviation) {
    if (n <= 0) {
        for (double* out : {intercept, slope, meanAbsoluteDeviation}) Set(out, 0.0);
        return;
    }
    double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
    for (int j = 0; j < n; ++j) {
        sx += x[j];
        sy += y[j];
        sxy += x[j] * y[j];
        sxx += x[j] * x[j];
    }
    Residuals residuals{x, y, n, std::vector<double>(static_cast<std::size_t>(n))};
    // Zero when the x values are equal: for 2, 2, 2 it is 3 · 12 − 6² = 0. The negated test below
    // also catches NaN.
    const double del = n * sxx - sx * sx;
    if (!(del > 0.0)) {
        // Every x the same: no slope to find; the median of y is the best level.
        residuals(0.0);
        Set(intercept, residuals.intercept);
        Set(slope, 0.0);
        Set(meanAbsoluteDeviation, residuals.deviation / n);
        return;
    }
    const double aa = (sxx * sy - sx * sxy) / del;
    double bb = (n * sxy - sx * sy) / del;
    double chisq = 0.0;
    for (int j = 0; j < n; ++j) chisq += (y[j] - (aa + bb * x[j])) * (y[j] - (aa + bb * x[j]));
    double sigb = std::sqrt(chisq / del);
    double b1 = bb;
    double f1 = residuals(b1);
    // A positive sum asks for a larger slope, so the step goes that way. When the least-squares
    // line leaves no residual, sigb is 0, b2 equals b1 and the search is skipped.
    double b2 = bb + std::copysign(3.0 * sigb, f1);
    if (b2 != b1) {
        double f2 = residuals(b2);
        // Outward until the sign changes; the cap only guards against values
        // that never change sign (infinities in the input).
        for (int step = 0; f1 * f2 > 0.0 && step < 200; ++step) {
            bb = b2 + 1.6 * (b2 - b1);
            b1 = b2;
            f1 = f2;
            b2 = bb;
            f2 = residuals(b2);
        }
        sigb *= 0.01;
        while (std::fabs(b2 - b1) > sigb) {
            bb = b1 + 0.5 * (b2 - b1);
            // The midpoint can round onto an end; without this stop the loop might never finish.
            if (bb == b1 || bb == b2) break;
            const double f = residuals(bb);
            // b1 takes over midpoints whose sum has f1's sign, so a bracketed crossing stays
            // between b1 and b2.
            if (f * f1 >= 0.0) {
                f1 = f;
                b1 = bb;
            } else {
                f2 = f;
                b2 = bb;
            }
        }
    }
    Set(intercept, residuals.intercept);
    Set(slope, bb);
    Set(meanAbsoluteDeviation, residuals.deviation / n);
}

void RobustLineFitInt(const int* x, const int* y, int n, double* slope, double* intercept, double* meanAbsoluteDeviation) {
    // A negative n gives empty vectors, and RobustLineFit then answers zeros. It takes intercept
    // before slope, the opposite of this function's order.
    const std::vector<double> xs(x, x + std::max(n, 0));
    const std::vector<double> ys(y, y + std::max(n, 0));
    RobustLineFit(xs.data(), ys.data(), n, intercept, slope, meanAbsoluteDeviation);
}

}  // namespace lyr
