/*
 * Carries out score-side requests on stems and arpeggios by building a short-lived element on the
 * given row and offset. Each entry point sets up its KeepCurrentScore guard before anything else,
 * so the guard is released last. Those that look up the score themselves refuse a missing score or
 * a row outside 0 to 3.
 */
#include "model/elements/ElementScoreLink.h"

#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/RowKeeper.h"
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

int ElementScoreHooks::DetachArpeggioAtCursor(ScoreData data, int row) {
    const KeepCurrentScore keep;
    // The lyr:: prefix is required: the bare name would find this member function and recurse
    // without end.
    return lyr::DetachArpeggioAtCursor(data, row);
}

int ElementScoreHooks::ChordHasSpanningArpeggio(ScoreData data, int row, int offset) {
    const KeepCurrentScore keep;
    return lyr::ChordHasSpanningArpeggio(data, row, offset);
}

int ElementScoreHooks::ClearArpeggioStemMarks(ScoreData data, int row, int offset) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return -1;
    // Declared before the arpeggio, so it is destroyed after it.
    const RowKeeper rowKept(score, row);
    CArpeggioElement arpeggio(score, row, offset);
    return arpeggio.ClearStemMarks();
}

int ElementScoreHooks::DetachArpeggioStaff(ScoreData data, int row, int offset) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return 0;
    CArpeggioElement arpeggio(score, row, offset);
    // DetachStaff runs only if the arpeggio spans staves; otherwise the result is 0.
    return arpeggio.SpansStaves() && arpeggio.DetachStaff() ? 1 : 0;
}

ScoreObjectHooks& ElementScoreObjects() {
    static ElementScoreHooks hooks;
    return hooks;
}

}  // namespace lyr
