#pragma once
// The result list of the page's barline boxes, kept ordered by stave and
// then by left edge. Page analysis fills it before the page driver runs;
// nothing of it is written.

#include "recognition/localizer/CandidateList.h"

namespace lyr {

class CResultList : public CCandidateList {
public:
    // Inserts after the last entry of a lower stave or of the same stave with
    // a smaller left edge (so before entries with the same stave and left edge).
    void InsertSorted(int stave, const RECT& box);
};

}  // namespace lyr
