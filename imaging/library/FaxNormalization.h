#pragma once
// Fax resolutions brought to square pixels before text recognition.

#include "imaging/library/ImageObject.h"

namespace lyr {

// 1 when (x dpi, y dpi) is (200, 100), respectively (100, 200); else 0.
int IsFax200x100(const ImageObject* image);
int IsFax100x200(const ImageObject* image);

// The page as text recognition takes it. The page's placement and stretched
// flag are reset first (the caller's image changes). A 200 × 100 dpi page gets
// its rows doubled, a 100 × 200 dpi page its columns, both ending at
// 200 × 200 dpi; `despeckle` cleans the page first (SpotRemoval.h).
// Fills `work` with the new image, or leaves it empty (null block) when the
// page itself is to be used as it is. 0, or −1 when a step fails.
int OcrNormalizePage(ImageObject* page, int despeckle, ImageObject* work);

}  // namespace lyr
