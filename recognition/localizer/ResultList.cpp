/*
 * Keeps the list ordered as boxes arrive by walking back from its end, so a box that belongs last
 * costs one comparison.
 */
#include "recognition/localizer/ResultList.h"

namespace lyr {

void CResultList::InsertSorted(int stave, const RECT& box) {
    auto at = m_entries.end();
    while (at != m_entries.begin()) {
        const CandidateEntry& before = **(at - 1);
        if (before.m_nStave < stave || (before.m_nStave == stave && before.m_rcBox.left < box.left)) break;
        --at;
    }
    m_entries.insert(at, std::make_unique<CandidateEntry>(stave, box));
}

}  // namespace lyr
