#pragma once
// The imaging library's text-recognition entry points: the page brought to
// square pixels (and cleaned of specks on request) and read, either by zones
// or as one straightened area. Each answers 0, or −1 when the page cannot be
// normalised; what an area fails at is reported and the run goes on.
// The page's placement and stretched flag are reset (the caller's image
// changes); every character box is reported on the page as the caller gave it.

#include "imaging/library/ImageObject.h"

namespace lyr {

int OcrRunOnImage(ImageObject* page, int despeckle);
int OcrFindSkewOfImage(ImageObject* page, int despeckle, int from, int to);
int OcrFindSkewDefault(ImageObject* page, int despeckle);

}  // namespace lyr
