#pragma once
// Inversion of bilevel and gray images.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Bilevel: every byte of every row, padding included, is complemented; gray:
// every pixel becomes 255 − value. Another type: trace "Invert" and −4.
int Invert(ImageObject* image);
int InvertBilevel(ImageObject* image);
int InvertGray(ImageObject* image);

// Invert, answering 0 whatever happened.
int ImgInvert(ImageObject* image);

}  // namespace lyr
