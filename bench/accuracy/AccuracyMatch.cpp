/*
 * Scores a recognised page against its engraving, staff by staff, and puts the differences into
 * words. ComparePage turns the two pages into tallies and Differences turns them into lines of
 * text; both pair staves by index, give the shorter side an empty staff, and send the notes
 * through ClassifyMisses, which looks for what was read in place of a missed note. Matching is by
 * multiset: an item uses up one equal item of the other side, so repeated notes count as often as
 * they occur. PageScores::Add sums the results of several pages.
 */
#include "bench/accuracy/AccuracyMatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace lyr::accuracy {
namespace {

// Truth is counted by key, then each found item takes one off its key's count. Truth A, A, B
// against found A, B, B matches 2, since the second B finds its count at 0. The result is the same
// whatever the order of the items.
template <typename Item, typename KeyFn>
Tally MatchMultiset(const std::vector<Item>& truth, const std::vector<Item>& found, KeyFn key) {
    Tally tally{static_cast<int>(truth.size()), static_cast<int>(found.size()), 0};
    // front() stands inside decltype and is never run, so an empty truth is allowed.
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

double WholeNotes(const CRational& r) { return r.Denominator() ? static_cast<double>(r.Numerator()) / r.Denominator() : 0.0; }

bool SameTime(const CRational& a, const CRational& b) { return a.Equals(b.Numerator(), b.Denominator()); }

std::string FractionText(const CRational& r) { return std::to_string(r.Numerator()) + "/" + std::to_string(r.Denominator()); }

std::string NoteText(const Note& n) { return std::to_string(n.pitch) + " at " + FractionText(n.onset) + " for " + FractionText(n.duration); }

// Whether `read` in place of `truth` is a miss of `kind`.
bool Explains(MissKind kind, const Note& truth, const Note& read) {
    // A note that differs in two respects fits no kind: 67 at 3/4 for 1/8 read as 68 at 3/4 for
    // 1/4 is one step off, but its duration differs too, so neither Semitone nor Value takes it.
    // Read as 68 for 1/8 it is a Semitone, as 69 for 1/8 a Line.
    const bool onset = SameTime(truth.onset, read.onset);
    const bool duration = SameTime(truth.duration, read.duration);
    const int step = std::abs(truth.pitch - read.pitch);
    switch (kind) {
        case MissKind::Value: return step == 0 && onset && !duration;
        case MissKind::Semitone: return step == 1 && onset && duration;
        case MissKind::Line: return step > 1 && onset && duration;
        case MissKind::TimeShift: return step == 0 && duration && !onset;
        case MissKind::NotFound: return false;
    }
    return false;
}

// The measure is part of the key, so a right clef read one measure late counts as one truth and
// one found with no match.
Tally MatchSigns(const std::vector<Sign>& truth, const std::vector<Sign>& found) {
    return MatchMultiset(truth, found, [](const Sign& s) { return std::make_pair(s.measure, s.value); });
}

}  // namespace

const char* MissKindName(MissKind kind) {
    switch (kind) {
        case MissKind::Value: return "value";
        case MissKind::Semitone: return "semitone";
        case MissKind::Line: return "line";
        case MissKind::TimeShift: return "time shift";
        case MissKind::NotFound: return "not found";
    }
    return "";
}

int MissTally::Total() const {
    int total = 0;
    for (int count : counts) total += count;
    return total;
}

void MissTally::Add(const MissTally& other) {
    for (int k = 0; k < kMissKinds; ++k) counts[k] += other.counts[k];
}

std::vector<NoteMiss> ClassifyMisses(const std::vector<Note>& truth, const std::vector<Note>& found) {
    // The multiset difference both ways: the notes missed and the notes read
    // that match none.
    std::map<NoteKey, int> foundLeft;
    // Each direction needs its own counts, because matching uses them up. With truth A, A and
    // found A, B, this pass leaves the second A as a miss and the next one leaves B as an extra.
    // Misses keep the order of truth, on which the shift tracking below relies.
    for (const Note& n : found) ++foundLeft[KeyOf(n)];
    std::vector<NoteMiss> misses;
    for (const Note& n : truth) {
        auto it = foundLeft.find(KeyOf(n));
        if (it != foundLeft.end() && it->second > 0) --it->second;
        else misses.push_back({n, MissKind::NotFound, {}});
    }
    std::map<NoteKey, int> truthLeft;
    for (const Note& n : truth) ++truthLeft[KeyOf(n)];
    std::vector<Note> extras;
    for (const Note& n : found) {
        auto it = truthLeft.find(KeyOf(n));
        if (it != truthLeft.end() && it->second > 0) --it->second;
        else extras.push_back(n);
    }
    std::vector<bool> used(extras.size(), false);
    // Kind by kind, so that a note read a value off is not taken for another
    // note's time shift; a shift before a line, since the notes after a
    // missed time signature all stand at other onsets, where other notes of
    // the engraving are read.
    for (const MissKind kind : {MissKind::Value, MissKind::Semitone, MissKind::TimeShift, MissKind::Line}) {
        // Starts again at 0 for each kind. Only TimeShift moves it, as the other kinds accept
        // extras at the miss's own onset only.
        double lastShift = 0;  // notes shift together: the shift of the note missed before
        for (NoteMiss& miss : misses) {
            if (miss.kind != MissKind::NotFound) continue;
            // extras.size() stands for "none found yet", here and in the tests below.
            std::size_t best = extras.size();
            double bestDistance = 0;
            for (std::size_t e = 0; e < extras.size(); ++e) {
                if (used[e] || !Explains(kind, miss.truth, extras[e])) continue;
                // A time shift takes the shift nearest the last one; the others are at the same onset.
                const double shift = WholeNotes(extras[e].onset) - WholeNotes(miss.truth.onset);
                const double distance = std::abs(shift - lastShift);
                // The strict comparison keeps the earlier extra when two are equally near.
                if (best == extras.size() || distance < bestDistance) {
                    best = e;
                    bestDistance = distance;
                }
            }
            if (best == extras.size()) continue;
            used[best] = true;
            miss.kind = kind;
            miss.read = extras[best];
            // Carries the shift to the next miss. Say 60 is missed at 0 and at 1, with extras of
            // the same pitch and length at 1/4, 7/8 and 5/4. The first miss takes 1/4, a shift of
            // 1/4. For the second, 7/8 is nearer in time, but its shift of -1/8 is 3/8 from the
            // last one, while 5/4 repeats the shift exactly and is taken.
            lastShift = WholeNotes(miss.read.onset) - WholeNotes(miss.truth.onset);
        }
    }
    return misses;
}

void PageScores::Add(const PageScores& other) {
    notes.Add(other.notes);
    misses.Add(other.misses);
    rests.Add(other.rests);
    clefs.Add(other.clefs);
    keys.Add(other.keys);
    times.Add(other.times);
    tempos.Add(other.tempos);
    // Words and wordPages are summed here but not filled by ComparePage, which leaves them at
    // zero.
    for (std::size_t k = 0; k < words.size(); ++k) words[k].Add(other.words[k]);
    wordPages += other.wordPages;
    measures.Add(other.measures);
    completeMeasures += other.completeMeasures;
    recognisedMeasures += other.recognisedMeasures;
}

// Staves are paired by position alone, so a staff missing at the top of one side sets all those
// below it against the wrong partner.
PageScores ComparePage(const PageContent& truth, const PageContent& recognised) {
    PageScores scores;
    const std::size_t staves = std::max(truth.size(), recognised.size());
    const StaffContent empty;
    for (std::size_t s = 0; s < staves; ++s) {
        const StaffContent& t = s < truth.size() ? truth[s] : empty;
        const StaffContent& r = s < recognised.size() ? recognised[s] : empty;
        scores.notes.Add(MatchMultiset(t.notes, r.notes, [](const Note& n) { return KeyOf(n); }));
        // Adds as many misses as notes.truth exceeds notes.matched for this staff, since both
        // sides use KeyOf.
        for (const NoteMiss& miss : ClassifyMisses(t.notes, r.notes)) ++scores.misses[miss.kind];
        scores.rests.Add(MatchMultiset(t.rests, r.rests, [](const Rest& n) { return KeyOf(n); }));
        scores.clefs.Add(MatchSigns(t.clefs, r.clefs));
        scores.keys.Add(MatchSigns(t.keys, r.keys));
        scores.times.Add(MatchSigns(t.times, r.times));
        scores.tempos.Add(MatchSigns(t.tempos, r.tempos));
        // Only the counts are compared: 12 engraved and 10 recognised give 10 matched, wherever
        // the barlines stand.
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
    for (std::size_t s = 0; s < staves; ++s) {
        const StaffContent& t = s < truth.size() ? truth[s] : empty;
        const StaffContent& r = s < recognised.size() ? recognised[s] : empty;
        const std::string staff = "staff " + std::to_string(s + 1) + " ";
        // Matches by the text describe gives, so two items are equal exactly when they would print
        // alike. What remains in the map was missed and comes out in text order, once per copy
        // left; extras keep the order in which they were read.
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
        // Notes missed with what was read in their place; the notes read that
        // stand for no note missed are extra.
        const std::vector<NoteMiss> misses = ClassifyMisses(t.notes, r.notes);
        // Readings already named in a "missed note" line, counted by text, so that they are not
        // listed again as extra.
        std::map<std::string, int> explained;
        for (const NoteMiss& miss : misses) {
            std::string line = staff + "missed note " + NoteText(miss.truth) + ": " + MissKindName(miss.kind);
            if (miss.kind != MissKind::NotFound) {
                line += ", read " + NoteText(miss.read);
                ++explained[NoteText(miss.read)];
            }
            lines.push_back(line);
        }
        std::map<std::string, int> truthLeft;
        for (const Note& n : t.notes) ++truthLeft[NoteText(n)];
        for (const Note& n : r.notes) {
            const std::string key = NoteText(n);
            // Truth is used up before the explained readings. If X was engraved once and read
            // twice, the second time in place of Y, the first X goes to truth, the second to Y's
            // line, and neither is extra.
            if (auto it = truthLeft.find(key); it != truthLeft.end() && it->second > 0) --it->second;
            else if (auto e = explained.find(key); e != explained.end() && e->second > 0) --e->second;
            else lines.push_back(staff + "extra note " + key);
        }
        compare(t.rests, r.rests, "rest", [&](const Rest& n) { return "at " + FractionText(n.onset) + " for " + FractionText(n.duration); });
        auto sign = [](const Sign& g) { return g.value + " in measure " + std::to_string(g.measure); };
        compare(t.clefs, r.clefs, "clef", sign);
        compare(t.keys, r.keys, "key", sign);
        compare(t.times, r.times, "time", sign);
        compare(t.tempos, r.tempos, "tempo", sign);
    }
    return lines;
}

}  // namespace lyr::accuracy
