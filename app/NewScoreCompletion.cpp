#include "app/NewScoreCompletion.h"

#include "model/score/EMFScore.h"
#include "notation/edit/NewScoreNotation.h"

namespace lyr {

void NewScoreCompletion::CompleteNewScore(CEMFScore& score, const NewScoreSettings& /*settings*/) {
    AddEndBarlinesToPart(score);
    InsertDefaultTimeSignature(score);
}

NewScoreCompletion& NewScoreCompletionHooks() {
    static NewScoreCompletion hooks;
    return hooks;
}

}  // namespace lyr
