#pragma once
// A scanned page made ready for a window: a black-and-white page takes the
// image pane's colours (entry 0 the background, entry 2 the ink) and the
// zoom of the window.

#include <QImage>

namespace lyr {

class ImageBuffer;

// The page (1-bit, index 1 the ink) at `percent`, in the pane's colours;
// other images are only scaled. Null for a null page or a zero size.
QImage PrepareImageForView(const QImage& page, int percent);
// The same for the Zoom Window's image holder: its zoom, its display
// rectangle at the origin, and for a 1-bit image (in display polarity:
// index 0 the ink) the pane's two colours.
void PrepareBufferForView(ImageBuffer& image, int percent);

}  // namespace lyr
