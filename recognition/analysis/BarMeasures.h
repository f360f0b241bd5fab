#pragma once
// Bar measures: finding a bar in a column profile of a box and classifying its
// width. The profile holds one black length per column of the box (index 0 is
// the box's left column); runs grow at most to the box's edges.
//
// Classes: kBarThin (2), kBarThick (4), kBarTooWide (32), 0 not a bar, and
// kNoBarFound (−1) where stated.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct BarlineRecord;

inline constexpr int kBarTooWide = 32;
inline constexpr int kNoBarFound = -1;

// A run of profile columns: first column e, one past the last f.
struct ProfileRun {
    int e = 0;
    int f = 0;
};

// Grows [e, f) while the neighbouring values stay at or above the threshold,
// inside 0 … n − 1.
void GrowRun(std::span<const std::int16_t> profile, int n, int threshold, ProfileRun& run);

// The centre search: from column n / 2 the probes move outward, the right one
// (r = c, c + 1, …) before the left one (l = c, c − 1, …), or the left one
// first; the first column whose value reaches `threshold` is grown to the full
// run of columns at or above it. Gives up (false) when the right probe reaches
// `rightLimit` or the left probe passes `leftLimit`.
bool CentreSearch(std::span<const std::int16_t> profile, int n, int threshold, int rightLimit, int leftLimit,
                  bool leftFirst, ProfileRun& run);

// A bar that levelling a turned page stepped sideways partway down: beside
// its full columns `run`, as many columns on each side as the step is wide
// hold it over complementary rows, their black over `plain` (a plain
// column's black length) adding up to the step's width in full columns.
// Grows the run over them (at most `limit` on each side) and answers the
// bar's own width, its full columns plus the step; without such columns the
// run stays and its width is the answer.
int GrowSteppedBar(std::span<const std::int16_t> profile, int n, int plain, int limit, ProfileRun& run);

// A barline record's bar over the rows top … bottom with the step levelling
// may have put in it: left and right get the columns the bar stands at, its
// record grown over the step by up to u columns on each side
// (GrowSteppedBar); answers the bar's own width. `plain` is a plain column's
// black length over those rows; the columns are measured over the page's run
// images `runs` into the pass's profile buffer.
int SteppedBarExtent(const BarlineRecord& bar, int top, int bottom, int plain, std::span<std::int16_t> profile,
                     const AnalysisPage& runs, int& left, int& right);

// A bar across the stave: 2 below 2u, 4 up to 4u when most of its columns run
// nearly the box's height, 0 for wider bars and clusters of stems, −1 when no
// column reaches the threshold (0 with `noBarIsZero`, as the single-stave test
// uses it). x and width are the bar's, or the cluster's x and column count.
int MeasureStaveBar(const CShortRect& box, int threshold, int longest, int mean, std::int16_t& x,
                    std::int16_t& width, std::span<const std::int16_t> profile, bool noBarIsZero = false);

// A bar whose core reaches nearly the longest column, in the middle half of
// the box: 0 when it spreads at its foot; otherwise its width is the mean of
// the core and the run at `threshold`.
int MeasureFullHeightBar(const CShortRect& box, int threshold, int longest, std::int16_t& x, std::int16_t& width,
                         std::span<const std::int16_t> profile);

// The bar nearest the box's centre at `threshold`: 2 up to 2u (4 when u <= 1),
// 32 beyond max(u, 3) + twice that, else 4. When there is none: 0 with x the
// box centre and width 0.
int MeasureCentreBar(const CShortRect& box, int threshold, std::int16_t& x, std::int16_t& width,
                     std::span<const std::int16_t> profile);

// MeasureFullHeightBar against a reference length, classified by the width of
// the run at `threshold`.
int MeasureGapBar(const CShortRect& box, int threshold, int reference, std::span<const std::int16_t> profile);

}  // namespace lyr
