/*
 * Finds the angle at which a page's row profile is most sharply peaked. ProfileSharpness turns an
 * angle into a number that is lower for a sharper profile, BracketMinimum walks downhill until a
 * low point lies between two higher ones, and BrentMinimize narrows that interval. Each evaluation
 * builds a whole profile, so function values are carried along with their angles instead of being
 * computed again.
 */
#include "imaging/library/SkewSearch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "imaging/library/Projections.h"

namespace lyr {

namespace {

constexpr double kGold = 1.618034;
constexpr double kGrowLimit = 100.0;
constexpr double kTiny = 1e-20;
constexpr double kGoldFraction = 0.381966;
constexpr double kAbsoluteGuard = 1e-10;
constexpr int kBrentIterations = 100;
// Bracketing of a page objective ends long before this; it only bounds a
// pathological objective.
constexpr int kBracketSteps = 200;

// A sign of zero counts as positive, so the result is never zero for a non-zero magnitude.
double WithSign(double magnitude, double sign) { return sign >= 0.0 ? std::abs(magnitude) : -std::abs(magnitude); }

}  // namespace

double ProfileSharpness(double degrees, const PointImage* points) {
    int* profile = nullptr;
    const int n = VertHistoAngle(points, degrees, &profile);
    if (n < 0) return n;
    // Sorting makes the value depend on how the points are spread over the bins, not on where the
    // bins lie. With 4 bins, {5, 1, 0, 0} gives -(4·5 + 3·1) / 7, about -3.29, while the flatter
    // {3, 3, 0, 0} gives -3.
    std::sort(profile, profile + n, std::greater<int>());
    double weighted = 0.0;
    double weights = 0.0;
    for (int k = 0; k < n && profile[k] != 0; ++k) {
        const double w = n - k;
        weighted += w * profile[k];
        weights += w;
    }
    HistoFree(profile);
    return weights > 0.0 ? -weighted / weights : 0.0;
}

SkewBracket BracketMinimum(double a, double b, const PointImage* points) {
    const auto f = [points](double x) { return ProfileSharpness(x, points); };
    double fa = f(a);
    double fb = f(b);
    // Orders the two points so that the walk from a to b goes downhill. The bracket may therefore
    // come out with its angles descending.
    if (fb > fa) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    // From -1 and 0 the third point is 1.618 or, after a swap, -2.618.
    double c = b + kGold * (b - a);
    double fc = f(c);
    for (int step = 0; fb > fc && step < kBracketSteps; ++step) {
        const double r = (b - a) * (fb - fc);
        const double q = (b - c) * (fb - fa);
        // Lowest or highest point of the parabola through a, b and c. The tiny floor keeps the
        // divisor from being zero when the three points lie on a line.
        double u = b - ((b - c) * q - (b - a) * r) / (2.0 * WithSign(std::max(std::abs(q - r), kTiny), q - r));
        const double limit = b + kGrowLimit * (c - b);
        double fu = 0.0;
        if ((b - u) * (u - c) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                return {b, u, c, fb, fu, fc};
            }
            // The curve rises again at u, so a, b and u already enclose the minimum.
            if (fu > fb) {
                return {a, b, u, fa, fb, fu};
            }
            u = c + kGold * (c - b);
            fu = f(u);
        } else if ((c - u) * (u - limit) > 0.0) {
            // Between c and the limit: if the curve still falls at u, the points move on and one
            // more golden step is taken beyond it.
            fu = f(u);
            if (fu < fc) {
                b = c;
                c = u;
                u = c + kGold * (c - b);
                fb = fc;
                fc = fu;
                fu = f(u);
            }
        } else if ((u - limit) * (limit - c) >= 0.0) {
            u = limit;
            fu = f(u);
        } else {
            // The parabola points back behind b, so its answer is dropped for a plain golden step.
            u = c + kGold * (c - b);
            fu = f(u);
        }
        a = b;
        b = c;
        c = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
    return {a, b, c, fa, fb, fc};
}

double BrentMinimize(const SkewBracket& bracket, const PointImage* points, double tolerance, double* angle) {
    // Sorted here because the bracket may run in either direction.
    double a = std::min(bracket.m_dA, bracket.m_dC);
    double b = std::max(bracket.m_dA, bracket.m_dC);
    // x is the best angle so far, w the second best and v the earlier w; a and b enclose the
    // minimum throughout.
    double x = bracket.m_dB;
    double w = x;
    double v = x;
    double fx = bracket.m_dFb;
    double fw = fx;
    double fv = fx;
    double d = 0.0;
    double e = 0.0;
    for (int iteration = 0; iteration < kBrentIterations; ++iteration) {
        const double middle = 0.5 * (a + b);
        // The tolerance is relative to the angle: 0.01 at 2 degrees allows about 0.02. The guard
        // keeps it above zero near 0 degrees.
        const double tol1 = tolerance * std::abs(x) + kAbsoluteGuard;
        const double tol2 = 2.0 * tol1;
        if (std::abs(x - middle) <= tol2 - 0.5 * (b - a)) break;
        bool golden = true;
        if (std::abs(e) > tol1) {
            // Try a parabola through x, w and v.
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) p = -p;
            q = std::abs(q);
            const double previous = e;
            e = d;
            // The parabolic step is taken only if it lands inside (a, b) and is shorter than half
            // the step before last; otherwise the steps might not shrink.
            if (!(std::abs(p) >= std::abs(0.5 * q * previous) || p <= q * (a - x) || p >= q * (b - x))) {
                golden = false;
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2) d = WithSign(tol1, middle - x);
            }
        }
        if (golden) {
            // The golden step goes into the larger of the two parts beside x.
            e = x >= middle ? a - x : b - x;
            d = kGoldFraction * e;
        }
        // Never moves by less than tol1, as nearer angles would tell nothing new.
        const double u = std::abs(d) >= tol1 ? x + d : x + WithSign(tol1, d);
        const double fu = ProfileSharpness(u, points);
        // A better u becomes x and the old x becomes an end of the interval; otherwise u itself
        // becomes the end.
        if (fu <= fx) {
            if (u >= x) {
                a = x;
            } else {
                b = x;
            }
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (u < x) {
                a = u;
            } else {
                b = u;
            }
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    *angle = x;
    return fx;
}

double FindSkewAngle(const PointImage* points) {
    const SkewBracket bracket = BracketMinimum(-1.0, 0.0, points);
    double angle = 0.0;
    BrentMinimize(bracket, points, 0.01, &angle);
    return angle;
}

}  // namespace lyr
