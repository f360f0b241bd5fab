#pragma once
// The trainer's random numbers: our own generator (SplitMix64) and our own
// conversion to reals, so the same seed gives the same numbers with any
// standard library.

#include <cstdint>

namespace lyr {

class TrainRandom {
public:
    explicit TrainRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1), 53 bits.
    double Real() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Between(double low, double high) { return low + (high - low) * Real(); }
    // In [0, count).
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }

private:
    std::uint64_t m_state;
};

}  // namespace lyr
