/*
 * Adds, compares and multiplies unsigned fractions. Sums and comparisons first bring both sides to
 * the least common multiple of the denominators, while products multiply straight across. A
 * denominator of 0 is taken as 1 on the way in, which keeps the divisions defined.
 */
#include "model/score/Rational.h"

#include <utility>

namespace lyr {

CRational::CRational(std::int32_t numerator, std::int32_t denominator)
    // Zero is where sums of durations start, so it stays 0; a negative
    // numerator is taken as 1 and the denominator is never below 1.
    : m_nNumerator(numerator < 0 ? 1u : static_cast<std::uint32_t>(numerator)),
      m_nDenominator(denominator < 1 ? 1u : static_cast<std::uint32_t>(denominator)) {}

// Sets the terms directly, because the public constructor takes signed values and would turn a
// numerator above the signed range into 1.
CRational CRational::Raw(std::uint32_t n, std::uint32_t d) {
    CRational r;
    r.m_nNumerator = n;
    r.m_nDenominator = d == 0 ? 1 : d;
    return r;
}

std::uint32_t CRational::Gcd(std::uint32_t a, std::uint32_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    // Euclid's algorithm: 12 and 8 become 8 and 4, then 4 and 0, which answers 4.
    while (b != 0) {
        a %= b;
        std::swap(a, b);
    }
    return a;
}

std::uint32_t CRational::Lcm(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t g = Gcd(a, b);
    // Dividing before multiplying keeps the intermediate value no larger than the result.
    return g == 0 ? 0 : a / g * b;
}

bool CRational::Reduce() {
    const std::uint32_t g = Gcd(m_nNumerator, m_nDenominator);
    // Zero reduces as well: 0/4 has the divisor 4 and becomes 0/1.
    if (g <= 1) return false;
    m_nNumerator /= g;
    m_nDenominator /= g;
    return true;
}

void CRational::Invert() {
    if (m_nNumerator == 0) return;  // 1/0 is no fraction
    std::swap(m_nNumerator, m_nDenominator);
}

void CRational::Scaled(std::uint32_t n, std::uint32_t d, std::uint32_t& mine, std::uint32_t& theirs) const {
    if (d == 0) d = 1;
    // For 3/16 against 1/12 the common denominator is 48, so 9 is compared with 4.
    const std::uint32_t l = Lcm(m_nDenominator, d);
    mine = m_nNumerator * (l / m_nDenominator);
    theirs = n * (l / d);
}

std::uint32_t CRational::Add(std::uint32_t n, std::uint32_t d) {
    if (d == 0) d = 1;
    const std::uint32_t l = Lcm(m_nDenominator, d);
    const std::uint32_t added = n * (l / d);
    // Needs the old denominator, so that is replaced only afterwards. 3/16 plus 1/12 becomes 13/48
    // and answers 4.
    m_nNumerator = m_nNumerator * (l / m_nDenominator) + added;
    m_nDenominator = l;
    return added;
}

CRational CRational::Sum(std::uint32_t n, std::uint32_t d) const {
    CRational sum = *this;
    sum.Add(n, d);
    return sum;
}

bool CRational::IsGreaterThan(std::uint32_t n, std::uint32_t d) const {
    std::uint32_t mine, theirs;
    Scaled(n, d, mine, theirs);
    return mine > theirs;
}

bool CRational::IsLessThan(std::uint32_t n, std::uint32_t d) const {
    std::uint32_t mine, theirs;
    Scaled(n, d, mine, theirs);
    return mine < theirs;
}

bool CRational::Equals(std::uint32_t n, std::uint32_t d) const {
    std::uint32_t mine, theirs;
    Scaled(n, d, mine, theirs);
    return mine == theirs;
}

CRational CRational::Multiply(const CRational& other) const {
    return Raw(m_nNumerator * other.m_nNumerator, m_nDenominator * other.m_nDenominator);
}

CRational& CRational::MultiplyBy(const CRational& other) {
    *this = Multiply(other);
    return *this;
}

CRational CRational::Scale(std::uint32_t k, const CRational& rational) {
    return Raw(k * rational.m_nNumerator, rational.m_nDenominator);
}

void CRational::ToCommonDenominator(CRational& x, CRational& y) {
    const std::uint32_t l = Lcm(x.m_nDenominator, y.m_nDenominator);
    x = Raw(x.m_nNumerator * (l / x.m_nDenominator), l);
    y = Raw(y.m_nNumerator * (l / y.m_nDenominator), l);
}

}  // namespace lyr
