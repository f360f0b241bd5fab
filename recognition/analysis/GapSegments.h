#pragma once
// Gap segments: the dark runs of columns in the gap between two staves of a
// system, where a barline (or the system's opening line, or a bracket) runs
// free of staff lines, noteheads and clefs.

#include <cstdint>
#include <span>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/ProfileSegments.h"

namespace lyr {

struct AnalysisPage;

// Gap classes.
inline constexpr int kGapNone = 0;
inline constexpr int kGapShortBar = 1;   // a narrow bar that spans less than three quarters of the gap
inline constexpr int kGapThinBar = 2;    // spanning at least three quarters of the free gap
inline constexpr int kGapWideSegment = 3;
inline constexpr int kGapThickBar = 4;
inline constexpr int kGapBlob = 5;
inline constexpr int kGapOther = 6;

// Classifies segment j of the gap's segment list. The table's current stave
// is the lower stave of the gap (the stave above it the upper one); S is the
// lower stave's line spacing. A non-zero class writes the segment's box into
// the record (x, the window's top, x + width, the top plus the longest column);
// the kind is the caller's. `profile` is the pass's column profile buffer,
// measured over the page's run images `runs`.
int ClassifyGapSegment(const PageStaveTable& table, const BarSegmentList& list, int j, int S, BarlineRecord& record,
                       std::span<std::int16_t> profile, const AnalysisPage& runs);

// Whether the bar nearest the box's centre connects the stave (`entry`) with
// its neighbour: 1 it does; 0 or a negative value it does not (−1 and −2:
// both sides of the bar dark, for −1 as long as a line spacing and a quarter
// or more). s is the mean line spacing of the two staves.
int TestStaveConnection(const PageStaveEntry& entry, const CShortRect& box, int s, std::span<std::int16_t> profile,
                        const AnalysisPage& runs);

}  // namespace lyr
