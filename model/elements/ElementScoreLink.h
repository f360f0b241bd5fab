#pragma once
// The store's calls into the score objects of the open documents, with the
// calls that need the element handles: a stem's tie removed, the note under
// a point, arpeggios detached or cleared. Installed at start-up (app/CompositionRoot.cpp).

#include "model/score/ScoreObjectLink.h"

namespace lyr {

class ElementScoreHooks : public OpenScoreHooks {
public:
    // Clears the tie marks of the stem at the row's offset and of its partner.
    void RemoveStemTieAt(ScoreData data, int row, int offset) override;
    // The note under a page point of the row's staff (row 0's entry set on it), -1.
    int HitTestNote(ScoreData data, int row, int x, int y) override;
    // The arpeggio handles (the row put back where it was).
    int DetachArpeggioAtCursor(ScoreData data, int row) override;
    int ChordHasSpanningArpeggio(ScoreData data, int row, int offset) override;
    int ClearArpeggioStemMarks(ScoreData data, int row, int offset) override;
    int DetachArpeggioStaff(ScoreData data, int row, int offset) override;
};

ScoreObjectHooks& ElementScoreObjects();

}  // namespace lyr
