#pragma once
// Rectangles of four signed 16-bit page coordinates.
//
// Record boxes, staff and system rectangles are kept in this form inside the
// score blocks. The functions answer int (1 or 0) as the record engines test
// them, do their sums in 16 bits (results outside the range wrap), accept an
// output that is also one of the inputs, and answer 0 doing nothing when a
// rectangle pointer is null.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"

namespace lyr {

struct CShortRect {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;

    friend bool operator==(const CShortRect&, const CShortRect&) = default;

    // Member operations; values are kept to their low 16 bits.
    CShortRect& Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);
    CShortRect& FromRect(const RECT* rect);
    CShortRect& AssignRect(const RECT* rect) { return FromRect(rect); }
    RECT* ToRect(RECT* out) const;
    // The start value for accumulating bounds: inverted as far as it goes.
    void SetEmptyBounds();
    void UnionWith(const CShortRect* other);
    // The same with a 32-bit rectangle; a winning 32-bit value is stored cut to 16 bits.
    void UnionRect(const RECT* rect);
    std::int32_t Offset(std::int32_t dx, std::int32_t dy);
    void Inflate(std::int32_t dx, std::int32_t dy);
    void Normalize();
};

// 0 for a null `out`; an empty `out` and 0 for a null `in`; else 1.
int ShortRectToRect(RECT* out, const CShortRect* in);

inline constexpr std::size_t kRect16Bytes = 8;

// Little-endian left, top, right, bottom at `offset`. Reading answers an
// all-zero rectangle and writing answers false (writing nothing) when the
// eight bytes do not fit.
CShortRect ReadRect16(std::span<const std::uint8_t> bytes, std::size_t offset);
bool WriteRect16(std::span<std::uint8_t> bytes, std::size_t offset, const CShortRect& rect);

CShortRect* SetRect16(CShortRect* rect, std::int16_t left, std::int16_t top, std::int16_t right,
                      std::int16_t bottom);
int OffsetRect16(CShortRect* rect, std::int16_t dx, std::int16_t dy);
// Grows by dx, dy on every side, then clips to the page image; 1 when the
// clipping changed nothing.
int InflateRect16(CShortRect* rect, std::int16_t dx, std::int16_t dy);

// 1 unless left < right and top < bottom.
int IsRectEmpty16(const CShortRect* rect);
// low <= v < high.
int InRange16(std::int16_t v, std::int16_t low, std::int16_t high);
// An end of either range lies in the other, half-open: ranges that only meet
// at one end count as overlapping.
int RangesOverlap16(std::int16_t a0, std::int16_t a1, std::int16_t b0, std::int16_t b1);
// Right and bottom edges are outside.
int PtInRect16(const CShortRect* rect, std::int16_t x, std::int16_t y);
int RectInRect16(const CShortRect* inner, const CShortRect* outer);
// Closed edges: rectangles sharing only an edge or a corner touch.
int RectsTouch16(const CShortRect* a, const CShortRect* b);
// Both non-empty and their horizontal (vertical) spans overlap by the
// RangesOverlap16 rule; the other direction is not looked at.
int HorizontalSpansOverlap16(const CShortRect* a, const CShortRect* b);
// The overlap test of the clef search: horizontal extents only, by the same rule.
inline int RectsOverlap16(const CShortRect* a, const CShortRect* b) { return HorizontalSpansOverlap16(a, b); }
int RectsOverlapVert16(const CShortRect* a, const CShortRect* b);

// 0 with `out` untouched when a or b is empty. Otherwise `out` is the
// intersection (inverted when they are apart) and the answer is 1 when it is
// non-empty.
int IntersectRect16(CShortRect* out, const CShortRect* a, const CShortRect* b);
// 0 with `out` untouched when a or b is empty; otherwise the bounding
// rectangle of both, and 1.
int UnionRect16(CShortRect* out, const CShortRect* a, const CShortRect* b);
// 0 with `out` untouched when `rect` is empty. Otherwise `rect` limited to
// the current page image (EmfPageImage()), and 1 when that is non-empty.
int ClipRect16(CShortRect* out, const CShortRect* rect);
// Moves `inner`, keeping its size, to the middle of `outer` (halves round
// towards minus infinity); 0 with `inner` untouched when it does not fit.
int CenterRect16(const CShortRect* outer, CShortRect* inner);

}  // namespace lyr
