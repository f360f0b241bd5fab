/*
 * Holds a curve as a list of points in ascending x, each with an integer value and a flag byte,
 * and turns it into byte blocks and back. Put keeps the order that the step lookup in ValueAt
 * relies on, and Import feeds its accepted records through Put. SetRanges should come before
 * Import and CopyFrom, since the first drops records outside the ranges and the second rescales to
 * the x range. Put itself checks no range.
 */
#include "midi/views/controllers/GrCtCurve.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace lyr {

namespace {

constexpr std::size_t kForm0Header = 4;
constexpr std::size_t kForm0Record = 12;
constexpr std::size_t kForm1Record = 4;

bool IsUserPoint(const GrCtPoint& point) { return (point.m_bFlags & kPointKindMask) == 0; }

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. The result must fit 32 bits.
std::int32_t RoundHalfUp(double value) { return static_cast<std::int32_t>(std::floor(value + 0.5)); }

// Low byte first whatever the host's byte order: 0x1234 in 2 bytes goes out as 34 12.
void PutLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Does no bounds check; the caller must make sure that at + bytes lies within the span, as Import
// does by counting whole records.
std::uint64_t GetLE(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

}  // namespace

// Points already held are neither moved nor checked against the new limits.
void CGrCtCurve::SetRanges(double xMinimum, double xMaximum, std::int32_t valueMinimum, std::int32_t valueMaximum) {
    m_dXMin = xMinimum;
    m_dXMax = xMaximum;
    m_nValueMin = valueMinimum;
    m_nValueMax = valueMaximum;
}

// A point closer than the resolution is overwritten but keeps its own x. With a resolution of 1
// and a point at 10, putting 9.5 changes that point and inserts nothing.
int CGrCtCurve::Put(double x, std::int32_t value, std::uint8_t flags) {
    std::size_t at = 0;
    for (; at < m_points.size(); ++at) {
        GrCtPoint& point = m_points[at];
        // Tested before the break below, so that a near point just right of x is still found.
        if (std::abs(point.m_dX - x) < m_dResolution) {
            point.m_nValue = value;
            point.m_bFlags = flags;
            return static_cast<int>(at);
        }
        if (point.m_dX > x) break;
    }
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), GrCtPoint{x, value, flags});
    m_bModified = true;
    return static_cast<int>(at);
}

// A non-negative index picks that point and ignores x. Otherwise the last point at or before x
// counts: with (0, 10) and (5, 20), x = 4 gives 10 and x = 5 gives 20. Before the first point the
// default applies.
std::int32_t CGrCtCurve::ValueAt(double x, std::int32_t defaultValue, int index) const {
    if (index >= 0) {
        const GrCtPoint* point = PointAt(index);
        return point ? point->m_nValue : defaultValue;
    }
    std::int32_t value = defaultValue;
    for (const GrCtPoint& point : m_points) {
        if (point.m_dX > x) break;
        value = point.m_nValue;
    }
    return value;
}

// Both ends are included; with x1 above x2 nothing matches.
int CGrCtCurve::RemoveRange(double x1, double x2) {
    const auto removed = std::erase_if(m_points, [x1, x2](const GrCtPoint& p) { return x1 <= p.m_dX && p.m_dX <= x2; });
    if (removed > 0) m_bModified = true;
    return static_cast<int>(removed);
}

void CGrCtCurve::Interpolate(double x1, double x2, std::int32_t first, std::int32_t second) {
    // Widening a near-empty interval puts the ends in order and keeps the division below away from
    // zero. With a resolution of 1, 4 to 4 becomes 3.5 to 4.5.
    if (std::abs(x1 - x2) < m_dResolution) {
        const double low = std::min(x1, x2) - m_dResolution / 2;
        const double high = std::max(x1, x2) + m_dResolution / 2;
        x1 = low;
        x2 = high;
    }
    for (GrCtPoint& point : m_points) {
        if (point.m_dX < x1 || point.m_dX > x2) continue;
        // From 0 at x = 0 to 5 at x = 10, a point at x = 5 gets 2.5, rounded to 3.
        point.m_nValue = first == second ? first
                                         : RoundHalfUp(first + (point.m_dX - x1) * (second - first) / (x2 - x1));
    }
    m_bModified = true;
}

