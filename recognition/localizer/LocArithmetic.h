#pragma once
// The rounding rules recognition measures with. Integer divisions truncate
// toward zero (C++'s own `/`), never floor, also for negative values.

namespace lyr {

// A double to an integer by adding 0.5 and truncating toward zero:
// Rnd(2.5) = 3, Rnd(-0.5) = 0, Rnd(-2.7) = -2.
inline int Rnd(double v) { return static_cast<int>(v + 0.5); }

// Halves away from zero: RoundHalfAway(-2.5) = -3, RoundHalfAway(2.5) = 3.
inline int RoundHalfAway(double v) { return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5); }

// (a + b/2) / b, the rounding of running averages (sum + n/2) / n;
// -1 when b is 0.
inline int RoundedDivide(int a, int b) { return b == 0 ? -1 : (a + b / 2) / b; }

}  // namespace lyr
