#pragma once
// The rule tables of the short-rest scorers: per feature an open interval and
// an ideal value. A value inside its interval adds 1 − |value − ideal|; the
// class score is the mean over the rules. Fixed data, not to be tuned.

#include <array>
#include <cmath>
#include <cstddef>
#include <span>

namespace lyr {

struct RestRule {
    double low = 0;
    double high = 0;
    double ideal = 0;
    bool bounded = true;  // a rule without bounds always adds
};

inline double ScoreByRules(std::span<const RestRule> rules, std::span<const double> values) {
    double sum = 0;
    for (std::size_t i = 0; i < rules.size() && i < values.size(); ++i) {
        const RestRule& r = rules[i];
        const double v = values[i];
        if (!r.bounded || (v > r.low && v < r.high)) sum += 1.0 - std::fabs(v - r.ideal);
    }
    return rules.empty() ? 0.0 : sum / static_cast<double>(rules.size());
}

// H, A, RF, CF, C1, C2, Q1, Q2, Q5, Q6, Q3, Q4, S. Q1, the foot below the
// lower part's widest row, reaches 0.85: the jazz-style quarter rest's widest
// lower row is the thick bar at its middle, and a hairline runs from it down
// to a blob 1.5 spacings lower; the blob's foot, rounded to whole rows, ends
// up to 1.7 spacings below the bar on a staff of narrower spacing.
inline constexpr std::array<RestRule, 13> kQuarterRules = {{
    {0.79, 1.432, 1.16},
    {0.526, 1.006, 0.91},
    {0.923, 1.01, 0.999},
    {0.69, 1.01, 0.98},
    {0.133, 0.843, 0.429},
    {0.699, 1.725, 1.274},
    {0.022, 0.85, 0.374},
    {0.601, 1.288, 1.001},
    {-0.01, 0.43, 0.24},
    {-0.01, 0.724, 0.271},
    {0.01, 0.524, 0.313},
    {0.305, 1.14, 0.725},
    {0, 0, 0.2, false},
}};

// H, A, CF, RF, FH, FW, FF, SL, SW.
inline constexpr std::array<RestRule, 9> kEighthRules = {{
    {0.84, 1.31, 1.034},
    {0.57, 1.01, 0.926},
    {0.93, 1.01, 1},
    {0.86, 1.01, 1},
    {0.19, 1.83, 0.664},
    {0.29, 0.93, 0.586},
    {0.7, 1.01, 1},
    {0.39, 1.51, 1},
    {-0.01, 0.456, 0.242},
}};

// H, A, CF, RF, upper FH FW FF, lower FH FW FF, SL, SW.
inline constexpr std::array<RestRule, 12> kSixteenthRules = {{
    {0.83, 1.245, 1.098},
    {0.64, 1.01, 0.882},
    {0.99, 1.01, 1},
    {0.79, 1.01, 1},
    {0.46, 0.851, 0.625},
    {0.39, 0.81, 0.567},
    {0.732, 1.01, 0.865},
    {0.39, 0.82, 0.631},
    {0.39, 0.973, 0.599},
    {0.69, 1.01, 0.836},
    {0.89, 1.91, 1.611},
    {0.08, 0.41, 0.21},
}};

// The jazz-style sixteenth rest, whose flags are solid wedges reaching the
// stem: the sixteenth's rules for size, fill and stem width; each wedge
// measured whole (the upper one wider, its arm meeting the stem higher up the
// slant), and the stem below the lower wedge, the only part the trace
// follows, near 0.7 spacing. H, A, CF, RF, upper FH FW FF, lower FH FW FF,
// SL, SW.
inline constexpr std::array<RestRule, 12> kWedgeSixteenthRules = {{
    kSixteenthRules[0],
    kSixteenthRules[1],
    kSixteenthRules[2],
    kSixteenthRules[3],
    {0.6, 0.95, 0.8},
    {0.9, 1.3, 1.1},
    {0.6, 0.9, 0.75},
    {0.46, 0.8, 0.6},
    {0.65, 1.0, 0.8},
    {0.5, 0.8, 0.65},
    {0.5, 0.9, 0.7},
    kSixteenthRules[11],
}};
// The wedges' tops lie this many spacings apart (a flag per staff space).
inline constexpr double kWedgeApartLow = 0.9;
inline constexpr double kWedgeApartHigh = 1.4;

// H, A, CF, RF, upper, middle and lower FH FW FF, SL, SW.
inline constexpr std::array<RestRule, 15> kThirtySecondRules = {{
    {0.99, 1.31, 1.15},
    {0.49, 0.91, 0.882},
    {0.99, 1.01, 1},
    {0.99, 1.01, 1},
    {0.34, 0.76, 0.625},
    {0.434, 0.81, 0.567},
    {0.732, 1.01, 0.865},
    {0.34, 0.81, 0.625},
    {0.434, 0.81, 0.567},
    {0.732, 1.01, 0.865},
    {0.34, 0.76, 0.625},
    {0.434, 0.81, 0.567},
    {0.732, 1.01, 0.865},
    {0.79, 1.31, 0.9},
    {0.09, 0.41, 0.21},
}};

// The jazz-style thirty-second rest: shorter than the thirty-second's box
// (its three flags packed closer), the upper flag a narrow tip whose arm runs
// into the staff line, the middle and lower flags wedges as the sixteenth's,
// the stem traced below the lowest near 0.55 spacing; the aspect, fill, the
// upper flag's height and fill and the stem width are the thirty-second's
// own. Same order as above.
inline constexpr std::array<RestRule, 15> kWedgeThirtySecondRules = {{
    {0.85, 1.1, 0.95},
    kThirtySecondRules[1],
    kThirtySecondRules[2],
    kThirtySecondRules[3],
    kThirtySecondRules[4],
    {0.15, 0.45, 0.27},
    kThirtySecondRules[6],
    {0.6, 1.0, 0.83},
    {0.85, 1.3, 1.07},
    {0.6, 0.9, 0.74},
    {0.6, 1.0, 0.81},
    {0.65, 1.0, 0.8},
    {0.55, 0.9, 0.73},
    {0.4, 0.8, 0.55},
    kThirtySecondRules[14],
}};
// The upper flag's top to the lower flag's, in spacings.
inline constexpr double kWedgeThirtySecondApartLow = 1.4;
inline constexpr double kWedgeThirtySecondApartHigh = 1.9;

// The sixty-fourth rest: the thirty-second's rules with one more flag, the
// two inner flags scored as its middle flag; the height against 4.25 spacings
// (each flag adds 0.85). The lowest flag, a spacing further down the slanted
// stem, takes in the stem's rows above its blob as the sixteenth's lower flag
// does, and is scored by that flag's rules. That flag makes the rest wider
// than the thirty-second's (its own aspect), and the stem runs on about a
// spacing below it (its own stem length). H, A, CF, RF, upper, second, third
// and lower FH FW FF, SL, SW.
inline constexpr std::array<RestRule, 18> kSixtyFourthRules = [] {
    std::array<RestRule, 18> rules{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < 10; ++i) rules[n++] = kThirtySecondRules[i];   // H … the middle flag
    for (std::size_t i = 7; i < 10; ++i) rules[n++] = kThirtySecondRules[i];   // the third flag
    for (std::size_t i = 7; i < 10; ++i) rules[n++] = kSixteenthRules[i];      // the lowest flag
    for (std::size_t i = 13; i < 15; ++i) rules[n++] = kThirtySecondRules[i];  // SL, SW
    rules[1] = {0.49, 0.91, 0.7};   // A
    rules[16] = {0.79, 1.5, 1.1};   // SL
    return rules;
}();

// The jazz-style sixty-fourth rest: the jazz thirty-second's flags, its
// lower wedge rules for the third flag, and a lowest wedge smaller and less
// filled, reaching a little below the traced stem's top; its height against
// the sixty-fourth's 4.25 spacings, the stem traced below the lowest wedge
// near 0.85 spacing. Same order as the sixty-fourth's rules.
inline constexpr std::array<RestRule, 18> kWedgeSixtyFourthRules = [] {
    std::array<RestRule, 18> rules{};
    std::size_t n = 0;
    rules[n++] = {0.85, 1.1, 0.98};
    for (std::size_t i = 1; i < 13; ++i) rules[n++] = kWedgeThirtySecondRules[i];  // A … the third flag
    rules[n++] = {0.4, 0.8, 0.6};
    rules[n++] = {0.55, 0.9, 0.72};
    rules[n++] = {0.4, 0.7, 0.53};
    rules[n++] = {0.6, 1.1, 0.85};
    rules[n++] = kThirtySecondRules[14];
    return rules;
}();
// The upper flag's top to the lowest flag's, in spacings.
inline constexpr double kWedgeSixtyFourthApartLow = 2.6;
inline constexpr double kWedgeSixtyFourthApartHigh = 3.4;

inline constexpr double kWholeHalfThreshold = 0.85;   // exceeded
inline constexpr double kJazzQuarterFoot = 0.74;   // Q1 from which the quarter rest is the jazz-style one
inline constexpr double kJazzQuarterTipLow = 0.2;  // and Q4's lower bound for it
inline constexpr std::size_t kQuarterTipRule = 11;  // Q4's place in kQuarterRules
inline constexpr double kQuarterThreshold = 0.835;    // exceeded
inline constexpr double kQuarterSecondPass = 0.7;     // 0.7 … 0.835 scored once more
// The small quarter rest: a box between 2.0 and 2.3 spacings tall whose
// common score falls in the second-pass band is measured again with four
// fifths of a spacing as its unit, and taken when it then reaches 0.88 (the
// shapes of other signs that short, a note's flag, a sixteenth rest, score up
// to about 0.87 so measured). On a staff of 14 pixels' spacing or less a row
// is a fourteenth of a spacing or more, and abcm2ps's rest at 200 dpi, 30 to
// 34 rows on a spacing of 13 or 14, comes to 2.3 to 2.43 spacings: there the
// box may be up to 2.45 spacings tall. On a finer staff a box that tall and
// that close is another engraver's quarter rest cut short by a head it
// touches.
inline constexpr double kSmallQuarterScale = 0.8;
inline constexpr double kSmallQuarterLow = 2.0;
inline constexpr double kSmallQuarterHigh = 2.3;
inline constexpr int kSmallQuarterCoarseSpacing = 14;  // pixels, at most
inline constexpr double kSmallQuarterCoarseHigh = 2.45;
inline constexpr double kSmallQuarterThreshold = 0.88;  // reached
inline constexpr double kEighthThreshold = 0.87;      // reached
inline constexpr double kSixteenthThreshold = 0.85;   // reached
inline constexpr double kThirtySecondThreshold = 0.88;  // reached
inline constexpr double kSixtyFourthThreshold = 0.88;   // reached

}  // namespace lyr
