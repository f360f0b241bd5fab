#pragma once
// The staff finder: long horizontal black bands across the middle of the
// page become a list of lines; runs of five equally spaced lines become the
// staves of the page stave table.

#include <cstdint>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/StaffFinderRecords.h"

namespace lyr {

struct AnalysisPage;

// Lines + 1 (0 none) found in the row image; −1 when more than 198 lines
// would be needed. The window lies about StaffSearchMiddle(rows); rows marked
// in skipRows are passed over as if they were light.
int CollectLongRuns(LongRunList& list, const RlePageImage& rows, std::span<const std::uint8_t> skipRows = {});
// One band of rows from `first`: answers the rows used, −1 when the list is full.
int TraceRunBand(int first, LongRunList& list, int b, int c, const RlePageImage& rows);
// which: 1 right ends, 2 left ends, 3 both. 1 when any line changed.
int ExtendLineEnds(LongRunList& list, int which, const RlePageImage& rows);
int ExtendLineEnd(LongRunLine& line, int end, const RlePageImage& rows);  // end: 2 right, 0 left
void DropShortLines(LongRunList& list, int threshold);
int EstimateLineSpacing(const LongRunList& list, const RlePageImage& rows);
// The merge distance without a spacing estimate, from the resolution.
int DefaultMergeDistance(int dpi);
int MergeCloseLines(LongRunList& list, const RlePageImage& rows);
int DropIsolatedLines(LongRunList& list);
// (p ± 1024) >> 11, rounding a zero product to −1 as the candidate builder does.
int SlopeShift(int delta, int slope);
// A candidate of five equally spaced lines from list line `first` on (the
// slopes of the lines it looks at are stored in the list). Answers the list
// lines used (3 or more), else 0.
int BuildStaveCandidate(int first, StaveCandidate& cand, LongRunList& list, const RlePageImage& rows);
// Fills the entry at the table's current stave from the candidate: 1 when
// accepted (count and current stave grow by 1), 0 when rejected.
int AcceptStave(PageStaveTable& table, const StaveCandidate& cand, const RlePageImage& rows);
// Staves accepted (when the system finder succeeded), else 0.
int FindStaves(LongRunList& list, StaveCandidateTable& cands, PageStaveTable& table, const AnalysisPage& runs);

// The whole staff pass over the page's run images into its stave table: 1 on
// success, 0 when no line was found or memory failed.
int RunStaffPass(PageStaveTable& table, const AnalysisPage& runs);

inline constexpr int kMaxFoundStaves = 36;

}  // namespace lyr
