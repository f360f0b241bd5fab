#pragma once
// Shape scores of a sharp, a natural and a flat: a small dark shape left of
// a note head or in a key signature is measured with column and row
// profiles and the features of the profiles collect points. Each score
// answers a confidence (0 when it rejects) and, when it accepts, writes the
// box it judged into the caller's box. The small profile operations they
// share stand beside them.

#include <cstdint>
#include <span>

#include "recognition/analysis/ShortPoint.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// A profile taken of a box of the page: the number of entries (0 for a box
// outside the page) and their minimum, maximum and rounded mean.
struct BoxProfile {
    int count = 0;
    int min = 0;
    int max = 0;
    int mean = 0;
};

// Column (row) profile of the box [left, right) × [top, bottom) into
// `profile`, from the page's column (row) image.
BoxProfile TakeColumnProfile(const AnalysisPage& runs, int left, int top, int right, int bottom,
                             std::span<std::int16_t> profile);
BoxProfile TakeRowProfile(const AnalysisPage& runs, int left, int top, int right, int bottom,
                          std::span<std::int16_t> profile);

// A profile that rises and falls: min < mean − 1 and max > mean + 1.
inline bool ProfileVaries(const BoxProfile& p) { return p.min < p.mean - 1 && p.max > p.mean + 1; }

// The confidence of `points` against a score's threshold: (points −
// threshold) × 1000 / divisor when points exceed it, else 0.
int ShapeConfidence(int points, int threshold, int divisor);

// yMid divides the box into its upper and lower part; n is half the box's
// width, k half the height judged (2s/5), s the stave height at the sign.
// `slack` lowers the points a sign needs, for a caller that knows from
// elsewhere where a sharp must stand.
std::int16_t SharpShapeScore(const AnalysisPage& runs, ShortPoint corner1, ShortPoint corner2, CShortRect& box,
                             int yMid, int n, int k, int s, std::span<std::int16_t> profile, int slack = 0);
// As the sharp score; the thirds of its first test are those of the caller's box.
std::int16_t NaturalShapeScore(const AnalysisPage& runs, ShortPoint corner1, ShortPoint corner2, CShortRect& box,
                               int yMid, int n, int k, int s, std::span<std::int16_t> profile);
std::int16_t FlatShapeScore(const AnalysisPage& runs, ShortPoint corner1, ShortPoint corner2, CShortRect& box,
                            int yMid, int s, std::span<std::int16_t> profile);

// Zero entries among the first bottom − top entries of the profile; 0 when
// top >= bottom.
int CountZeroProfileRows(const CShortRect& box, std::span<const std::int16_t> profile);
// Walking from index 0: the first index whose entry equals `key`; before
// that, the best entry above key − tolerance (the first of equal ones) is
// kept and answered as soon as an entry falls below key − tolerance. The
// best one (or 0) when the profile ends first.
int FindProfileValueForward(std::span<const std::int16_t> profile, int key, int tolerance);
// Smallest entry of [first, end); the entry at first when first >= end.
int ProfileMinimum(std::span<const std::int16_t> profile, int first, int end);
// 1 when the first `count` entries fall at most once (a fall lasts while
// the entries do not rise), else 0.
int ProfileFallsOnce(std::span<const std::int16_t> profile, int count);

}  // namespace lyr
