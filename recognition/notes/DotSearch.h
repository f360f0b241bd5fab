#pragma once
// Whether a small zone of the page holds a dot: a compact black blob with a
// smooth outline, neither a line nor a piece of a larger symbol. Augmentation
// dots, staccato and fermata dots, the dots of rests and of clefs all ask it.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

// Looks for a blob of n … M pixels each way in `zone` (page pixels, right and
// bottom exclusive). `rows` receives the zone's row profile (one entry per
// zone row), `edges` the left and right edge of each row of a candidate
// (twice the candidate's height). With b > 0 a blob whose right edge lies
// within b of the zone's right edge is not reported. 0 when none is found;
// otherwise `box` gets the blob's box (left, top, right column, bottom + 1)
// and the answer is the x one past the right end of its widest row.
int FindCompactBlob(const CShortRect& zone, std::span<std::int16_t> rows, std::span<std::int16_t> edges, int n,
                    int maxSize, int b, CShortRect& box);

}  // namespace lyr
