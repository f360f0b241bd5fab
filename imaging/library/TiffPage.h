#pragma once
// One TIFF page read into an image and written from one, through an open
// libtiff handle. Run these inside a TiffRecovery (TiffErrors.h).
//
// Pages read: 1 or 8 bits per sample, one sample per pixel, strips, up to
// kMaxImageSide a side. They come out in the library's polarity whatever the
// file's Photometric: bilevel with set bits black, gray with 0 black (a
// palette page is mapped to the grays of its colour map).
//
// Pages written: bilevel (MinIsWhite) or gray (MinIsBlack) in one strip,
// with DateTime, Software (the text set with SetTiffSoftwareText) and, when
// both are known, the resolutions in dpi.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include <tiffio.h>

#include "imaging/library/ImageObject.h"

namespace lyr {

// Reads the current page into the record (left as it was on failure).
// 0, −4 for an unsupported page (traced), −1 or −4 from ImgAlloc, −5 when libtiff fails.
int LoadTIFF(TIFF* tiff, ImageObject* image);

// The bytes of pixels LoadTIFF would allocate for the current page (a
// bilevel or gray row per line, as the tags say), without decoding it.
std::uint64_t TiffPagePixelBytes(TIFF* tiff);

// Reads every scanline into the allocated image's rows: top to bottom, or
// bottom to top for Orientation 4. 0 or −5.
int LoadTiff(int orientation, TIFF* tiff, ImageObject* image);

// Writes the tags and rows of one page. 0, −4 for an image that is not
// bilevel or gray (traced), −5 when libtiff fails.
int CompressTIFF(const ImageObject* image, TIFF* tiff, std::uint16_t compression);

// The Software text of every page written; " TIFFCOMMENT " at first. At most
// 256 characters are kept.
void SetTiffSoftwareText(std::string_view text);
const char* TiffSoftwareText();

// DateTime text: "YYYY:MM:DD HH:MM:SS" of the current local time, or of `time`.
std::string TiffDateTimeText();
std::string FormatTiffDateTime(const std::tm& time);

}  // namespace lyr
