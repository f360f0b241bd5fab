/*
 * Does arithmetic on 16-bit rectangles in two styles: free functions that answer through int or a
 * pointer, and CShortRect members that change the object in place. Sums are taken in int and cut
 * back to 16 bits by Wrap16 or Low16 before they are stored. The free functions that intersect,
 * unite or clip refuse empty input, while UnionWith and UnionRect accept it, because they build
 * bounds up from the inverted value of SetEmptyBounds. ClipRect16, and InflateRect16 through it,
 * also depend on the current page image.
 */
#include "store/records/Rect16.h"

#include <algorithm>

#include "platform/core/ByteFields.h"
#include "store/blocks/PageScale.h"

namespace lyr {

namespace {

// Sums are done in int and brought back to 16 bits, wrapping like the
// coordinates stored in the blocks do (no signed overflow on the way).
std::int16_t Wrap16(int value) { return static_cast<std::int16_t>(value); }

// Inverted rectangles count as empty too, so the start value of SetEmptyBounds is empty by this
// test.
bool Empty(const CShortRect& r) { return !(r.left < r.right && r.top < r.bottom); }

}  // namespace

CShortRect ReadRect16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The offset is compared first, so the subtraction cannot wrap below zero; adding 8 to a huge
    // offset could.
    if (offset > bytes.size() || bytes.size() - offset < kRect16Bytes) return {};
    return {*ReadLE<std::int16_t>(bytes, offset), *ReadLE<std::int16_t>(bytes, offset + 2),
            *ReadLE<std::int16_t>(bytes, offset + 4), *ReadLE<std::int16_t>(bytes, offset + 6)};
}

bool WriteRect16(std::span<std::uint8_t> bytes, std::size_t offset, const CShortRect& rect) {
    // Checked as a whole so a rectangle is never half written.
    if (offset > bytes.size() || bytes.size() - offset < kRect16Bytes) return false;
    WriteLE(bytes, offset, rect.left);
    WriteLE(bytes, offset + 2, rect.top);
    WriteLE(bytes, offset + 4, rect.right);
    WriteLE(bytes, offset + 6, rect.bottom);
    return true;
}

CShortRect* SetRect16(CShortRect* rect, std::int16_t left, std::int16_t top, std::int16_t right,
                      std::int16_t bottom) {
    if (!rect) return nullptr;
    *rect = {left, top, right, bottom};
    return rect;
}

int OffsetRect16(CShortRect* rect, std::int16_t dx, std::int16_t dy) {
    if (!rect) return 0;
    // Each edge wraps by itself: left 32760 and right 32765 moved by 5 give 32765 and -32766, an
    // inverted rectangle.
    rect->left = Wrap16(rect->left + dx);
    rect->right = Wrap16(rect->right + dx);
    rect->top = Wrap16(rect->top + dy);
    rect->bottom = Wrap16(rect->bottom + dy);
    return 1;
}

int InflateRect16(CShortRect* rect, std::int16_t dx, std::int16_t dy) {
    if (!rect) return 0;
    rect->left = Wrap16(rect->left - dx);
    rect->top = Wrap16(rect->top - dy);
    rect->right = Wrap16(rect->right + dx);
    rect->bottom = Wrap16(rect->bottom + dy);
    // The grown value is kept for comparison because ClipRect16 overwrites the rectangle. {10, 10,
    // 20, 20} grown by 20 has left -10, which is clipped to 0, so the answer is 0. A negative
    // amount that leaves the rectangle empty gives 1, since ClipRect16 then changes nothing.
    const CShortRect grown = *rect;
    ClipRect16(rect, rect);
    return *rect == grown ? 1 : 0;
}

int IsRectEmpty16(const CShortRect* rect) {
    if (!rect) return 0;
    return Empty(*rect) ? 1 : 0;
}

int InRange16(std::int16_t v, std::int16_t low, std::int16_t high) {
    return low <= v && v < high ? 1 : 0;
}

int RangesOverlap16(std::int16_t a0, std::int16_t a1, std::int16_t b0, std::int16_t b1) {
    // Both directions are needed: when b encloses a, neither end of b lies in a. For 0..10 and
    // 10..20 only the last test holds, as a1 = 10 lies in [10, 20).
    return InRange16(b0, a0, a1) || InRange16(b1, a0, a1) || InRange16(a0, b0, b1) ||
                   InRange16(a1, b0, b1)
               ? 1
               : 0;
}

int PtInRect16(const CShortRect* rect, std::int16_t x, std::int16_t y) {
    if (!rect) return 0;
    return InRange16(x, rect->left, rect->right) && InRange16(y, rect->top, rect->bottom) ? 1 : 0;
}

int RectInRect16(const CShortRect* inner, const CShortRect* outer) {
    if (!inner || !outer) return 0;
    // Shared edges count as inside, so a rectangle contains itself. Emptiness is not tested on
    // either side.
    return inner->left >= outer->left && inner->right <= outer->right && inner->top >= outer->top &&
                   inner->bottom <= outer->bottom
               ? 1
               : 0;
}

int RectsTouch16(const CShortRect* a, const CShortRect* b) {
    if (!a || !b) return 0;
    // Empty rectangles are not screened out here, so one of zero width can still touch another.
    return b->left <= a->right && a->left <= b->right && b->top <= a->bottom && a->top <= b->bottom
               ? 1
               : 0;
}

