#include "recognition/localizer/ResultList.h"

#include "recognition/localizer/LocExc.h"

namespace lyr {

void CResultList::InsertSorted(int stave, const RECT& box) {
    auto at = m_entries.end();
    while (at != m_entries.begin()) {
        const CandidateEntry& before = *(at - 1);
        if (before.m_nStave < stave || (before.m_nStave == stave && before.m_rcBox.left < box.left)) break;
        --at;
    }
    m_entries.insert(at, CandidateEntry{stave, box});
}

const CandidateEntry& CResultList::GetEntry(int i) const {
    if (i < 0 || i >= GetCount()) throw CLocExc_BadNum(i);
    return m_entries[static_cast<std::size_t>(i)];
}

}  // namespace lyr
