#pragma once
// The point list a controller pane shows and edits: points ordered by x,
// each with a value and flags, within an x range and a value range, and a
// default value in force before the first point. The score's tempo data
// projects a staff's tempo points into one; every pane owns one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lyr {

// Flag bits of a point (the same bits as a stored tempo point's).
inline constexpr std::uint8_t kPointKindMask = 0x03;  // 0 a user point; else fixed (derived)
inline constexpr std::uint8_t kPointEdited = 0x04;    // put by the mouse, not yet written back
inline constexpr int kPointVoiceShift = 3;            // bits 3-6: voice index
inline constexpr std::uint8_t kPointVoiceMask = 0x78;

struct GrCtPoint {
    double m_dX = 0.0;
    std::int32_t m_nValue = 0;
    std::uint8_t m_bFlags = 0;
};

class CGrCtCurve {
public:
    // Two points closer than this are the same point.
    static constexpr double kDefaultResolution = 1.0 / 256.0;

    void SetRanges(double xMinimum, double xMaximum, std::int32_t valueMinimum, std::int32_t valueMaximum);
    // Replaces the value and flags of a point within the resolution of x (the
    // modified mark untouched), else inserts a point in x order and marks the
    // curve modified. The point's index.
    int Put(double x, std::int32_t value, std::uint8_t flags);
    // With index -1: the value of the last point not right of x, the default
    // when there is none; else the value of that point (the default outside).
    std::int32_t ValueAt(double x, std::int32_t defaultValue, int index = -1) const;
    // Removes the points with x1 <= x <= x2; the number removed.
    int RemoveRange(double x1, double x2);
    // Gives the points within [x1, x2] values on the line from `first` at x1
    // to `second` at x2 (rounded half up); adds no point. An interval
    // narrower than the resolution is widened to it.
    void Interpolate(double x1, double x2, std::int32_t first, std::int32_t second);
    // Takes the other's value range, mark, resolution, points and default;
    // the points are stretched onto this curve's x range when it differs.
    void CopyFrom(const CGrCtCurve& other);
    void RemoveAll();

    int Count() const { return static_cast<int>(m_points.size()); }
    const GrCtPoint* PointAt(int index) const;
    double XAt(int index) const;

    // Transfer blocks, little-endian. Form 0: a 32-bit byte count, then 12
    // bytes a point (x as a double, value as signed 16 bits, flags, one spare
    // byte). Form 1, user points only: 4 bytes a point (x rounded as signed
    // 16 bits, value 0..127, flags). Form 2 is counted at 10 bytes a user
    // point and is not written here.
    std::size_t ExportSize(int form) const;
    std::vector<std::uint8_t> Export(int form) const;
    // Reads the records the block really holds (`byteCount` bounded by the
    // block), the first landing at x; records outside the ranges are
    // skipped. The number of points put.
    int Import(int form, std::span<const std::uint8_t> block, std::size_t byteCount, double x, bool replace);

    double m_dXMin = 0.0;
    double m_dXMax = 0.0;
    std::int32_t m_nValueMin = 0;
    std::int32_t m_nValueMax = 0;
    bool m_bModified = false;
    std::int32_t m_nDefault = 0;
    double m_dResolution = kDefaultResolution;

private:
    std::vector<GrCtPoint> m_points;
};

}  // namespace lyr
