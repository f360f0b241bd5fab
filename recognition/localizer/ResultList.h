#pragma once
// The result list of the page's barline boxes: entries of a page-wide stave
// number and a box, kept ordered by stave and then by left edge. Page
// analysis fills it before the page driver runs; nothing of it is written.

#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

struct CandidateEntry {
    int m_nStave = -1;
    RECT m_rcBox{};
};

class CResultList {
public:
    // Inserts after the last entry of a lower stave or of the same stave with
    // a smaller left edge (so before entries with the same stave and left edge).
    void InsertSorted(int stave, const RECT& box);
    const CandidateEntry& GetEntry(int i) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<CandidateEntry> m_entries;
};

}  // namespace lyr
