#pragma once
// Staff steps, the vertical places of a stave's notes and signs.

namespace lyr {

// 128 the bottom line, 136 the top line, one step per line or space.
inline constexpr int kBottomLineStep = 128;
inline constexpr int kTopLineStep = 136;

// The ledger lines a head on this step stands on or beyond: none on the staff.
constexpr int LedgerLinesForStep(int step) {
    if (step > kTopLineStep) return (step - kTopLineStep) / 2;
    if (step < kBottomLineStep) return (kBottomLineStep - step) / 2;
    return 0;
}

}  // namespace lyr
