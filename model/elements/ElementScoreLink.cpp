#include "model/elements/ElementScoreLink.h"

#include "model/elements/ChordElements.h"
#include "model/score/OpenScores.h"

namespace lyr {

void ElementScoreHooks::RemoveStemTieAt(ScoreData data, int row, int offset) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return;
    CStemElement stem(score, row, offset);
    stem.RemoveTie(0);
}

int ElementScoreHooks::HitTestNote(ScoreData data, int row, int x, int y) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return -1;
    CStemElement stem(score, row, -1);
    return stem.HitTestNote(x, y);
}

ScoreObjectHooks& ElementScoreObjects() {
    static ElementScoreHooks hooks;
    return hooks;
}

}  // namespace lyr
