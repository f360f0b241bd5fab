/*
 * Turns measured values into one score from 0 to 1 for non-negative weights: each rule but the
 * last is rated by its trapezoid, and the weighted mean goes into the last record.
 */
#include "recognition/localizer/FuzzyScore.h"

namespace lyr {
namespace {

constexpr double kFlatRamp = 0.00001;

double Membership(const FuzzyRule& rule) {
    const double v = rule.value;
    if (v < rule.outerLow || v > rule.outerHigh) return 0.0;
    if (v >= rule.innerLow && v <= rule.innerHigh) return 1.0;
    // With outer low 10 and inner low 14, a value of 13 gives 3 / 4 = 0.75.
    if (v < rule.innerLow) {
        const double ramp = rule.innerLow - rule.outerLow;
        return ramp < kFlatRamp ? 0.5 : (v - rule.outerLow) / ramp;
    }
    const double ramp = rule.outerHigh - rule.innerHigh;
    return ramp < kFlatRamp ? 0.5 : (rule.outerHigh - v) / ramp;
}

}  // namespace

double FuzzyTrapezoidScore(FuzzyRule* rules, int n) {
    if (!rules || n < 1) return 0.0;
    double weights = 0.0;
    double sum = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        rules[i].membership = Membership(rules[i]);
        weights += rules[i].weight;
        sum += rules[i].weight * rules[i].membership;
    }
    // A single record or weights summing to nothing score 0.
    const double result = weights > kFlatRamp ? sum / weights : 0.0;
    rules[n - 1].value = result;
    rules[n - 1].membership = result;
    return result;
}

}  // namespace lyr
