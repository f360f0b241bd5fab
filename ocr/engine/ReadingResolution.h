#pragma once
// The resolution text recognition measures a page by. A page that states
// none (0 dpi) is read as 300 dpi, as page analysis reads it.

#include "imaging/library/ImageObject.h"

namespace lyr {

inline constexpr int kUnstatedDpi = 300;

inline int ReadingXDpi(const ImageObject* image) {
    const int dpi = ImgGetXDpi(image);
    return dpi > 0 ? dpi : kUnstatedDpi;
}

inline int ReadingYDpi(const ImageObject* image) {
    const int dpi = ImgGetYDpi(image);
    return dpi > 0 ? dpi : kUnstatedDpi;
}

}  // namespace lyr
