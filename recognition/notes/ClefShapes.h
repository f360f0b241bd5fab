#pragma once
// What the three clef matchers share: their rule tables (seven doubles a
// rule, the result slot last), the staff-space interiors of a candidate box,
// the marking of staff-line rows and the profiles they take into quarters of
// the matcher buffer.

#include <array>
#include <cstdint>
#include <span>

#include "recognition/localizer/FuzzyScore.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

inline constexpr int kClefStaffStartMode = 1;
inline constexpr int kClefInStaffMode = 0;

// Weight, outer low, outer high, inner low, inner high (ratios), value, membership.
inline constexpr std::array<FuzzyRule, 12> kBassClefRules{{
    {1.0, 0.0, 0.25, 0.0, 0.125, 0, 0},   // glyph top offset
    {1.0, 0.33, 1.0, 0.55, 0.8, 0, 0},    // glyph height
    {1.0, 0.8, 3.0, 1.2, 2.0, 0, 0},      // glyph aspect
    {1.0, 1.0, 10.0, 1.45, 6.0, 0, 0},    // upper / lower ink
    {1.0, 0.175, 1.0, 0.38, 0.8, 0, 0},   // top-quarter ink
    {1.0, 0.0, 0.5, 0.1, 0.3, 0, 0},      // bottom-quarter ink
    {1.0, 0.8, 4.0, 1.05, 3.0, 0, 0},     // above / below middle
    {1.5, 0.15, 1.0, 0.4, 1.0, 0, 0},     // lower contour drift
    {1.5, 0.0, 4.0, 1.75, 2.25, 0, 0},    // dots
    {1.5, 0.05, 1.0, 0.2, 1.0, 0, 0},     // right-side curvature
    {1.5, 0.0, 2.0, 0.11, 2.0, 0, 0},     // inner curve widening
    {1.0, 0.0, 1.0, 0.0, 1.0, 0, 0},      // result
}};

// Rule 0 in in-staff mode; kTrebleClefStartTop replaces it at a staff start.
inline constexpr std::array<FuzzyRule, 10> kTrebleClefRules{{
    {1.0, -0.5, 0.25, -0.25, 0.05, 0, 0},   // glyph top offset
    {1.0, 0.85, 1.75, 1.0, 1.5, 0, 0},      // glyph height
    {1.0, 1.7, 3.66, 2.1, 3.0, 0, 0},       // glyph aspect
    {1.0, -0.25, 0.24, -0.125, 0.1, 0, 0},  // left-right balance
    {1.0, 0.01, 0.52, 0.165, 0.27, 0, 0},   // top-band ink
    {1.0, 0.22, 0.95, 0.5, 0.8, 0, 0},      // third-band ink
    {1.25, 0.0, 0.5, 0.1, 0.33, 0, 0},      // loop interior trace
    {1.5, 0.05, 1.1, 0.25, 0.8, 0, 0},      // upright stroke trace
    {1.5, 0.1, 8.0, 0.75, 8.0, 0, 0},       // bowl roundness
    {1.0, 0.0, 1.0, 0.0, 1.0, 0, 0},        // result
}};
inline constexpr FuzzyRule kTrebleClefStartTop{1.0, -0.4, 0.05, -0.4, -0.2, 0, 0};

inline constexpr std::array<FuzzyRule, 11> kCClefRules{{
    {1.0, -0.625, 0.625, -0.375, 0.375, 0, 0},  // glyph top offset
    {1.0, 0.6, 1.6, 0.75, 1.4, 0, 0},           // glyph height
    {1.0, 1.0, 2.5, 1.5, 2.0, 0, 0},            // glyph aspect
    {1.5, 0.8, 1.0, 0.93, 1.0, 0, 0},           // thick bar length
    {1.5, 0.2, 1.0, 0.4, 0.8, 0, 0},            // thick bar width
    {1.25, 0.0, 1.0, 0.2, 1.0, 0, 0},           // upper curl, inner edge
    {1.25, 0.0, 1.0, 0.3, 1.0, 0, 0},           // upper curl, outer edge
    {1.25, 0.0, 1.0, 0.2, 1.0, 0, 0},           // lower curl, inner edge
    {1.25, 0.0, 1.0, 0.3, 1.0, 0, 0},           // lower curl, outer edge
    {1.0, 0.25, 0.9, 0.45, 0.7, 0, 0},          // waist ink
    {1.0, 0.0, 1.0, 0.0, 1.0, 0, 0},            // result
}};

// The value of a feature that cannot be measured: just below the rule.
inline double Unmeasured(const FuzzyRule& rule) { return rule.outerLow - 1.0; }

// Quarter i (0 to 3) of the matcher buffer: room for one profile of the
// page's longer side.
std::span<std::int16_t> ClefScratch(std::span<std::int16_t> buffer, int i);

// Black pixels per row (column) of the box into `out`, from the page's run
// images; all zeros when the page refuses the box. Answers the number of
// rows (columns).
int ClefRowProfile(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> out);
int ClefColumnProfile(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> out,
                      int* minimum = nullptr);

// Value i of a profile, 0 outside it.
inline int ProfileAt(std::span<const std::int16_t> p, int i) {
    return i >= 0 && i < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(i)] : 0;
}

// (sum + n/2) / n of values [from, to); 0 when the range is empty.
int RoundedMean(std::span<const std::int16_t> values, int from, int to);

// For the staff spaces k = 0 (top) to 3: the first and last row inside the
// space, counted from the box's top, the line positions averaged over the
// box's first and last column and kept a resolution unit off each line.
struct ClefSpaces {
    std::array<int, 4> top{};
    std::array<int, 4> bottom{};
};
ClefSpaces ClefSpaceInteriors(const CShortRect& box);

// Staff-line rows of a row profile: rows holding at least `lineCount` black
// pixels, with the row after every run of them and the row before it (the
// row before only when it holds ink, with `inkBefore`; never when the row
// above it is the row marked after an earlier run). marks[r] is non-zero for
// a marked row.
void MarkStaffLineRows(std::span<const std::int16_t> counts, int rows, int lineCount, bool inkBefore,
                       std::span<std::int16_t> marks);

}  // namespace lyr
