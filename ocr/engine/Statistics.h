#pragma once
// Small statistics of the line measurements: means and variances with a
// trimmed (central) variant, a median by partial selection, and a straight
// line fitted by least absolute deviations, so that a few descenders, accents
// or punctuation marks do not tilt a base line.
//
// Arrays are the caller's scratch: the central results and the medians
// reorder them. Any result pointer may be null.

namespace lyr {

// Mean and variance of all n values; the central ones sort the array and keep
// k values from index (n − k) / 2: k = n up to 6 values, ⌊0.9 n⌋ up to 13,
// ⌊0.8 n⌋ beyond. Everything 0 for n ≤ 0.
void MeanVariance(int* values, int n, double* mean, double* variance, double* centralMean, double* centralVariance);

// The ((n + 1) / 2)-th smallest value and the mean squared difference from
// it; for n ≤ 2 the first value and 0.
void MedianVariance(int* values, int n, double* median, double* deviation);

// The k-th smallest (k from 1) of the n values at array, by quick-select
// around a median of three; the array is rearranged.
int SelectKthInt(int k, int n, int* array);
double SelectKthDouble(int k, int n, double* array);

// The line y = intercept + slope · x minimising the absolute deviations, and
// their mean. When every x is the same the slope is 0 and the intercept the
// median of y.
void RobustLineFit(const double* x, const double* y, int n, double* intercept, double* slope, double* meanAbsoluteDeviation);
void RobustLineFitInt(const int* x, const int* y, int n, double* slope, double* intercept, double* meanAbsoluteDeviation);

}  // namespace lyr
