/*
 * Brings angles in degrees into one turn and splits the result into its nearest quarter turns and
 * the rest.
 */
#include "imaging/library/Angles.h"

#include <cmath>

namespace lyr {

double NormalizeDegrees(double degrees) {
    if (!std::isfinite(degrees)) return 0.0;
    double a = std::fmod(degrees, 360.0);  // exact, in (−360, 360)
    if (a > 180.0) a -= 360.0;
    if (a <= -180.0) a += 360.0;
    return a;
}

QuarterTurnSplit SplitQuarterTurns(double degrees) {
    const double a = NormalizeDegrees(degrees);
    int quarters = static_cast<int>(std::lround(a / 90.0));  // −2 … 2
    QuarterTurnSplit split;
    split.m_dRemainder = a - 90.0 * quarters;
    // Comes after the remainder: −170 gives −2 and remainder 10, and a half turn is the same
    // either way.
    if (quarters == -2) quarters = 2;
    split.m_nQuarters = quarters;
    return split;
}

}  // namespace lyr
