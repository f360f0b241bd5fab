#pragma once
// The pixel of an offscreen image that a device-context colour paints.

#include <QColor>

#include "platform/gfx/GdiTypes.h"

namespace lyr::test {

inline QRgb RgbOf(COLORREF colour) { return qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF); }

}  // namespace lyr::test
