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

std::vector<std::string> Differences(const PageContent& truth, const PageContent& recognised) {
    std::vector<std::string> lines;
    const std::size_t staves = std::max(truth.size(), recognised.size());
    const StaffContent empty;
    auto text = [](const CRational& r) { return std::to_string(r.Numerator()) + "/" + std::to_string(r.Denominator()); };
    for (std::size_t s = 0; s < staves; ++s) {
        const StaffContent& t = s < truth.size() ? truth[s] : empty;
        const StaffContent& r = s < recognised.size() ? recognised[s] : empty;
        const std::string staff = "staff " + std::to_string(s + 1) + " ";
        auto compare = [&](const auto& want, const auto& got, const char* what, auto describe) {
            std::map<std::string, int> left;
            for (const auto& item : want) ++left[describe(item)];
            std::vector<std::string> extra;
            for (const auto& item : got) {
                auto it = left.find(describe(item));
                if (it != left.end() && it->second > 0) --it->second;
                else extra.push_back(describe(item));
            }
            for (const auto& [key, count] : left)
                for (int i = 0; i < count; ++i) lines.push_back(staff + "missed " + what + " " + key);
            for (const std::string& key : extra) lines.push_back(staff + "extra " + what + " " + key);
        };
        compare(t.notes, r.notes, "note", [&](const Note& n) {
            return std::to_string(n.pitch) + " at " + text(n.onset) + " for " + text(n.duration);
        });
        compare(t.rests, r.rests, "rest", [&](const Rest& n) { return "at " + text(n.onset) + " for " + text(n.duration); });
        auto sign = [](const Sign& g) { return g.value + " in measure " + std::to_string(g.measure); };
        compare(t.clefs, r.clefs, "clef", sign);
        compare(t.keys, r.keys, "key", sign);
        compare(t.times, r.times, "time", sign);
    }
    return lines;
}

}  // namespace lyr::accuracy
