#pragma once
// The weighted trapezoid scoring of the clef and note-head matchers.

namespace lyr {

struct FuzzyRule {
    double weight = 0.0;
    double outerLow = 0.0;
    double outerHigh = 0.0;
    double innerLow = 0.0;
    double innerHigh = 0.0;
    double value = 0.0;
    double membership = 0.0;
};

// A rule in the order the matchers' tables give it: weight; outer low, inner
// low, inner high, outer high; the value measured.
inline FuzzyRule MakeFuzzyRule(double weight, double outerLow, double innerLow, double innerHigh, double outerHigh,
                               double value) {
    return FuzzyRule{weight, outerLow, outerHigh, innerLow, innerHigh, value, 0.0};
}

// Rules 0 … n-2 are scored; record n-1 receives the weighted mean of their
// memberships (in its value and membership) and the result is returned.
double FuzzyTrapezoidScore(FuzzyRule* rules, int n);

}  // namespace lyr
