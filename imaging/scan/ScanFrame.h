#pragma once
// One scanned frame made into a page image of the imaging library.

#include <cstdint>
#include <span>

#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanDevice.h"

namespace lyr {

// Builds a new image from the frame's parameters and the bytes read for it:
// gray at depth 1 becomes a bilevel image (the scanner's 1 is black, as in
// the library), gray at depth 8 a gray image, RGB at depth 8 a colour one.
// The parameters are checked against the bytes: a short frame, a depth or
// format other than these, a line shorter than its pixels or a length that
// is no whole number of lines (when the lines were not known) answer −1 and
// no image. 0 with `*out` set otherwise.
int AssembleScanFrame(const ScanParameters& parameters, std::span<const std::uint8_t> bytes, ImageObject** out);

}  // namespace lyr
