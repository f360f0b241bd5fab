#pragma once
// The skew angle of a point image: the angle at which its row profile is
// sharpest, found by golden-ratio bracketing and Brent's one-dimensional
// minimisation.

#include "imaging/library/PointImage.h"

namespace lyr {

// The objective: the profile at `degrees` sorted from the largest bin down,
// and over its leading non-zero bins k with weights n − k (n bins) the
// negated weighted mean. A failed profile (−1) is passed on as the value.
double ProfileSharpness(double degrees, const PointImage* points);

struct SkewBracket {
    double m_dA = 0.0;
    double m_dB = 0.0;
    double m_dC = 0.0;
    double m_dFa = 0.0;
    double m_dFb = 0.0;  // f(b) is not above f(a) and f(c)
    double m_dFc = 0.0;
};

// Golden-section bracketing (ratio 1.618034, parabolic steps up to 100 times
// the interval) from the two start angles.
SkewBracket BracketMinimum(double a, double b, const PointImage* points);

// Brent's minimisation inside the bracket (golden fraction 0.381966, absolute
// guard 1e-10, at most 100 iterations) to the fractional tolerance; answers
// the minimum's value and writes its angle.
double BrentMinimize(const SkewBracket& bracket, const PointImage* points, double tolerance, double* angle);

// Bracketing from −1 and 0 degrees, then Brent to 0.01: the skew in degrees,
// the angle by which Rotate makes the page's lines level.
double FindSkewAngle(const PointImage* points);

}  // namespace lyr
