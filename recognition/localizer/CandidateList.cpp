/*
 * Holds the shared behaviour of a symbol list: entries are appended in the order found, queried by
 * box, and at the end sorted, written stave by stave and painted out. Sorting goes only through
 * the virtual Compare and Swap, so a derived list can change the order or the way entries move.
 * WriteAll sorts first, so an index taken before it may name another entry afterwards.
 */
#include "recognition/localizer/CandidateList.h"

#include <utility>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/SymbolEraser.h"

namespace lyr {

int CCandidateList::Compare(int i, int j) const {
    const CandidateEntry& a = GetEntry(i);
    const CandidateEntry& b = GetEntry(j);
    if (a.m_nStave != b.m_nStave) return a.m_nStave < b.m_nStave ? -1 : 1;
    if (a.m_rcBox.left != b.m_rcBox.left) return a.m_rcBox.left > b.m_rcBox.left ? -1 : 1;
    return 0;
}

void CCandidateList::Swap(int i, int j) {
    std::swap(m_entries[static_cast<std::size_t>(i)], m_entries[static_cast<std::size_t>(j)]);
}

int CCandidateList::Sort() {
    const int count = GetCount();
    for (int p = 0; p + 1 < count; ++p) {
        int m = p;
        // Strictly less, so of equal entries the first one met is chosen; the swap below can still
        // carry an entry past its equals, so their order is not kept.
        for (int q = p + 1; q < count; ++q)
            if (Compare(q, m) < 0) m = q;
        if (m != p) Swap(m, p);
    }
    return count;
}

int CCandidateList::WriteAll(ScoreData data, int row) {
    Sort();
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const int stave = GetEntry(i).m_nStave;
        // Entries of one stave are adjacent after the sort, so each stave is sought once. The test
        // on i also keeps GetEntry(-1) from throwing.
        if (i == 0 || stave != GetEntry(i - 1).m_nStave) SeekPageStaff(data, row, stave);
        WriteEntry(i, data, row);
    }
    return count;
}

void CCandidateList::MarkAreas(CSymbolEraser& eraser) {
    for (const auto& entry : m_entries) eraser.MarkBox(entry->m_rcBox);
}

CandidateEntry& CCandidateList::GetEntry(int i) {
    if (i < 0 || i >= static_cast<int>(m_entries.size())) throw CLocExc_BadNum(i);
    return *m_entries[static_cast<std::size_t>(i)];
}

const CandidateEntry& CCandidateList::GetEntry(int i) const {
    if (i < 0 || i >= static_cast<int>(m_entries.size())) throw CLocExc_BadNum(i);
    return *m_entries[static_cast<std::size_t>(i)];
}

void CCandidateList::AddEntry(int stave, const RECT& box) { Append(std::make_unique<CandidateEntry>(stave, box)); }

bool CCandidateList::ContainsBox(const RECT& box) const {
    for (const auto& entry : m_entries)
        if (BoxHolds(entry->m_rcBox, box)) return true;
    return false;
}

bool CCandidateList::SnapToEntry(RECT& box) const {
    for (const auto& entry : m_entries) {
        if (!BoxesTouch(entry->m_rcBox, box)) continue;
        box = entry->m_rcBox;
        return true;
    }
    return false;
}

std::unique_ptr<CandidateEntry> CCandidateList::RemoveEntryAt(int i) {
    if (i < 0 || i >= static_cast<int>(m_entries.size())) throw CLocExc_BadNum(i);
    // Ownership leaves the slot before the erase, which would otherwise destroy the entry; later
    // entries then move down by one index.
    auto entry = std::move(m_entries[static_cast<std::size_t>(i)]);
    m_entries.erase(m_entries.begin() + i);
    return entry;
}

}  // namespace lyr
