#pragma once
// Bands of a profile: the stretch of rows (or columns) around a start row
// whose values stand above a threshold, as the hairpin, tie and clef scans
// cut their profiles.

#include <cstdint>

namespace lyr {

// -1 when profile[start] does not exceed the threshold. Otherwise the band
// grows upward while the values exceed the threshold, and downward until a
// value falls to 5/6 of the threshold or below, or until more than a quarter
// of the threshold of rows lay between 5/6 of it and it (each row above the
// threshold divides that count by 4). Answers the band's peak value; `start`
// becomes its first row, `end` its last, `peakRow` the row of the peak (on
// equal values the one met first, walking up from the start row and then
// down from the row below it).
int FindBand(const std::int16_t* profile, int count, int threshold, int& start, int& end, int& peakRow);

}  // namespace lyr
