// The stem array of one staff.

#include "recognition/notes/StemStore.h"

#include <algorithm>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"

namespace lyr {

// Keeps a staff's stems in a fixed array whose first m_nCount records are taken. Adding, inserting
// and removing keep that stretch free of gaps, and the two searches look at nothing behind it.
// GetAt checks against the record capacity instead of the count, so it also reaches records not
// taken. HasStemNear relies on descending left edges, which InsertSorted maintains but AddStem and
// InsertAt do not check.
CLocStem& CLocStemArray::GetAt(int i) {
    if (i < 0 || i >= kStemRecords) throw CLocExc_BadNumStem(i);
    return m_stems[static_cast<std::size_t>(i)];
}

CLocStem& CLocStemArray::AddStem() {
    if (m_nCount < 0 || m_nCount >= kStemsTaken) throw CLocExc_NoEmptyStem();
    return m_stems[static_cast<std::size_t>(m_nCount++)];
}

// Only the count drops; the record keeps its contents, so AddStemsFromZone resets what AddStem
// hands it.
int CLocStemArray::RemoveLast() {
    if (m_nCount <= 0) throw CLocExc_NoTakenStem();
    return --m_nCount;
}

void CLocStemArray::RemoveAt(int i) {
    if (i < 0 || i >= m_nCount) throw CLocExc_BadNumStem(i);
    std::move(m_stems.begin() + i + 1, m_stems.begin() + m_nCount, m_stems.begin() + i);
    --m_nCount;
    // After the shift the vacated last record still holds its old stem.
    m_stems[static_cast<std::size_t>(m_nCount)].Reset();
}

int CLocStemArray::InsertAt(int i, const CLocStem& stem) {
    if (i < 0 || i > std::min(m_nCount, kStemsTaken)) throw CLocExc_BadNumStem(i);
    // A full array has no room: refused like AddStem rather than written past its end.
    if (m_nCount >= kStemsTaken) throw CLocExc_NoEmptyStem();
    std::move_backward(m_stems.begin() + i, m_stems.begin() + m_nCount, m_stems.begin() + m_nCount + 1);
    m_stems[static_cast<std::size_t>(i)] = stem;
    return ++m_nCount;
}

// The strict comparison puts a stem behind those with the same left edge: 50 going into 90, 50, 20
// shifts only the 20 and lands at index 2.
int CLocStemArray::InsertSorted(CLocStem& stem) {
    if (m_nCount < 0 || m_nCount >= kStemsTaken) throw CLocExc_NoEmptyStem();
    const int key = stem.m_rcStem.left;
    int i = m_nCount - 1;
    while (i >= 0 && m_stems[static_cast<std::size_t>(i)].m_rcStem.left < key) {
        m_stems[static_cast<std::size_t>(i + 1)] = m_stems[static_cast<std::size_t>(i)];
        --i;
    }
    // Set before the copy so that the caller's stem and the stored one both carry the mark.
    stem.m_bShared = 1;
    m_stems[static_cast<std::size_t>(i + 1)] = stem;
    return ++m_nCount;
}

bool CLocStemArray::AnyStemIntersects(const RECT& rect) const {
    for (int i = 0; i < m_nCount; ++i) {
        if (RectsMeet(m_stems[static_cast<std::size_t>(i)].m_rcStem, rect)) return true;
    }
    return false;
}

bool CLocStemArray::HasStemNear(const RECT& box, const RECT& rect) const {
    const int height = m_params.m_nStaffHeight;
    RECT wide = box;
    InflateRect(wide, height / 16, 0);
    for (int i = 0; i < m_nCount; ++i) {
        const CLocStem& stem = m_stems[static_cast<std::size_t>(i)];
        // Stems run right to left: past this one every stem lies too far left.
        if (stem.m_rcStem.left < wide.left - height / 4) return false;
        if (RectsMeet(stem.m_rcStem, wide) && RectsMeet(stem.m_rcHeads, rect)) return true;
    }
    return false;
}

void CLocStemArray::Reset() {
    m_nCount = 0;
    m_params.Init();
    for (CLocStem& stem : m_stems) stem.Reset();
}

}  // namespace lyr
