#pragma once
// The store's calls into the score object, answered by the score objects of
// the open documents: packed positions, the matching staff of the next
// system, and the box of a new hairpin. Installed at start-up
// (app/CompositionRoot.cpp).

#include "store/hooks/ScoreObjectHooks.h"

namespace lyr {

// The score object's calls select its header; the store's caller keeps its own.
class KeepCurrentScore {
public:
    KeepCurrentScore() : m_hHeader(GetCurrentScore()) {}
    ~KeepCurrentScore() { SetCurrentScore(m_hHeader); }
    KeepCurrentScore(const KeepCurrentScore&) = delete;
    KeepCurrentScore& operator=(const KeepCurrentScore&) = delete;

private:
    ScoreHeader m_hHeader;
};

// The calls the score objects answer themselves; the element handles add
// the tie and note calls (model/elements/ElementScoreLink.h).
class OpenScoreHooks : public ScoreObjectHooks {
public:
    bool HasScore(ScoreData data) override;
    std::int32_t PackedPosition(ScoreData data, int row) override;
    std::int32_t NextSystemStaffPos(ScoreData data, int row) override;
    int PlaceHairpin(ScoreData data, int above, int startOffset, int endOffset) override;
};

ScoreObjectHooks& OpenScoreObjects();

// The box of a hairpin's start and end records on row 0's staff: the start
// record's left and right; top and bottom -5 and -3 line spacings when
// above, 7 and 9 below the staff's top line; anchor 0. 1, or 0 when row 0
// holds no staff or an offset no boxed record.
int PlaceHairpinBox(ScoreData data, int above, int startOffset, int endOffset);

}  // namespace lyr
