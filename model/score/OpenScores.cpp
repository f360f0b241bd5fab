/*
 * Keeps pointers to the open edit scores, without owning them, and finds the one holding a data
 * block by asking each in the order they were added.
 */
#include "model/score/OpenScores.h"

#include <algorithm>
#include <vector>

#include "model/score/EditScore.h"

namespace lyr {
namespace {

std::vector<CEMFEditScore*>& Scores() {
    static std::vector<CEMFEditScore*> scores;
    return scores;
}

}  // namespace

void AddOpenScore(CEMFEditScore& score) { Scores().push_back(&score); }

void RemoveOpenScore(const CEMFEditScore& score) { std::erase(Scores(), &score); }

CEMFEditScore* OpenScoreOf(ScoreData data) {
    data = ResolveScoreData(data);
    if (!data) return nullptr;
    const auto& scores = Scores();
    const auto found = std::find_if(scores.begin(), scores.end(),
                                    [&](const CEMFEditScore* score) { return score->Holds(data); });
    return found != scores.end() ? *found : nullptr;
}

// Null is stopped here because OpenScoreOf would resolve it to the active block, which is what
// GetScoreOfCurrent wants.
CEMFScore* GetScoreOfData(ScoreData data) { return data ? OpenScoreOf(data) : nullptr; }

CEMFScore* GetScoreOfCurrent(ScoreData data) { return OpenScoreOf(data); }

}  // namespace lyr
