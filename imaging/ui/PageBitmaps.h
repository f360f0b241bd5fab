#pragma once
// The image view's bitmaps of page images: a page at a zoomed size (one bit
// per pixel for a bilevel page, 8-bit palette indexes for a gray one),
// drawing them and pages through the device context, and merging a floating
// selection into a page bitmap.

#include <QImage>

#include "imaging/library/ImageObject.h"
#include "platform/core/Geometry.h"

namespace lyr {

class DeviceContext;

// The image scaled to width × height: enlarged by the nearest pixel, reduced
// keeping black (a target pixel is black, or for gray the darkest, of the
// pixels it covers), so thin lines stay visible. Null for a missing image, an
// empty size or a bitmap too large to make.
QImage ZoomedPageBitmap(const ImageObject* image, int width, int height);

// A page bitmap (Mono, Indexed8, Grayscale8 or RGB32) unscaled at (x, y).
bool DrawPageBitmap(DeviceContext& dc, const QImage& bitmap, int x, int y);

// The whole page stretched to the target rectangle.
bool DrawPageStretched(DeviceContext& dc, const ImageObject* page, const RECT& target);

// Merges `source` into `target` (both RGB32) with its top-left at
// (x, y), cut to the target (a negative x or y skips the source's first
// columns or rows): opaque copies every pixel, transparent ANDs them, so
// only dark pixels land.
void MergeIntoBitmap(QImage& target, const QImage& source, int x, int y, bool transparent);

// The clipboard holds a page image that can be pasted.
bool PageBitmapOnClipboard();

}  // namespace lyr
