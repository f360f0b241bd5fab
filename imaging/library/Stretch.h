#pragma once
// Fax pages of 200 × 100 dpi get their rows doubled.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Fills `dest` with a bilevel W × 2H image: source row y becomes rows 2y and
// 2y + 1; stretched flag 1, placement zero, the source's resolutions (whole
// dpi). 0, −4 for a source that is not bilevel, or the error of ImgAlloc.
int Stretch(ImageObject* dest, const ImageObject* source);

}  // namespace lyr
