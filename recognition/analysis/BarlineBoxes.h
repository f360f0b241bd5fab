#pragma once
// Boxes and profiles as the barline passes take them: every box is clipped to
// the page before it is measured, and a profile answers its min, its longest
// value and its rounded mean. Columns and rows run from the first up to, not
// including, the second value of a range.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// u = resolution / 64 and the resolution of the page under analysis.
int AnalysisUnit();
int AnalysisDpi();

// Width and height of the page under analysis.
int AnalysisPageWidth();
int AnalysisPageHeight();

// A box clipped to the page: left and top at least 0, right at most the page
// width, bottom at most the page height.
CShortRect PageBox(int left, int top, int right, int bottom);

struct ProfileStats {
    int min = 0;
    int max = 0;
    int mean = 0;
};

// Column (row) profile of the box, clipped first, into `profile` over the
// page's column (row) image; all zero for a box empty after clipping.
ProfileStats ColumnProfile(const CShortRect& box, std::span<std::int16_t> profile, const AnalysisPage& runs);
ProfileStats RowProfile(const CShortRect& box, std::span<std::int16_t> profile, const AnalysisPage& runs);

// Shorthands: clip and profile the box given by its four edges.
inline ProfileStats ColumnProfile(int left, int top, int right, int bottom, std::span<std::int16_t> profile,
                                  const AnalysisPage& runs) {
    return ColumnProfile(PageBox(left, top, right, bottom), profile, runs);
}
inline ProfileStats RowProfile(int left, int top, int right, int bottom, std::span<std::int16_t> profile,
                               const AnalysisPage& runs) {
    return RowProfile(PageBox(left, top, right, bottom), profile, runs);
}

// The value of profile index i, 0 outside 0 … n − 1 and the buffer.
inline int ProfileAt(std::span<const std::int16_t> profile, int n, int i) {
    return i >= 0 && i < n && i < static_cast<int>(profile.size()) ? profile[static_cast<std::size_t>(i)] : 0;
}

}  // namespace lyr
