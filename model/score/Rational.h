#pragma once
// A fraction for adding up note durations without rounding (a dotted eighth
// is 3/16, a triplet eighth 1/12). Both terms are treated as unsigned;
// results are not reduced unless asked.

#include <cstdint>

namespace lyr {

class CRational {
public:
    // The denominator is at least 1; a negative numerator is taken as 1.
    CRational(std::int32_t numerator = 0, std::int32_t denominator = 1);

    std::uint32_t Numerator() const { return m_nNumerator; }
    std::uint32_t Denominator() const { return m_nDenominator; }

    static std::uint32_t Gcd(std::uint32_t a, std::uint32_t b);
    static std::uint32_t Lcm(std::uint32_t a, std::uint32_t b);

    bool Reduce();
    void Invert();
    // this += n/d over the least common multiple of the denominators; answers n scaled to it.
    std::uint32_t Add(std::uint32_t n, std::uint32_t d);
    CRational Sum(std::uint32_t n, std::uint32_t d) const;
    bool IsGreaterThan(std::uint32_t n, std::uint32_t d) const;
    bool IsLessThan(std::uint32_t n, std::uint32_t d) const;
    bool Equals(std::uint32_t n, std::uint32_t d) const;
    bool NotEquals(std::uint32_t n, std::uint32_t d) const { return !Equals(n, d); }
    CRational Multiply(const CRational& other) const;
    CRational& MultiplyBy(const CRational& other);
    static CRational Scale(std::uint32_t k, const CRational& rational);
    static CRational Scale(const CRational& rational, std::uint32_t k) { return Scale(k, rational); }
    static void ToCommonDenominator(CRational& x, CRational& y);

private:
    static CRational Raw(std::uint32_t n, std::uint32_t d);
    // Both numerators brought to the least common multiple of the denominators.
    void Scaled(std::uint32_t n, std::uint32_t d, std::uint32_t& mine, std::uint32_t& theirs) const;

    std::uint32_t m_nNumerator = 0;
    std::uint32_t m_nDenominator = 1;
};

}  // namespace lyr
