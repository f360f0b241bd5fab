#pragma once
// Run queries on the run-length page image: black pixels in an interval of a
// line, and the run (black or white) that holds a pixel.

#include <cstdint>

#include "recognition/analysis/RunRecord.h"

namespace lyr {

struct RlePageImage;

// Black pixels p of the line with x1 <= p < x2; 0 for a null record.
std::int16_t RunsBlackLength(std::int16_t x1, std::int16_t x2, const RunRecord& record);

// The run of row y of the row image `rows` that holds x: 0 when it is
// black, 1 when it is white or the point lies outside the page. x becomes the
// run's start and end its end (one past the last pixel), both at most the
// page width. Outside the page: x = end = 0 (row outside, or x < 0) or
// x = end = width (x >= width).
int GetRowRun(const RlePageImage& rows, std::int16_t& x, std::int16_t& end, std::int16_t y);

// The same down column x of the column image `columns`, y in and out,
// clamped to the page height.
int GetColumnRun(const RlePageImage& columns, std::int16_t x, std::int16_t& y, std::int16_t& end);

// The entry point the recognisers use for column runs; answers as GetColumnRun.
int GetColumnRunAny(const RlePageImage& columns, std::int16_t x, std::int16_t& y, std::int16_t& end);

}  // namespace lyr
