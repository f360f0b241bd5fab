#pragma once
// Removal of isolated black specks from bilevel pages.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Fills `dest` with a copy of the bilevel image without its specks. A black
// pixel goes when none of its 8 neighbours is black, or when it has 1 to 3
// black neighbours and at most 3 black pixels in all counting also the 16
// pixels at distance 2. Every decision reads the source; pixels outside the
// image count as white, so the border is cleaned like the rest.
// 0; −4 for another type (traced "Despeckle"); the error of ImgCopy (traced).
int Despeckle(ImageObject* dest, const ImageObject* image);

}  // namespace lyr
