#pragma once
// Angles at the library's interfaces are degrees; placements keep radians.
// Angles are brought into one turn and split into whole quarter turns plus a
// remainder, so that the exact quarter turns never go through trigonometry.

namespace lyr {

inline constexpr double kRadiansPerDegree = 0.017453292519943278;

// The same direction in (−180, 180]; NaN and infinities give 0.
double NormalizeDegrees(double degrees);

struct QuarterTurnSplit {
    int m_nQuarters = 0;       // −1, 0, 1 or 2 (a half turn)
    double m_dRemainder = 0.0; // degrees in [−45, 45]
};

// degrees ≡ 90 × quarters + remainder (mod 360).
QuarterTurnSplit SplitQuarterTurns(double degrees);

}  // namespace lyr
