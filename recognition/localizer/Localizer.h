#pragma once
// The localizer: all state of the recognition of one page in one
// process-wide object. It holds a stem array per staff, the page's barline
// boxes and a pair of neighbour flags per staff; the page driver resets it
// at the end of every page, so it is empty whenever no page is recognised.

#include <array>
#include <cstdint>

#include "recognition/localizer/ResultList.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CLocStem;
class CLocStemArray;
struct CShortRect;

inline constexpr int kLocalizerStaves = 64;

// Whether a staff of the same system lies below and above the staff.
struct StaffNeighbourFlags {
    int m_bStaffBelow = 1;
    int m_bStaffAbove = 1;
};

class CLocalizer {
public:
    CLocalizer();
    ~CLocalizer();
    CLocalizer(const CLocalizer&) = delete;
    CLocalizer& operator=(const CLocalizer&) = delete;

    // The staff's stem array, made on the first request (CLocExc_NoMemory
    // when it cannot be); CLocExc_BadNumStave outside 0 … 63.
    CLocStemArray& GetStaffStems(int staff);
    // Stem i of a staff that has an array; CLocExc_BadNumStave otherwise.
    CLocStem& GetStem(int staff, int i);
    StaffNeighbourFlags& GetStaffFlags(int staff);
    // Leading staves that have a stem array.
    int CountStaves() const;
    // Clears the flags that face away from each system of the row's page.
    void MarkSystemStaves(ScoreData data, int row);

    void AddSortedResult(int staff, const RECT& box);
    const CResultList& Barlines() const { return m_barlines; }

    void ResetStaffStems();
    void Reset();

    int m_nStaves = 0;

private:
    std::array<CLocStemArray*, kLocalizerStaves> m_apStaffStems{};
    CResultList m_barlines;
    std::array<StaffNeighbourFlags, kLocalizerStaves> m_staffFlags{};
};

// The process-wide localizer.
CLocalizer& TheLocalizer();
void ResetLocalizer();

// Page analysis hands every barline box of the page over before the page
// driver runs: kind 0 for its barlines, 1 for the gap lines beside them.
void LocAddSortedResult(int staff, const CShortRect& box, int kind);

// The gaps between the strings of chord diagrams: the Fretboard Strings
// option minus one (-1 when any number of strings is allowed).
int FretboardStringGaps();

}  // namespace lyr
