/*
 * Turns the black runs of a page box into moments that do not depend on where the box lies.
 * Compute must come first: it stores the box, counts the black pixels, takes the centroid through
 * RawMoment, then derives the central moments from the raw ones. Moment and the Hu invariants only
 * combine those stored values, so they describe the box last computed.
 */
#include "recognition/localizer/MomentImage.h"

#include <cmath>
#include <cstdint>

#include "recognition/analysis/RunQueries.h"

namespace lyr {
namespace {

// An exponent of 0 gives 1 even for a value of 0, so an order of zero drops that axis from a
// moment.
double Power(double value, int exponent) {
    if (exponent < 0) return 1.0 / Power(value, -exponent);
    double r = 1;
    for (int i = 0; i < exponent; ++i) r *= value;
    return r;
}

}  // namespace

// Clears only the area and centroid; with the area at 0, RawMoment answers 0 until the next
// Compute.
void CMomentImage::Reset() {
    m_dCx = m_dCy = 0;
    m_nArea = 0;
}

int CMomentImage::Pixel(int x, int y) const {
    std::int16_t yy = static_cast<std::int16_t>(m_nTop + y);
    std::int16_t end = 0;
    // The run lookup answers 0 for black, hence the inversion.
    return GetColumnRunAny(m_columns, static_cast<std::int16_t>(m_nLeft + x), yy, end) == 0 ? 1 : 0;
}

// Walks the black runs of each column of the box rather than every pixel.
double CMomentImage::RawMoment(int p, int q) {
    const int w = Width(), h = Height();
    if (m_nArea == 0 || w <= 1 || h <= 1) return 0;
    // A 6 by 8 box has radius 5 and centre (3, 4), so its first column lies at -0.6 and its first
    // row at -0.8.
    m_dRadius = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) * 0.5;
    const int cx = w / 2, cy = h / 2;
    double sum = 0;
    for (int x = 0; x < w; ++x) {
        const double fx = Power((x - cx) / m_dRadius, p);
        int y = 0;
        while (y < h) {
            std::int16_t start = static_cast<std::int16_t>(m_nTop + y);
            std::int16_t end = 0;
            const int white = GetColumnRunAny(m_columns, static_cast<std::int16_t>(m_nLeft + x), start, end);
            const int stop = end - m_nTop < h ? end - m_nTop : h;
            // A run that does not advance would loop here forever.
            if (stop <= y) break;
            if (!white)
                for (int yy = y; yy < stop; ++yy) sum += fx * Power((yy - cy) / m_dRadius, q);
            y = stop;
        }
    }
    return sum / m_nArea;
}

bool CMomentImage::SetCentroid() {
    if (m_dMass < 1e-10) {
        m_dCx = m_dCy = 0;
        return false;
    }
    m_dCx = RawMoment(1, 0) / m_dMass;
    m_dCy = RawMoment(0, 1) / m_dMass;
    return true;
}

void CMomentImage::Compute(int left, int top, int right, int bottom) {
    // Raw moments are already divided by the pixel count, so the zeroth moment is 1.
    m_dMass = 1;
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
    m_nArea = 0;
    const int w = Width(), h = Height();
    for (int x = 0; x < w; ++x) {
        int y = 0;
        while (y < h) {
            std::int16_t start = static_cast<std::int16_t>(top + y);
            std::int16_t end = 0;
            const int white = GetColumnRunAny(m_columns, static_cast<std::int16_t>(left + x), start, end);
            const int stop = end - top < h ? end - top : h;
            if (stop <= y) break;
            if (!white) m_nArea += stop - y;
            y = stop;
        }
    }
    // Must follow the count, since RawMoment divides by the area. A box one pixel wide or high
    // keeps its area, but its moments are all 0.
    SetCentroid();
    m_m11 = RawMoment(1, 1);
    m_m20 = RawMoment(2, 0);
    m_m02 = RawMoment(0, 2);
    m_m03 = RawMoment(0, 3);
    m_m30 = RawMoment(3, 0);
    m_m12 = RawMoment(1, 2);
    m_m21 = RawMoment(2, 1);
    // Shifts the moments to the centroid algebraically, which saves a second walk over the runs.
    const double x = m_dCx, y = m_dCy, M = m_dMass;
    m_mu20 = m_m20 - M * x * x;
    m_mu02 = m_m02 - M * y * y;
    m_mu11 = m_m11 - M * x * y;
    m_mu30 = m_m30 - 3 * x * m_m20 + 2 * M * x * x * x;
    m_mu03 = m_m03 - 3 * y * m_m02 + 2 * M * y * y * y;
    m_mu21 = m_m21 - y * m_m20 - 2 * x * m_m11 + 2 * M * x * x * y;
    m_mu12 = m_m12 - x * m_m02 - 2 * y * m_m11 + 2 * M * x * y * y;
}

double CMomentImage::Moment(int p, int q) const {
    if (p == 1 && q == 1) return m_mu11;
    if (p == 2 && q == 0) return m_mu20;
    if (p == 0 && q == 2) return m_mu02;
    if (p == 1 && q == 2) return m_mu12;
    if (p == 2 && q == 1) return m_mu21;
    if (p == 3 && q == 0) return m_mu30;
    if (p == 0 && q == 3) return m_mu03;
    return 0;
}

double CMomentImage::HuInvariant1() const { return m_mu20 + m_mu02; }

double CMomentImage::HuInvariant2() const {
    const double d = m_mu20 - m_mu02;
    // With mu20 0.3, mu02 0.1 and mu11 0 this gives 0.2; equal spread in all directions gives 0.
    return std::sqrt(d * d + 4 * m_mu11 * m_mu11);
}

double CMomentImage::HuInvariant3() const {
    const double a = m_mu30 - 3 * m_mu12, b = 3 * m_mu21 - m_mu03;
    return std::sqrt(a * a + b * b);
}

double CMomentImage::HuInvariant4() const {
    const double a = m_mu30 + m_mu12, b = m_mu21 + m_mu03;
    return std::sqrt(a * a + b * b);
}

double CMomentImage::HuInvariant5() const {
    const double s = m_mu30 + m_mu12, t = m_mu21 + m_mu03;
    const double v = (m_mu30 - 3 * m_mu12) * s * (s * s - 3 * t * t) + (3 * m_mu21 - m_mu03) * t * (3 * s * s - t * t);
    // The value can be negative, so its sign is dropped before the root.
    return std::sqrt(std::abs(v));
}

double CMomentImage::HuInvariant6() const {
    const double s = m_mu30 + m_mu12, t = m_mu21 + m_mu03;
    const double v = (m_mu20 - m_mu02) * (s * s - t * t) + 4 * m_mu11 * s * t;
    return std::sqrt(std::abs(v));
}

}  // namespace lyr
