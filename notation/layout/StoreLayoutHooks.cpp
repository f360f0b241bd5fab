/*
 * Passes a chord the store wants laid out to the score object found for its data, and does nothing
 * when there is none.
 */
#include "notation/layout/StoreLayoutHooks.h"

#include "model/score/OpenScores.h"
#include "notation/layout/ChordLayout.h"

namespace lyr {

void StoreChordLayout::LayoutChord(ScoreData data, int offset, int mode) {
    if (CEMFScore* score = GetScoreOfData(data)) lyr::LayoutChord(score, offset, mode, 0, 0);
}

NotationLayoutHooks& StoreLayoutHooks() {
    static StoreChordLayout hooks;
    return hooks;
}

}  // namespace lyr
