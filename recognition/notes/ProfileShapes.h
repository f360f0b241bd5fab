#pragma once
// Small operations on profiles (one value per row or column, −1 for a
// missing value) and on the edges of a row's ink, shared by the image tests
// of stems and signs.

#include <cstdint>

namespace lyr {

struct AnalysisPage;

// With `clean`, values above `maximum`, jumps of more than 5 and lone values
// beside gaps become missing first; then every missing value is filled in
// by a straight line between its known neighbours (a missing tail falls to 0
// one index after its start and goes on along that line).
void RepairProfile(int* profile, int count, int maximum, bool clean);
// From start + 1: the last index of the climb (−1 when there is none),
// ending at the first value `tolerance` or more below the running maximum.
int ProfileRiseEnd(const int* profile, int start, int end, int tolerance);
// The same for a descent to a valley.
int ProfileFallEnd(const int* profile, int start, int end, int tolerance);
// Maximum minus minimum over [from, to).
int ProfileRange(const int* profile, int from, int to);
// The first index holding `value`; the caller knows that one does.
int ProfileIndexOf(const int* profile, int value);
// The last index of the leading run of values equal to the first (of
// `count` values).
int ProfileFlatLength(const int* profile, int count);
// The ink run of row y found from the column a quarter into [left, right]
// (or the first ink after it): its [start, end) when it lies inside
// [left, right]; false, with both −1, otherwise.
bool RowEdgesAt(const AnalysisPage& runs, int& left, int& right, int row);

}  // namespace lyr
