#pragma once
// The black pixels of one page box described by their moments: raw moments
// in a frame centred on the box and scaled by half its diagonal, divided by
// the number of black pixels; central moments; Hu's six invariants (the
// second to sixth as square roots of the absolute values). The pixels are
// read from the page's column run image it is given.

#include <cstdint>

namespace lyr {

struct RlePageImage;

class CMomentImage {
public:
    explicit CMomentImage(const RlePageImage& columns) : m_columns(columns) {}

    void Reset();
    // Measures the box: columns left .. right − 1, rows top .. bottom − 1.
    void Compute(int left, int top, int right, int bottom);

    // 1 when the page pixel (left + x, top + y) is black.
    int Pixel(int x, int y) const;

    double RawMoment(int p, int q);
    bool SetCentroid();
    // The central moment mu_pq of the seven orders (1,1), (2,0), (0,2),
    // (1,2), (2,1), (3,0), (0,3); 0 for any other.
    double Moment(int p, int q) const;
    double HuInvariant1() const;
    double HuInvariant2() const;
    double HuInvariant3() const;
    double HuInvariant4() const;
    double HuInvariant5() const;
    double HuInvariant6() const;
    double Inertia() const { return HuInvariant1(); }
    double Spread() const { return HuInvariant2(); }

    int Area() const { return m_nArea; }
    double CentroidX() const { return m_dCx; }
    double CentroidY() const { return m_dCy; }

private:
    int Width() const { return m_nRight - m_nLeft; }
    int Height() const { return m_nBottom - m_nTop; }

    const RlePageImage& m_columns;
    double m_dRadius = 0;
    double m_dCx = 0;
    double m_dCy = 0;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nArea = 0;
    double m_dMass = 1;
    double m_m11 = 0, m_m20 = 0, m_m02 = 0, m_m03 = 0, m_m30 = 0, m_m12 = 0, m_m21 = 0;
    double m_mu11 = 0, m_mu20 = 0, m_mu02 = 0, m_mu12 = 0, m_mu21 = 0, m_mu30 = 0, m_mu03 = 0;
};

}  // namespace lyr
