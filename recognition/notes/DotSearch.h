#pragma once
// Whether a small zone of the page holds a dot: a compact black blob with a
// smooth outline, neither a line nor a piece of a larger symbol. Augmentation
// dots, staccato and fermata dots, the dots of rests and of clefs all ask it.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// Looks for a blob of n … M pixels each way in `zone` (page pixels, right and
// bottom exclusive) of the page's run images. `rows` receives the zone's row profile (one entry per
// zone row), `edges` the left and right edge of each row of a candidate
// (twice the candidate's height). With b > 0 a blob whose right edge lies
// within b of the zone's right edge is not reported. 0 when none is found;
// otherwise `box` gets the blob's box (left, top, right column, bottom + 1)
// and the answer is the x one past the right end of its widest row.
// A candidate is looked for in the middle row of each band of rows dark
// across the zone; with `bandEnds`, in a band taller than M also in the
// middles of a blob's height at its top and bottom (beside a chord the next
// chord's head or a line can keep the rows dark past a dot). A row of the
// blob needs a black run of `leastRun` pixels or more.
int FindCompactBlob(const AnalysisPage& runs, const CShortRect& zone, std::span<std::int16_t> rows,
                    std::span<std::int16_t> edges, int n, int maxSize, int b, CShortRect& box, bool bandEnds = false,
                    int leastRun = 3);

// What the dot searches beside heads share: the page's run images and the two
// work buffers of FindCompactBlob, the box list of symbols already known
// (dots that meet one are not counted) and the reference box of the chord.
struct DotSearchContext {
    const AnalysisPage* runs = nullptr;
    std::span<std::int16_t> rows;
    std::span<std::int16_t> edges;
    const std::int16_t* knownBoxes = nullptr;
    CShortRect reference{};
};

// Up to three augmentation dots right of one head box; `yTable` holds the y
// of the staff positions, read at the head's staff-step code. Each dot adds
// 256 to `count`. The largest right end of the dots found, 0 without.
int FindDotsBesideHead(const CShortRect& head, std::span<const std::int16_t> yTable, int code, int& count,
                       const DotSearchContext& context);

// The same for every head of a chord: each step list holds a count byte
// (entries + 1) and per entry the staff-step code and a byte that receives
// the chord's dot count, the most frequent count among the heads (the higher
// on a tie). The largest right end of the dots found.
int FindDotsBesideChord(std::span<const std::int16_t> yTable, std::span<std::uint8_t> first,
                        std::span<std::uint8_t> second, int headWidth, const DotSearchContext& context);

// Rising and falling stretches of a sequence: a change of direction counts
// only after a stretch longer than `minLength`; equal neighbours continue a
// stretch. The count (plus 1 when the first two values differ), and in the
// upper 16 bits the length of the last stretch.
int CountMonotoneStretches(std::span<const std::int16_t> values, int minLength);

// The region of one colour (black = true) of the page around the middle of
// the box, traced row by row up and down from a seed row within rowLimit + 1
// rows: per row the run (start, end) that overlaps the previous row's, top down.
// The number of rows traced (0 when no seed is found); first and last row
// receive their page rows.
int TraceRegionRows(const AnalysisPage& page, const CShortRect& box, bool black, int rowLimit, int widthLimit,
                    std::span<std::int16_t> runs, int& firstRow, int& lastRow);

}  // namespace lyr
