#pragma once
// Qt images of the rows of a page image: its palette as a colour table and
// its pixels copied top row first (1-bit as Mono, 8-bit as Indexed8, 24-bit
// as BGR888).

#include <QImage>
#include <QList>

#include "imaging/library/ImageObject.h"

namespace lyr {

QList<QRgb> ColourTableOf(const ImageObject* image);
// Rows top to bottom (exclusive, counted from the top); null for another
// depth, an empty range or a failed image.
QImage QImageOfRows(const ImageObject* image, int top, int bottom);
inline QImage QImageOfDib(const ImageObject* image) {
    return image ? QImageOfRows(image, 0, ImgGetHeight(image)) : QImage();
}

}  // namespace lyr