int HorizontalSpansOverlap16(const CShortRect* a, const CShortRect* b) {
    if (!a || !b || Empty(*a) || Empty(*b)) return 0;
    return RangesOverlap16(a->left, a->right, b->left, b->right);
}

int RectsOverlapVert16(const CShortRect* a, const CShortRect* b) {
    if (!a || !b || Empty(*a) || Empty(*b)) return 0;
    return RangesOverlap16(a->top, a->bottom, b->top, b->bottom);
}

int IntersectRect16(CShortRect* out, const CShortRect* a, const CShortRect* b) {
    if (!out || !a || !b || Empty(*a) || Empty(*b)) return 0;
    // Built in a local first: `out` may be a or b.
    const CShortRect r = {std::max(a->left, b->left), std::max(a->top, b->top),
                          std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    *out = r;
    // For spans 0..10 and 20..30 the stored result has left 20 and right 10, and the answer is 0.
    return Empty(r) ? 0 : 1;
}

int UnionRect16(CShortRect* out, const CShortRect* a, const CShortRect* b) {
    // An empty input refuses the whole union instead of giving the other rectangle; UnionWith is
    // the one to use for accumulating.
    if (!out || !a || !b || Empty(*a) || Empty(*b)) return 0;
    const CShortRect r = {std::min(a->left, b->left), std::min(a->top, b->top),
                          std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    *out = r;
    return 1;
}

int ClipRect16(CShortRect* out, const CShortRect* rect) {
    if (!out || !rect || Empty(*rect)) return 0;
    const PageImageDescriptor& page = EmfPageImage();
    // The page size is unsigned; compared in int so a size above 32767 does
    // not turn negative. The results never exceed the rectangle's own values.
    const CShortRect r = {std::max<std::int16_t>(rect->left, 0), std::max<std::int16_t>(rect->top, 0),
                          Wrap16(std::min<int>(rect->right, page.width)),
                          Wrap16(std::min<int>(rect->bottom, page.height))};
    *out = r;
    // A rectangle wholly off the page ends up inverted or of zero width, and is stored that way.
    return Empty(r) ? 0 : 1;
}

int CenterRect16(const CShortRect* outer, CShortRect* inner) {
    if (!outer || !inner) return 0;
    const std::int16_t width = Wrap16(inner->right - inner->left);
    const std::int16_t height = Wrap16(inner->bottom - inner->top);
    // Only the sizes are compared; where `inner` stood before plays no part in the result.
    if (width > Wrap16(outer->right - outer->left) || height > Wrap16(outer->bottom - outer->top)) {
        return 0;
    }
    // >> on a negative int is an arithmetic shift in C++20: rounds down.
    const std::int16_t left = Wrap16((outer->left + outer->right - width) >> 1);
    // Same as outer top plus half the spare height. In an outer span 0..11 a size of 4 gives (0 +
    // 11 - 4) >> 1 = 3, so the span becomes 3..7.
    const std::int16_t top = Wrap16((outer->top + outer->bottom - height) >> 1);
    *inner = {left, top, Wrap16(left + width), Wrap16(top + height)};
    return 1;
}

namespace {

// Values beyond 16 bits wrap and are not limited: 40000 becomes -25536.
std::int16_t Low16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

}  // namespace

CShortRect& CShortRect::Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    left = Low16(l);
    top = Low16(t);
    right = Low16(r);
    bottom = Low16(b);
    return *this;
}

CShortRect& CShortRect::FromRect(const RECT* rect) {
    // A null source leaves the old coordinates standing.
    if (rect) Set(rect->left, rect->top, rect->right, rect->bottom);
    return *this;
}

RECT* CShortRect::ToRect(RECT* out) const {
    if (out) *out = RECT{left, top, right, bottom};
    return out;
}

void CShortRect::SetEmptyBounds() {
    // The first rectangle united with this value replaces all four edges, so accumulating needs no
    // special first step.
    left = top = 0x7FFF;
    right = bottom = -0x8000;
}

void CShortRect::UnionWith(const CShortRect* other) {
    if (!other) return;
    left = std::min(left, other->left);
    top = std::min(top, other->top);
    right = std::max(right, other->right);
    bottom = std::max(bottom, other->bottom);
}

void CShortRect::UnionRect(const RECT* rect) {
    if (!rect) return;
    // Compared at full width before the cut: against a right edge of 100, a 32-bit value of 40000
    // wins and is then stored as -25536.
    if (rect->left < left) left = Low16(rect->left);
    if (rect->top < top) top = Low16(rect->top);
    if (rect->right > right) right = Low16(rect->right);
    if (rect->bottom > bottom) bottom = Low16(rect->bottom);
}

// Only the low 16 bits of dx and dy count; they are cut first so that the
// sums stay far from the int limits.
std::int32_t CShortRect::Offset(std::int32_t dx, std::int32_t dy) {
    const int x = Low16(dx);
    const int y = Low16(dy);
    Set(left + x, top + y, right + x, bottom + y);
    // The answer is dx as passed, not the cut value that was used for the move.
    return dx;
}

void CShortRect::Inflate(std::int32_t dx, std::int32_t dy) {
    const int x = Low16(dx);
    const int y = Low16(dy);
    Set(left - x, top - y, right + x, bottom + y);
}

void CShortRect::Normalize() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

int ShortRectToRect(RECT* out, const CShortRect* in) {
    if (!out) return 0;
    if (!in) {
        *out = RECT{};
        return 0;
    }
    in->ToRect(out);
    return 1;
}

}  // namespace lyr