void CGrCtCurve::CopyFrom(const CGrCtCurve& other) {
    if (&other == this) return;
    m_nValueMin = other.m_nValueMin;
    m_nValueMax = other.m_nValueMax;
    m_bModified = other.m_bModified;
    m_dResolution = other.m_dResolution;
    m_points = other.m_points;
    m_nDefault = other.m_nDefault;
    // The x range stays this curve's own, so the copied points are stretched to it: from 0..100 to
    // 0..200, a point at 25 moves to 50.
    const bool sameRange = other.m_dXMin == m_dXMin && other.m_dXMax == m_dXMax;
    const double span = m_dXMax - m_dXMin;
    const double otherSpan = other.m_dXMax - other.m_dXMin;
    if (sameRange || m_points.size() < 2 || span <= 0 || otherSpan <= 0) return;
    for (GrCtPoint& point : m_points) point.m_dX = m_dXMin + (point.m_dX - other.m_dXMin) * span / otherSpan;
    // The outer points are set exactly to the limits, wherever they lay before.
    m_points.front().m_dX = m_dXMin;
    m_points.back().m_dX = m_dXMax;
}

void CGrCtCurve::RemoveAll() { m_points.clear(); }

const GrCtPoint* CGrCtCurve::PointAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &m_points[static_cast<std::size_t>(index)];
}

// An index out of range also gives 0.0, so it can't be told from a point at zero by the result.
double CGrCtCurve::XAt(int index) const {
    const GrCtPoint* point = PointAt(index);
    return point ? point->m_dX : 0.0;
}

std::size_t CGrCtCurve::ExportSize(int form) const {
    const auto users = static_cast<std::size_t>(std::count_if(m_points.begin(), m_points.end(), IsUserPoint));
    if (form == 1) return kForm1Record * users;
    if (form == 2) return 10 * users;
    return 0;
}

std::vector<std::uint8_t> CGrCtCurve::Export(int form) const {
    std::vector<std::uint8_t> out;
    if (form == 0) {
        // The leading size includes its own four bytes: two points give 4 + 2 * 12 = 28.
        PutLE(out, kForm0Header + kForm0Record * m_points.size(), 4);
        for (const GrCtPoint& point : m_points) {
            PutLE(out, std::bit_cast<std::uint64_t>(point.m_dX), 8);
            PutLE(out, static_cast<std::uint16_t>(point.m_nValue), 2);
            out.push_back(static_cast<std::uint8_t>(point.m_bFlags & ~0x02));
            out.push_back(0);
        }
    } else if (form == 1) {
        for (const GrCtPoint& point : m_points) {
            if (!IsUserPoint(point)) continue;
            PutLE(out, static_cast<std::uint16_t>(RoundHalfUp(point.m_dX)), 2);
            out.push_back(static_cast<std::uint8_t>(std::clamp(point.m_nValue, 0, 127)));
            out.push_back(point.m_bFlags);
        }
    }
    return out;
}

int CGrCtCurve::Import(int form, std::span<const std::uint8_t> block, std::size_t byteCount, double x, bool replace) {
    if (form != 0 && form != 1) return 0;
    // The size stored in a form 0 block is not consulted; 30 bytes hold (30 - 4) / 12 = 2 records
    // and the rest is ignored.
    const std::size_t bytes = std::min(byteCount, block.size());
    // Only whole records that the block holds are read: an empty block has none.
    const std::size_t records = form == 0 ? (bytes < kForm0Header ? 0 : (bytes - kForm0Header) / kForm0Record)
                                          : bytes / kForm1Record;
    if (replace) RemoveAll();
    struct Record {
        double x;
        std::int32_t value;
        std::uint8_t flags;
    };
    auto read = [&](std::size_t i) -> Record {
        if (form == 0) {
            const std::size_t at = kForm0Header + i * kForm0Record;
            return {std::bit_cast<double>(GetLE(block, at, 8)), static_cast<std::int16_t>(GetLE(block, at + 8, 2)),
                    block[at + 10]};
        }
        const std::size_t at = i * kForm1Record;
        return {static_cast<double>(static_cast<std::int16_t>(GetLE(block, at, 2))), block[at + 2], block[at + 3]};
    };
    int put = 0;
    if (records > 0) {
        const double origin = read(0).x;
        const double landing = form == 1 ? RoundHalfUp(x) : x;
        for (std::size_t i = 0; i < records; ++i) {
            const Record record = read(i);
            // Shifts the block so that its first record lands at x: records at 100 and 110 with x
            // = 40 go to 40 and 50.
            const double at = record.x - origin + landing;
            // The finite test is needed because a NaN would pass both range comparisons.
            if (!std::isfinite(at) || at < m_dXMin || at > m_dXMax) continue;
            if (record.value < m_nValueMin || record.value > m_nValueMax) continue;
            Put(at, record.value, record.flags);
            ++put;
        }
    }
    // Has to follow the loop, as Put sets the flag when it inserts.
    if (form == 1) m_bModified = false;
    return put;
}

}  // namespace lyr
