#pragma once
// The candidate tests of the per-stave barline pass: is the dark run of
// columns at segment j of the segment list a barline of the current stave of
// the page stave table? Both tests measure the bar's exact position and width,
// fill the record (box and kind) and answer the kind: 2 thin, 4 thick, 1 a
// partial line, 0 rejected (note stems, strokes of clefs and key signatures,
// clusters of symbols). TestStaveBarline serves staves of a system of several
// staves, TestSingleStaveBarline a stave that forms a system by itself.
//
// k is the record's index in the current stave's PageBarLines slot (the
// record before it is looked at), p the margin of the pass (the window runs
// p / 2 beyond the segment on both sides). `profile` is the pass's column
// profile buffer, at least a page width long, measured over the page's run
// images `runs`.

#include <cstdint>
#include <span>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/ProfileSegments.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;

// Both test the segment for the table's current stave; `bars` holds the
// records the stave's barline pass has found so far.
int TestStaveBarline(PageStaveTable& table, BarlineTable& bars, const BarSegmentList& list, int j, int k, int p,
                     BarlineRecord& record, std::span<std::int16_t> profile, const AnalysisPage& runs);
int TestSingleStaveBarline(PageStaveTable& table, BarlineTable& bars, const BarSegmentList& list, int j, int k,
                           int p, BarlineRecord& record, std::span<std::int16_t> profile, const AnalysisPage& runs);

// The columns of a candidate's window: margin / 2 beyond the segment on both
// sides, kept off the neighbouring segments; when the neighbours leave no
// room, max(1, u / 2) columns on both sides of where they meet. Clipped to
// the page; [first, second).
struct ColumnRange {
    int first = 0;
    int second = 0;
};
ColumnRange CandidateWindowColumns(const BarSegmentList& list, int j, int margin);

}  // namespace lyr
