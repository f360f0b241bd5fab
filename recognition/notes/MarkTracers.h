#pragma once
// Shape tracers of the articulation marks printed above and below a chord.
// Each works in a zone of the run-length page (page pixels, right and bottom
// exclusive) and steers by row and column runs. Sizes: `L` the staff's
// line stroke (the black of a column across its five lines), `N` the mean
// filled head width. The two buffers hold one (start, end) pair per traced
// row or column of the page's run images they come with.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

struct MarkBuffers {
    std::span<std::int16_t> first;
    std::span<std::int16_t> second;
    const AnalysisPage* runs = nullptr;
};

// An arc with a dot inside: tip on top and opening down (apexDown 0), or
// tip at the bottom and opening up (1). The widths are the mean strokes of
// the two sides.
bool TraceFermata(const CShortRect& zone, int L, int N, MarkBuffers buffers, int apexDown, CShortRect& box,
                  int& widthLeft, int& widthRight);
// Two straight arms meeting at the tip; widths -1 when the arms never part.
bool TraceVMark(const CShortRect& zone, int L, int N, MarkBuffers buffers, int apexDown, CShortRect& box,
                int& widthLeft, int& widthRight);
// The ">" of an accent: two arms meeting at an apex on the right.
bool TraceAccent(const CShortRect& zone, int L, int N, MarkBuffers buffers, CShortRect& box);
// A heavy bar with a leg down at each end.
bool TraceDownBow(const CShortRect& zone, int N, MarkBuffers buffers, CShortRect& box);
// A short horizontal line; `below` when the zone lies under the chord.
bool TraceTenuto(const CShortRect& zone, int L, int N, MarkBuffers buffers, CShortRect& box, int below);

}  // namespace lyr
