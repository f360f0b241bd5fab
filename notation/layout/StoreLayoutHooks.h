#pragma once
// The store's calls into notation layout: a chord the store rewrote (measure
// numbers, multi-measure rests) is laid out again on row 0 by the score
// object of its document. The other calls keep the store's plain answers.

#include "store/hooks/NotationLayoutHooks.h"

namespace lyr {

class StoreChordLayout : public NotationLayoutHooks {
public:
    void LayoutChord(ScoreData data, int offset, int mode) override;
};

NotationLayoutHooks& StoreLayoutHooks();

}  // namespace lyr
