#pragma once
// The longest straight black line in a box, horizontal or vertical: the
// longest run of the box, joined over short gaps on its own line and traced
// beyond its ends across breaks and slight slopes (one or two lines at a step).
// Both read the page's run image they are given (rows for the row search,
// columns for the column one) and the process-wide resolution values.

#include <cstdint>

#include "recognition/analysis/ShortPoint.h"
#include "store/records/Rect16.h"

namespace lyr {

struct RlePageImage;

// The longest row run of the box (the topmost, then leftmost of equal ones;
// runs count whole, even where they leave the box), bridged over white gaps
// shorter than `tolerance` (none when it is 0) and traced left and right.
// start: its first pixel; end: one past its last pixel, each with its row.
// Answers 1. A box without black starts from an empty run at x 0 of row 0.
int FindLongestLineInRect(const RlePageImage& rows, const CShortRect& box, std::int16_t tolerance, ShortPoint& start,
                          ShortPoint& end);

// The column counterpart: the longest column run that lies mostly in the box
// (one that starts inside and leaves it at the bottom counts only down to the
// middle between the box bottom and its end), traced up and down. top: its
// first pixel; bottom: one past its last pixel, each with its column.
int FindLongestColumnLineInRect(const RlePageImage& columns, const CShortRect& box, std::int16_t tolerance,
                                ShortPoint& top, ShortPoint& bottom);

}  // namespace lyr
