#pragma once
// A time signature's box split at the middle staff line into its two
// numbers, each read as one digit or as a 1 followed by a digit.

#include <cstdint>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

inline constexpr std::int16_t kTimeNumeratorList[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, -1};
inline constexpr std::int16_t kTimeDenominatorList[] = {2, 4, 8, 16, -1};

// 1 when both numbers were read and are allowed (a denominator read 3 or
// 6 counts as 8); the box is split at the lines of the table's current stave.
int ReadTimeDigits(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& box, int& numerator,
                   int& denominator, std::span<std::int16_t> buffer);
// 1 … 19, or 0.
int ReadTimeNumber(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer, int topY,
                   int middleY, int bottomY);

// The five line y of the table's current stave averaged over the box's left
// edge and last column.
void SplitTimeSignatureBox(const AnalysisPage& runs, const PageStaveTable& staves, const CShortRect& box,
                           CShortRect& upper, CShortRect& lower, int lines[5]);
void TrimDigitRows(const AnalysisPage& runs, CShortRect& box);
// Drops the columns empty above or below the box's middle at either end, and
// takes in inked ones beside it; `thickLines` lets a line's own ink, however
// thick the turns drew it, count as no ink. The trim drops no more than a
// fifth of the width at once unless `unbounded`.
void TrimDigitColumns(const AnalysisPage& runs, CShortRect& box, bool thickLines, bool unbounded = false);
void FitDigitColumns(const AnalysisPage& runs, CShortRect& box, int middleY);

// The numbers as read before the allowed lists are applied.
int AllowedDenominator(int read);

}  // namespace lyr
