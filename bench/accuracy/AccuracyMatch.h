#pragma once
// Recognised against engraved, staff by staff: notes as a multiset on
// (pitch, onset, duration), rests on (onset, duration), clefs, keys and
// times on (measure, value), barlines by the count of measures.

#include <array>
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

// Why a note of the engraving was not matched, by what recognition read in
// its place on the same staff (the first kind that explains it, in this
// order): a note of the same pitch and onset but another duration (value);
// of the same onset and duration a semitone off (semitone: an accidental or
// key, or E-F and B-C read a step off); of the same pitch and duration at
// another onset (time shift: a missed time signature, barline or note
// before it; the shift nearest the note missed before is taken); of the
// same onset and duration further off (line: a head on another line or
// space, or another clef); nothing (not found).
enum class MissKind { Value, Semitone, Line, TimeShift, NotFound };
inline constexpr int kMissKinds = 5;
const char* MissKindName(MissKind kind);

struct NoteMiss {
    Note truth;
    MissKind kind = MissKind::NotFound;
    Note read;  // what was read in its place, unless not found
};

// The notes of `truth` that `found` does not hold, each with its kind; a
// note read in place of one is not used for another.
std::vector<NoteMiss> ClassifyMisses(const std::vector<Note>& truth, const std::vector<Note>& found);

struct MissTally {
    int counts[kMissKinds] = {};
    int& operator[](MissKind kind) { return counts[static_cast<int>(kind)]; }
    int operator[](MissKind kind) const { return counts[static_cast<int>(kind)]; }
    int Total() const;
    void Add(const MissTally& other);
};

struct PageScores {
    Tally notes, rests, clefs, keys, times;
    Tally tempos;  // metronome marks read as the score's tempo
    // The printed words by kind (WordMatch.h): truth the words printed, matched
    // those recognition read in the same order; found is not counted.
    std::array<Tally, kWordKinds> words;
    int wordPages = 0;  // pages whose words were measured (those with a .words file)
    MissTally misses;  // the notes missed, by kind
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
// note 67 at 3/4 for 1/8: semitone, read 68 at 3/4 for 1/8", "staff 2 extra
// ...", for reading a page's faults.
std::vector<std::string> Differences(const PageContent& truth, const PageContent& recognised);

}  // namespace lyr::accuracy
