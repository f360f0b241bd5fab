#pragma once
// One point of a score's tempo curve, placed in musical time: a measure
// number and an offset within the measure (96 a quarter), a tempo in beats
// per minute and flags. The score stores its user points as 10-byte
// little-endian records back to back (measure, offset, value, flags, a
// spare byte), and files carry those bytes as they are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "midi/views/controllers/GrCtCurve.h"

namespace lyr {

struct GrCtTempoPoint {
    std::int16_t nMeasure = 0;
    std::uint32_t dX = 0;
    std::int16_t nValue = 0;
    std::uint8_t bFlags = 0;
    friend bool operator==(const GrCtTempoPoint&, const GrCtTempoPoint&) = default;
};

// Kinds (flag bits 0-1).
inline constexpr std::uint8_t kTempoUserPoint = 0;
inline constexpr std::uint8_t kTempoRampPoint = 1;  // inside a ritardando or accelerando
inline constexpr std::uint8_t kTempoMarkPoint = 2;  // a tempo mark or text, or a span's closing point

inline constexpr std::size_t kTempoRecordSize = 10;
// The score keeps the byte count in a positive 16-bit number.
inline constexpr std::size_t kMaxStoredTempoPoints = 3276;
inline constexpr std::size_t kMaxStoredTempoBytes = kMaxStoredTempoPoints * kTempoRecordSize;

constexpr int TempoPointKind(const GrCtTempoPoint& point) { return point.bFlags & kPointKindMask; }
constexpr int TempoPointVoice(const GrCtTempoPoint& point) {
    return (point.bFlags & kPointVoiceMask) >> kPointVoiceShift;
}
constexpr std::uint8_t TempoFlags(int kind, int voice) {
    return static_cast<std::uint8_t>((kind & kPointKindMask) | ((voice << kPointVoiceShift) & kPointVoiceMask));
}
// Ordering by (measure, offset).
constexpr bool TempoPointBefore(const GrCtTempoPoint& a, const GrCtTempoPoint& b) {
    return a.nMeasure < b.nMeasure || (a.nMeasure == b.nMeasure && a.dX < b.dX);
}
constexpr bool SameTempoPosition(const GrCtTempoPoint& a, const GrCtTempoPoint& b) {
    return a.nMeasure == b.nMeasure && a.dX == b.dX;
}

// The records of a stored block; nothing when its size is not a whole
// number of records or more than the score can keep.
std::optional<std::vector<GrCtTempoPoint>> ReadStoredTempoPoints(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> StoredTempoBytes(std::span<const GrCtTempoPoint> points);

}  // namespace lyr
