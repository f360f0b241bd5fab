#pragma once
// The base of every list of recognised symbols: entries that begin with a
// page-wide stave number and a box (page pixels, right and bottom
// inclusive), owned by the list, sorted by stave and right to left within a
// stave, written stave by stave and painted out of the page.

#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CSymbolEraser;

struct CandidateEntry {
    CandidateEntry() = default;
    CandidateEntry(int stave, const RECT& box) : m_nStave(stave), m_rcBox(box) {}
    virtual ~CandidateEntry() = default;

    int m_nStave = -1;
    RECT m_rcBox{};
};

class CCandidateList {
public:
    CCandidateList() = default;
    virtual ~CCandidateList() = default;
    CCandidateList(const CCandidateList&) = delete;
    CCandidateList& operator=(const CCandidateList&) = delete;

    // Negative when entry i comes first: a lower stave, or the same stave
    // and a greater left edge.
    virtual int Compare(int i, int j) const;
    virtual void Swap(int i, int j);
    virtual int GetCount() const { return static_cast<int>(m_entries.size()); }
    virtual void WriteEntry(int /*i*/, ScoreData /*data*/, int /*row*/) {}
    virtual void RemoveAll() { m_entries.clear(); }
    // Selection sort by Compare; answers the count.
    virtual int Sort();
    // Sorts, then writes every entry, selecting its stave in the cursor row
    // whenever it differs from the previous entry's; answers the count.
    virtual int WriteAll(ScoreData data, int row);
    // Paints every entry's box into the eraser.
    virtual void MarkAreas(CSymbolEraser& eraser);

    // CLocExc_BadNum outside the list.
    CandidateEntry& GetEntry(int i);
    const CandidateEntry& GetEntry(int i) const;
    void AddEntry(int stave, const RECT& box);
    // True when some entry's box holds the box whole.
    bool ContainsBox(const RECT& box) const;
    // The first entry (in list order) whose box meets the box, touching
    // included, replaces it; false leaves it.
    bool SnapToEntry(RECT& box) const;
    // Takes entry i out of the list and hands it to the caller.
    std::unique_ptr<CandidateEntry> RemoveEntryAt(int i);

protected:
    void Append(std::unique_ptr<CandidateEntry> entry) { m_entries.push_back(std::move(entry)); }

    std::vector<std::unique_ptr<CandidateEntry>> m_entries;
};

// Boxes with right and bottom inclusive.
inline bool BoxesTouch(const RECT& a, const RECT& b) {
    return a.top <= b.bottom && a.bottom >= b.top && a.right >= b.left && a.left <= b.right;
}
inline bool BoxHolds(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace lyr
