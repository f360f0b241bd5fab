#pragma once
// a * b / c in 64 bits, rounded half away from zero; 0 for c 0.

#include <cstdint>
#include <cstdlib>

namespace lyr {

inline int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    if (2 * std::llabs(product % c) >= std::llabs(static_cast<std::int64_t>(c))) {
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    }
    return static_cast<int>(quotient);
}

}  // namespace lyr
