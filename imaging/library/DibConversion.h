#pragma once
// Device-independent bitmaps to images: DIB parts (header, palette, pixels),
// packed DIBs in a block (from the scanner or the clipboard), and colour
// images to gray. Images come out in the library's polarity: a set bilevel
// bit is black. Rows may be stored bottom-up or top-down (negative height).

#include <cstdint>
#include <span>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "platform/core/MemBlock.h"

namespace lyr {

// New image of the DIB's depth (1, 4, 8 or 24 bits) with its pixels-per-metre
// values unchanged. A 1- or 8-bit image whose palette entry 0 is darker than
// entry 1 is inverted. Null for another depth, a compressed DIB, a size out of
// range, or fewer pixel bytes than the header promises.
ImageObject* ImgFromDib(const BitmapInfoHeader& header, std::span<const std::uint8_t> palette,
                        std::span<const std::uint8_t> pixels);

// Fills the record from a packed DIB (header, biClrUsed or 2^bits palette
// entries, pixels); resolution rounded to whole dpi; a bilevel image is
// inverted when entry 0 is darker than entry 1 (8-bit scans keep their values).
// 0, −1 for an unsupported depth or exhausted memory, −4 for a malformed DIB.
int ImgFromDibHandle(MemBlock dib, ImageObject* image);
ImageObject* ImgNewFromDibHandle(MemBlock dib);  // null on failure

// Converts and appends; 0 or the error.
int ShellAddDibHandle(ImageShell* shell, MemBlock dib);

// A new record over the caller's bottom-up packed DIB, without copying: the
// caller keeps the block and frees the record alone (ImgDeleteRecord). Null
// for a DIB the library cannot read in place.
ImageObject* ImgWrapDib(MemBlock dib);

// New gray image of a 24-bit image; the source record and its pixels are
// freed in every case. Null on failure.
ImageObject* ImgToGray(ImageObject* rgb);

}  // namespace lyr
