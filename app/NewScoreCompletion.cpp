/*
 * Puts the starting notation into a new score: the staff template if the settings ask for it, then
 * the end barlines, then the default time signature.
 */
#include "app/NewScoreCompletion.h"

#include "model/score/EMFScore.h"
#include "model/setup/NewScoreSettings.h"
#include "notation/edit/operations/NewScoreNotation.h"

namespace lyr {

void NewScoreCompletion::CompleteNewScore(CEMFScore& score, const NewScoreSettings& settings) {
    if (settings.applyStaffTemplate) ApplyToPartSystems(score, settings.staffTemplate);
    AddEndBarlinesToPart(score);
    InsertDefaultTimeSignature(score);
}

NewScoreCompletion& NewScoreCompletionHooks() {
    static NewScoreCompletion hooks;
    return hooks;
}

}  // namespace lyr
