#pragma once
// One application object for the whole test program (fonts need it), and
// image helpers for the device context tests.

#include <QImage>
#include <QRect>

#include "platform/core/Geometry.h"

namespace lyr::test {

// A white RGB32 image.
QImage WhiteImage(int width, int height);
// The bounds of the pixels that differ from `reference` (empty when none).
RECT ChangedBounds(const QImage& image, const QImage& reference);
int ChangedCount(const QImage& image, const QImage& reference);

}  // namespace lyr::test
