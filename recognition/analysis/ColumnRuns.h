#pragma once
// Column-run measures across a row of the page: per column the black column
// run through a given y, and the walk back over such a profile that finds a
// peak. The accidental and key-signature shape scores and the chord-accidental
// search of the note recognition share them.

#include <cstdint>
#include <span>

namespace lyr {

struct RlePageImage;

// Minimum of a run measure over columns that are all white.
inline constexpr std::int16_t kNoRunMinimum = 4095;

// For every column x of [xFrom, xTo) the length of the black column run
// through (x, y) of the column image `columns` (0 when the point is
// white) into runs[x − xFrom]; max and min of those values (min starts at
// 4095). Answers the number of columns measured (at most runs.size()).
int ColumnRunsAtY(const RlePageImage& columns, int xFrom, int xTo, int y, std::span<std::int16_t> runs,
                  std::int16_t& max, std::int16_t& min);

// As ColumnRunsAtY, and the run holding y (black or white) whose top lies
// less than `reach` above y gets the black run through the point `gap` rows
// above its top added; one whose bottom lies less than `reach` below y the
// black run through the point `gap` rows below its bottom. So a white point
// in a short gap of a stroke measures the stroke's black on both sides.
int ColumnRunsAcrossGap(const RlePageImage& columns, int xFrom, int xTo, int y, std::span<std::int16_t> runs,
                        std::int16_t& max, std::int16_t& min, int gap, int reach);

// Walking from `start` towards 0: the first index whose value equals
// `target`; otherwise the index of the highest value above target −
// tolerance (the first met on ties), the walk ending at a value below
// target − tolerance once such a value was met. −1 when there is none.
int FindPeakBefore(std::span<const std::int16_t> profile, int start, int target, int tolerance);

}  // namespace lyr
