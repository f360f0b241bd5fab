/*
 * Converts positions and lengths between logical and device units, each axis having its own window
 * and viewport. Positions are taken relative to one origin, scaled by the ratio of the extents and
 * offset by the other origin; lengths are only scaled. Both go through MapDivide, so they share
 * one rounding rule. The setters affect later conversions only.
 */
#include "midi/sequencer/items/CoordMap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace lyr {

std::int32_t MapDivide(std::int64_t product, std::int32_t extent) {
    if (extent == 0) return 0;
    std::int64_t p = product, e = extent;
    // Moving the sign to the product keeps the divisor positive, so an axis with a negative extent
    // follows the same rounding. 5 over 2 gives 3, and -5 over 2 gives -2.
    if (e < 0) {
        p = -p;
        e = -e;
    }
    // floor((2p + e) / 2e): the nearest unit, a half toward plus infinity, on
    // both sides of zero and for odd extents alike. Products are 64-bit, so a
    // far tick times a large extent does not wrap.
    const std::int64_t numerator = 2 * p + e, denominator = 2 * e;
    std::int64_t quotient = numerator / denominator;
    // C++ division truncates toward zero, so a negative inexact quotient is lowered by one to get
    // the floor. For -7 over 3, -11 / 6 truncates to -1 and becomes -2.
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(quotient, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

namespace {

// Halving comes first, so even the lowest 32-bit value has a representable absolute value.
std::int32_t HalfOf(std::int32_t extent) { return std::abs(extent / 2); }

// Logical to device on one axis; a zero window extent maps to the viewport origin.
std::int32_t ToDevice(std::int32_t value, std::int32_t windOrg, std::int32_t windExt, std::int32_t viewOrg,
                      std::int32_t viewExt) {
    // With window origin 480 and extent 1920, viewport origin 10 and extent 400, the value 960
    // gives 480 * 400 / 1920 = 100, then 110.
    const std::int64_t product = (static_cast<std::int64_t>(value) - windOrg) * viewExt;
    return static_cast<std::int32_t>(MapDivide(product, windExt) + static_cast<std::int64_t>(viewOrg));
}

// Device to logical on one axis; 0 when the viewport extent is 0.
std::int32_t ToLogical(std::int32_t value, std::int32_t viewOrg, std::int32_t viewExt, std::int32_t windOrg,
                       std::int32_t windExt) {
    // Without this test MapDivide would give 0 and the result would be the window origin.
    if (viewExt == 0) return 0;
    const std::int64_t product = (static_cast<std::int64_t>(value) - viewOrg) * windExt;
    return static_cast<std::int32_t>(MapDivide(product, viewExt) + static_cast<std::int64_t>(windOrg));
}

}  // namespace

CCoordMap::CCoordMap(DeviceContext* dc) : m_dc(dc) {}

// The map owns this context, unlike one passed to the constructor or AttachPaint. A context kept
// earlier is destroyed here.
void CCoordMap::KeepDC(std::unique_ptr<DeviceContext> dc) {
    m_kept = std::move(dc);
    m_dc = m_kept.get();
}

// A context held by KeepDC stays alive but is no longer the one in use.
void CCoordMap::AttachPaint(DeviceContext* dc, const RECT& updateRect) {
    m_dc = dc;
    m_paintRect = updateRect;
}

POINT CCoordMap::SetMapWindowOrg(std::int32_t x, std::int32_t y) {
    const POINT previous{WindXOrg, WindYOrg};
    WindXOrg = x;
    WindYOrg = y;
    return previous;
}

// The halves are derived here, so the extents have to be changed through this setter to keep them
// in step. The old extents are returned so that a caller can put them back.
SIZE CCoordMap::SetMapWindowExt(std::int32_t cx, std::int32_t cy) {
    const SIZE previous{WindXExt, WindYExt};
    WindXExt = cx;
    WindYExt = cy;
    HalfWindXExt = HalfOf(cx);
    HalfWindYExt = HalfOf(cy);
    return previous;
}

void CCoordMap::SetMapViewportOrg(std::int32_t x, std::int32_t y) {
    ViewXOrg = x;
    ViewYOrg = y;
}

SIZE CCoordMap::SetMapViewportExt(std::int32_t cx, std::int32_t cy) {
    const SIZE previous{ViewXExt, ViewYExt};
    ViewXExt = cx;
    ViewYExt = cy;
    HalfViewXExt = HalfOf(cx);
    HalfViewYExt = HalfOf(cy);
    return previous;
}

// The scale is only stored; the conversions below work from origins and extents alone.
POINT CCoordMap::SetMapScale(std::int32_t x, std::int32_t y) {
    const POINT previous{ScaleX, ScaleY};
    ScaleX = x;
    ScaleY = y;
    return previous;
}

// LPtoDPWidth and LPtoDPHeight do not apply this minimum.
SIZE CCoordMap::SetMinRectSize(std::int32_t width, std::int32_t height) {
    const SIZE previous{MinDevWidth, MinDevHeight};
    MinDevWidth = width;
    MinDevHeight = height;
    return previous;
}

std::int32_t CCoordMap::MapX(std::int32_t x) const {
    return ToDevice(x, WindXOrg, WindXExt, ViewXOrg, ViewXExt);
}

std::int32_t CCoordMap::MapY(std::int32_t y) const {
    return ToDevice(y, WindYOrg, WindYExt, ViewYOrg, ViewYExt);
}

std::int32_t CCoordMap::DPtoLPX(std::int32_t x) const {
    return ToLogical(x, ViewXOrg, ViewXExt, WindXOrg, WindXExt);
}

std::int32_t CCoordMap::DPtoLPY(std::int32_t y) const {
    return ToLogical(y, ViewYOrg, ViewYExt, WindYOrg, WindYExt);
}

// Each element is read before its own slot is written, so source and dest may be the same array. A
// count of 0 or less does nothing.
void CCoordMap::MapXArray(const std::int32_t* source, std::int32_t* dest, int count) const {
    for (int i = 0; i < count; ++i) dest[i] = MapX(source[i]);
}

void CCoordMap::MapYArray(const std::int32_t* source, std::int32_t* dest, int count) const {
    for (int i = 0; i < count; ++i) dest[i] = MapY(source[i]);
}

void CCoordMap::DPtoLPXArray(const std::int32_t* source, std::int32_t* dest, int count) const {
    for (int i = 0; i < count; ++i) dest[i] = DPtoLPX(source[i]);
}

void CCoordMap::DPtoLPYArray(const std::int32_t* source, std::int32_t* dest, int count) const {
    for (int i = 0; i < count; ++i) dest[i] = DPtoLPY(source[i]);
}

void CCoordMap::DPtoLPRect(const RECT& device, RECT* logical) const {
    const RECT in = device;  // the two may be the same rectangle
    *logical = RECT{DPtoLPX(in.left), DPtoLPY(in.top), DPtoLPX(in.right), DPtoLPY(in.bottom)};
}

// The corners are mapped without reordering, so an axis that flips leaves its two edges swapped.
void CCoordMap::LPtoDPRect(const RECT& logical, RECT* device) const {
    const RECT in = logical;
    *device = RECT{MapX(in.left), MapY(in.top), MapX(in.right), MapY(in.bottom)};
}

void CCoordMap::DPtoLPPoints(const POINT* device, POINT* logical, int count) const {
    for (int i = 0; i < count; ++i) {
        // Copied first because x and y are both needed and the two arrays may be the same.
        const POINT in = device[i];
        logical[i] = POINT{DPtoLPX(in.x), DPtoLPY(in.y)};
    }
}

void CCoordMap::LPtoDPPoints(const POINT* logical, POINT* device, int count) const {
    for (int i = 0; i < count; ++i) {
        const POINT in = logical[i];
        device[i] = POINT{MapX(in.x), MapY(in.y)};
    }
}

// Rounded on its own, a width can differ from the distance between two mapped points. With window
// extent 2, viewport extent 1 and origins 0, a width of 1 gives 1, yet 1 and 2 both map to 1. A
// zero window extent gives 0, and out may be null.
std::int32_t CCoordMap::LPtoDPWidth(std::int32_t width, std::int32_t* out) const {
    const std::int32_t result = MapDivide(static_cast<std::int64_t>(width) * ViewXExt, WindXExt);
    if (out) *out = result;
    return result;
}

std::int32_t CCoordMap::LPtoDPHeight(std::int32_t height, std::int32_t* out) const {
    const std::int32_t result = MapDivide(static_cast<std::int64_t>(height) * ViewYExt, WindYExt);
    if (out) *out = result;
    return result;
}

std::int32_t CCoordMap::DPtoLPWidth(std::int32_t width, std::int32_t* out) const {
    const std::int32_t result = MapDivide(static_cast<std::int64_t>(width) * WindXExt, ViewXExt);
    if (out) *out = result;
    return result;
}

std::int32_t CCoordMap::DPtoLPHeight(std::int32_t height) const {
    return MapDivide(static_cast<std::int64_t>(height) * WindYExt, ViewYExt);
}

SIZE CCoordMap::DPtoLPSize(SIZE device) const { return SIZE{DPtoLPWidth(device.cx), DPtoLPHeight(device.cy)}; }

// Logical y grows upward here, so top ends as the larger value: left 5, top 0, right 2, bottom 10
// becomes left 2, top 10, right 5, bottom 0.
void CCoordMap::NormalizeRect(RECT* logical) {
    if (logical->right < logical->left) std::swap(logical->left, logical->right);
    if (logical->top < logical->bottom) std::swap(logical->top, logical->bottom);
}

}  // namespace lyr
