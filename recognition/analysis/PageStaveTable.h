#pragma once
// The page stave table: the staves of the page under analysis, each with its
// x range and up to nine sample columns holding the y of its five lines.
// Between samples the lines are straight. The staff finder fills the table,
// the system and barline finders add their marks, and every recogniser of the
// page asks it where the lines of a stave lie at a given x.

#include <cstdint>

namespace lyr {

inline constexpr int kMaxPageStaves = 36;
inline constexpr int kMaxStaveSamples = 9;

// A sample column: x, then the y of lines 1 (top) to 5. Also the six words in
// and out of StaveLinesAtX.
struct StaveSample {
    std::int32_t m_nX = 0;
    std::int32_t m_aY[5] = {};
};

// Bits of a stave's link and group words: joined to the next stave, to the previous one.
inline constexpr int kJoinsNext = 0x04;
inline constexpr int kJoinsPrevious = 0x08;

// How a system's barline candidates are carried from stave to stave (m_nProjectionMode).
inline constexpr int kProjectionSlope = 1;
inline constexpr int kProjectionShift = 2;

// One stave: 76 signed 32-bit words.
struct PageStaveEntry {
    std::int32_t m_nSystemLink = 0;       // 0: 0x02 bar at the left end, 0x04 joined to the next stave, 0x08 to the previous
    std::int32_t m_nGroupA = 0;           // 1: group marks of the system finder
    std::int32_t m_nGapLink = 0;          // 2: gap-barline links of the barline finder
    std::int32_t m_nGroupB = 0;           // 3: group marks of the straight-bracket test
    std::int32_t m_nLeftEndMarks = 0;     // 4: left-end offset marks of the system finder
    std::int32_t m_nGroupC = 0;           // 5: group marks of the curly-brace test
    std::int32_t m_nBraceScratch = 0;     // 6
    std::int32_t m_nPlainColumnBlack = 0; // 7: black length of most columns of the stave
    std::int32_t m_nSpacing = 0;          // 8: line spacing in pixels
    std::int32_t m_nDrift = 0;            // 9: top-line y at the last sample minus at the first
    std::int32_t m_nLeftX = 0;            // 10
    std::int32_t m_nRightX = 0;           // 11
    std::int32_t m_nLeftShift = 0;        // 12: against the first stave of its system
    std::int32_t m_nRightShift = 0;       // 13
    std::int32_t m_nProjectionMode = 0;   // 14: on the first stave of a system
    std::int32_t m_aRightEnd[4] = {};     // 15-18: right-end detail of the final end test
    std::int32_t m_nSamples = 0;          // 19: 3, 5, 7 or 9
    std::int32_t m_aReserved[2] = {};     // 20, 21
    StaveSample m_aSamples[kMaxStaveSamples] = {};  // 22-75
};
static_assert(sizeof(PageStaveEntry) == 304);

struct PageStaveTable {
    std::int32_t m_nStaves = 0;   // accepted staves, 0 … 36
    std::int32_t m_nCurrent = 0;  // the stave the current-stave operations use
    std::int32_t m_nSkew = 0;     // page skew measure, 0 when the staves are level
    std::int32_t m_nReserved = 0; // where the current entry's address was kept; see CurrentStaveEntry
    PageStaveEntry m_aEntries[kMaxPageStaves] = {};
};
static_assert(sizeof(PageStaveTable) == 10960);

// The first and the last sample of a stave (the count kept inside the entry).
inline const StaveSample& FirstStaveSample(const PageStaveEntry& e) { return e.m_aSamples[0]; }
inline const StaveSample& LastStaveSample(const PageStaveEntry& e) {
    const int n = e.m_nSamples < 1 ? 1 : (e.m_nSamples > kMaxStaveSamples ? kMaxStaveSamples : e.m_nSamples);
    return e.m_aSamples[n - 1];
}

// The process-wide table of the page under analysis: the page's own table
// while a page analysis holds one, else a stand-in block.
PageStaveTable& AnalysisStaveTable();
// Makes `table` (null: the stand-in) the process-wide table; answers the one before.
PageStaveTable* UseAnalysisStaveTable(PageStaveTable* table);

// The entry of the current stave, recomputed from m_nCurrent; null when that
// lies outside the table.
PageStaveEntry* CurrentStaveEntry(PageStaveTable& table);
const PageStaveEntry* CurrentStaveEntry(const PageStaveTable& table);

// lines.m_nX holds x on entry. When left x < x < right x: answers 1 and
// writes the y of the five lines at x (x unchanged), interpolated or, beyond
// the outer samples, extrapolated along the nearest segment, truncating toward
// zero. Otherwise answers 0 and copies the first sample (x at or left of the
// left x) or the last sample (x at or right of the right x) into all six
// words. A segment of zero width counts as constant.
int StaveLinesAtX(StaveSample& lines, const PageStaveEntry& entry);

// StaveLinesAtX on the current stave of the process-wide table; 0 with the
// words unchanged when the current stave lies outside the table.
int CurrentStaveLinesAtX(StaveSample& lines);

// Whether a line of the stave crosses rows [top, bottom) at x.
bool StaffLineBetween(const PageStaveEntry& entry, int x, int top, int bottom);

}  // namespace lyr
