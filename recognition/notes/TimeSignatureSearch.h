#pragma once
// Time signatures: common and cut time and stacked digit pairs after a
// start box, the staff-by-staff confirmation of the symbol forms, and the
// veto the key reading asks at a staff start.
//
// A time value is numerator × 256 + denominator for digits, 4 for common
// time and 2 for cut time, 0 for none.

#include <cstdint>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

inline constexpr int kCommonTime = 4;
inline constexpr int kCutTime = 2;

// The five line y of the current stave of the table at x, top first (all 0
// when the current stave lies outside the table).
struct StaffLines {
    int y[5] = {};
    int Height() const { return y[4] - y[0]; }
};
StaffLines CurrentLinesAt(const PageStaveTable& staves, int x);
// The current stave's height, and line i's y, at its first sample (0 when
// the current stave lies outside the table).
int CurrentStaffHeight(const PageStaveTable& staves);
int CurrentLinesAtFirstSample(const PageStaveTable& staves, int line);

// The searches work on the current stave of the table they are given.
// Searches right of the box's right edge, short of `limit` when it is
// given; on success the box holds the time signature's box.
int RecognizeTimeSignature(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& box,
                           std::span<std::int16_t> buffer, int limit = 0);
// As RecognizeTimeSignature, for digit pairs only.
int RecognizeTimeDigits(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& box,
                        std::span<std::int16_t> buffer);
// The time signature (or 0) that starts at the box's left edge.
int TimeSignatureAt(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect& box,
                    std::span<std::int16_t> buffer);

// A time signature standing right before a barline (MuseScore sets the
// time of a measure that opens with a start repeat before the repeat sign):
// the sign that ends within a quarter of the staff height of `barLeft`,
// read as after a start box, that starts right of `from`; on success the
// box holds it.
int TimeSignatureBeforeBar(const PageStaveTable& staves, const AnalysisPage& runs, int barLeft, int from,
                           CShortRect& box, std::span<std::int16_t> buffer);

int CheckNotBarline(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& box,
                    std::span<std::int16_t> buffer);
int CutTimeCheck(const AnalysisPage& runs, const CShortRect& box, const StaffLines& lines,
                 std::span<std::int16_t> buffer);
int CommonTimeCheck(const AnalysisPage& runs, const CShortRect& box, const StaffLines& lines,
                    std::span<std::int16_t> buffer);

// The vote over one system's readings (one time value per staff, 0 for
// none): the accepted value, or 0 when the system is rejected.
int VoteSystemTime(std::span<const int> readings);

}  // namespace lyr
