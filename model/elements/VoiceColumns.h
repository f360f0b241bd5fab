#pragma once
// The voice stems of one chord laid out side by side: one column per voice
// stem with the steps of its heads, split into the heads right of the stem
// (list 1: head byte 0x80 set, 0x40 clear) and all others (list 0).

#include <climits>
#include <cstdint>
#include <vector>

#include "model/elements/ChordElements.h"

namespace lyr {

struct CStemColumn {
    CStemElement m_stem;
    const std::uint8_t* m_pStem = nullptr;  // valid while the stream is unchanged
    int m_nHeadWidth = 0;
    std::vector<int> m_steps[2];
    int m_nLowest = INT_MAX, m_nHighest = INT_MIN;
    int m_nLowest0 = INT_MAX, m_nLowest1 = INT_MAX;
    int m_nHighest0 = INT_MIN, m_nHighest1 = INT_MIN;

    bool HasList(int list) const { return !m_steps[list].empty(); }
    bool HasBoth() const { return HasList(0) && HasList(1); }
    bool OnlyList(int list) const { return HasList(list) && !HasList(1 - list); }
};

class CVoiceColumns {
public:
    // For the chord (false when it is none or the row holds no staff).
    bool Init(CVrteElement& chord, int mode, int referenceStep, bool overlapNotes);
    // Appends the column of a stem record of the chord's row.
    void Add(int stemOffset);
    // Places every column and lays out its stem box; true.
    bool Place();
    // The x at which column i stands beside an earlier column j.
    int ColumnOffset(int i, int j) const;

    int Count() const { return static_cast<int>(m_columns.size()); }
    const CStemColumn& Column(int i) const { return m_columns.at(static_cast<std::size_t>(i)); }

private:
    bool Overlaps(int i, int j) const;
    int Adjust(int j, int v) const;
    static bool SharedRun(const CStemColumn& a, const CStemColumn& b);

    StaffFrame m_staff;
    CVrteElement m_chord;
    bool m_bGrace = false;
    int m_nMode = 0;
    bool m_bOverlapNotes = false;
    int m_nReferenceStep = 0;
    std::vector<CStemColumn> m_columns;
};

}  // namespace lyr
