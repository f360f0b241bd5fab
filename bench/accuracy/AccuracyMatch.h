#pragma once
// Recognised against engraved, staff by staff: notes as a multiset on
// (pitch, onset, duration), rests on (onset, duration), clefs, keys and
// times on (measure, value), barlines by the count of measures.

#include <string>
#include <vector>

#include "bench/accuracy/AccuracyTypes.h"

namespace lyr::accuracy {

struct Tally {
    int truth = 0;
    int found = 0;
    int matched = 0;
    double Recall() const { return truth ? static_cast<double>(matched) / truth : 1.0; }
    double Precision() const { return found ? static_cast<double>(matched) / found : (truth ? 0.0 : 1.0); }
    void Add(const Tally& other) {
        truth += other.truth;
        found += other.found;
        matched += other.matched;
    }
};

struct PageScores {
    Tally notes, rests, clefs, keys, times;
    Tally measures;           // truth: measures engraved; found: recognised; matched: staves agreeing, per measure
    int completeMeasures = 0; // recognised measures whose voices add up to the time signature
    int recognisedMeasures = 0;
    double CompleteShare() const {
        return recognisedMeasures ? static_cast<double>(completeMeasures) / recognisedMeasures : 0.0;
    }
    void Add(const PageScores& other);
};

PageScores ComparePage(const PageContent& truth, const PageContent& recognised);

// The notes, rests and signs that did not match, a line each: "staff 2 missed
// note 67 at 3/4 for 1/8", "staff 2 extra ...", for reading a page's faults.
std::vector<std::string> Differences(const PageContent& truth, const PageContent& recognised);

}  // namespace lyr::accuracy
