#pragma once
// How the image preview control shrinks a page: the reduction factor, the
// rendering of a bilevel page as gray levels (each preview pixel from the
// share of black pixels in its block, so that staff lines stay visible at
// strong reductions), and the frame of the printed content.

#include <QImage>

#include "imaging/library/ImageObject.h"
#include "platform/core/Geometry.h"

namespace lyr {

// The smallest whole factor that fits a w × h image into cw × ch (at least 1).
int PreviewFactor(int width, int height, int clientWidth, int clientHeight);

// The preview of a bilevel image whose zero bits are black, reduced by the
// factor: a block as black as the blackest block is black, a block without
// black white. Null for another depth or a failed bitmap.
QImage RenderBilevelPreview(const ImageObject* image, int factor);
// Other images (8 or 24 bits) simply scaled.
QImage RenderScaledPreview(const ImageObject* image, int factor);

// The frame of the content of a bilevel image whose set bits are white, in
// preview coordinates (divided by the factor), with a margin of 1/32 of the
// smaller side; false when it is empty. Bands and rows that are almost all
// white or all black are no content, so a thin border alone is not taken
// for it.
bool FindContentFrame(const ImageObject* image, int factor, RECT* out);

}  // namespace lyr
