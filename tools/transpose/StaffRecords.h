#pragma once
// Small pieces the transposition's walks share: 16-bit fields of a record
// moved up or down, the vertical unit of a staff, and the range test of a
// barline.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "store/blocks/BlockFields.h"

namespace lyr::transpose {

inline void AddToWords(std::span<std::uint8_t> record, std::initializer_list<std::size_t> offsets, int delta) {
    for (const std::size_t at : offsets) fld::SetI16(record, at, static_cast<std::int16_t>(fld::I16(record, at) + delta));
}

// Box top and bottom; the y of a curve's start, its two control points and its end.
inline constexpr std::size_t kBoxTop = 10, kBoxBottom = 14;
inline constexpr std::size_t kCurveStart = 24, kCurveFirst = 28, kCurveSecond = 32, kCurveEnd = 36;

// How far the curves after a note move (y) when the note moved by `moved`
// positions (old - new) on a staff of the given unit: a whole unit for each
// two positions, half of one (rounded up) for an odd one.
inline int TieMove(int unit, int moved) { return unit * (moved >> 1) + ((unit + 1) >> 1) * (moved & 1); }

// A barline's place in the range: -1 (from) means every measure.
inline bool MeasureInRange(int number, int fromMeasure, int toMeasure) {
    const int measure = number < 0 ? -number : number;
    return fromMeasure < 0 || (fromMeasure <= measure && measure <= toMeasure);
}

}  // namespace lyr::transpose
