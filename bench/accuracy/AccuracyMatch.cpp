#include "bench/accuracy/AccuracyMatch.h"

#include <algorithm>
#include <map>

namespace lyr::accuracy {
namespace {

template <typename Item, typename KeyFn>
Tally MatchMultiset(const std::vector<Item>& truth, const std::vector<Item>& found, KeyFn key) {
    Tally tally{static_cast<int>(truth.size()), static_cast<int>(found.size()), 0};
    std::map<decltype(key(truth.front())), int> wanted;
    for (const Item& item : truth) ++wanted[key(item)];
    for (const Item& item : found) {
        auto it = wanted.find(key(item));
        if (it != wanted.end() && it->second > 0) {
            --it->second;
            ++tally.matched;
        }
    }
    return tally;
}

Tally MatchSigns(const std::vector<Sign>& truth, const std::vector<Sign>& found) {
    return MatchMultiset(truth, found, [](const Sign& s) { return std::make_pair(s.measure, s.value); });
}

}  // namespace

void PageScores::Add(const PageScores& other) {
    notes.Add(other.notes);
    rests.Add(other.rests);
    clefs.Add(other.clefs);
    keys.Add(other.keys);
    times.Add(other.times);
    measures.Add(other.measures);
    completeMeasures += other.completeMeasures;
    recognisedMeasures += other.recognisedMeasures;
}

PageScores ComparePage(const PageContent& truth, const PageContent& recognised) {
    PageScores scores;
    const std::size_t staves = std::max(truth.size(), recognised.size());
    const StaffContent empty;
    for (std::size_t s = 0; s < staves; ++s) {
        const StaffContent& t = s < truth.size() ? truth[s] : empty;
        const StaffContent& r = s < recognised.size() ? recognised[s] : empty;
        scores.notes.Add(MatchMultiset(t.notes, r.notes, [](const Note& n) { return KeyOf(n); }));
        scores.rests.Add(MatchMultiset(t.rests, r.rests, [](const Rest& n) { return KeyOf(n); }));
        scores.clefs.Add(MatchSigns(t.clefs, r.clefs));
        scores.keys.Add(MatchSigns(t.keys, r.keys));
        scores.times.Add(MatchSigns(t.times, r.times));
        scores.measures.Add({t.measures, r.measures, std::min(t.measures, r.measures)});
        scores.completeMeasures += r.completeMeasures;
        scores.recognisedMeasures += r.measures;
    }
    return scores;
}

}  // namespace lyr::accuracy
