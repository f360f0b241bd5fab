#pragma once
// One recognised beam: the straight segment of its outermost beam and the
// stems hanging from it, each with the end (top or bottom) where the beam
// sits. Stems are named by (staff, stem index in that staff's stem array).
// A group is plain data, copied by value.

#include <array>

#include "platform/core/Geometry.h"
#include "recognition/notes/StemPart.h"

namespace lyr {

class CStaveParams;

inline constexpr int kBeamGroupStems = 32;

struct CLocBeamEntry {
    int staff = -1;
    int stem = -1;
    int end = 0;  // 0 the stem's top end, 1 its bottom end
};

class CLocBeamGroup {
public:
    CLocBeamGroup() { ResetEntries(); }

    // No entries, every entry free, both join flags 1.
    void ResetEntries();
    // CLocExc_BadNumStem(i) unless 0 <= i < m_nEntries.
    void GetEntry(int i, int& staff, int& stem, int& end) const;
    void SetEntry(int i, int staff, int stem, int end);
    // 1 when added; 0 when the group is full or the staff rule refuses it.
    int AddEntry(int staff, int stem, int end);
    void RemoveEntry(int i);
    // By ascending staff, and by descending stem index within a staff.
    void SortEntries();
    bool FindEntry(int staff, int stem, int end, int& index) const;
    bool ContainsStem(int staff, int stem) const;
    // Offers every entry of `other` whose stem is not here yet to AddEntry.
    void MergeEntries(const CLocBeamGroup& other);
    // The staff with the most entries (the first reached wins a tie) and the
    // end most entries sit at (bottom on a tie); CLocExc_NoStemsInBeam when
    // the group is empty.
    int GetMajority(int& staff, int& end);
    // 1 when the stem with this box (right and bottom exclusive) belongs to
    // the beam, with the end where the beam sits.
    int TestStem(const RECT& box, int tolerance, int& end, CStaveParams& params) const;
    int LastIndex() const { return m_nEntries - 1; }
    void SetJoinFlags(int below, int above) {
        m_bJoinBelow = below;
        m_bJoinAbove = above;
    }
    void SaveTracedCount() { m_nTraced = m_nEntries; }

    CLocStemPart m_segment;
    int m_nEntries = 0;
    int m_nTraced = 0;
    std::array<CLocBeamEntry, kBeamGroupStems> m_entries{};
    int m_bJoinBelow = 1;  // the founding staff has a staff of its group below
    int m_bJoinAbove = 1;  // ... and above
    int m_nMajorityStaff = -1;
    int m_nMajorityEnd = 0;

private:
    void CheckIndex(int i) const;
    // The staff rule: false when the stem's staff may not join.
    bool StaffAllowed(int staff) const;
};

}  // namespace lyr
