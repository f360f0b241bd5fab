#pragma once
// The store's calls into the score objects of the open documents, with the
// calls that need the element handles: a stem's tie removed, the note under
// a point. Installed at start-up (app/CompositionRoot.cpp).

#include "model/score/ScoreObjectLink.h"

namespace lyr {

class ElementScoreHooks : public OpenScoreHooks {
public:
    // Clears the tie marks of the stem at the row's offset and of its partner.
    void RemoveStemTieAt(ScoreData data, int row, int offset) override;
    // The note under a page point of the row's staff (row 0's entry set on it), -1.
    int HitTestNote(ScoreData data, int row, int x, int y) override;
};

ScoreObjectHooks& ElementScoreObjects();

}  // namespace lyr
