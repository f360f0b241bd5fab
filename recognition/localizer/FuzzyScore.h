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

// Rules 0 … n-2 are scored; record n-1 receives the weighted mean of their
// memberships (in its value and membership) and the result is returned.
double FuzzyTrapezoidScore(FuzzyRule* rules, int n);

}  // namespace lyr
