#pragma once
// Raster operations on the bits of one-bit images (Format_Mono, the first
// pixel in a byte's high bit, or Format_MonoLSB, in its low bit), a byte of
// eight pixels at a time: the block transfers and rectangle fills of the
// device contexts on one-bit pages and bitmaps.

#include <QImage>
#include <QRect>

#include <cstdint>

namespace lyr {

// The palette index of a one-bit image nearest to a colour.
int NearestIndex(const QImage& image, QRgb colour);

// Mixes the pixels of `area` with a constant bit by the pen mix `mix` (an R2_
// value, 1..16).
void MixOneBitRect(QImage& target, const QRect& area, int index, int mix);

// Combines `source` (a one-bit image) into `area` of `target` by the block
// transfer operation `rop` (one that does not use a pattern); source pixel
// (sourceOrigin + p - area.topLeft()) meets target pixel p. Source bits take
// the target index nearest to their palette colour.
void BlitOneBit(QImage& target, const QRect& area, const QImage& source, const QPoint& sourceOrigin,
                std::uint32_t rop);

}  // namespace lyr
