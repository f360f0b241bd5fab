#pragma once
// Rotation of a DIB in place about its centre by three shears (rows, then
// columns, then rows again), keeping its size: pixels pushed past an edge are
// lost and uncovered parts are filled. Used where a page is turned by a
// user-entered angle without a second image.
//
// Rows are in storage order (row 0 is the bottom row of a bottom-up DIB); a
// positive row shift moves pixels right, a positive column shift moves them
// up. A positive angle turns the content clockwise on screen.
//
// Fill: at 1 and 4 bits per pixel uncovered pixels get all-ones bits, at 8 bits
// and more zero bytes. The padding bits after a row's last pixel are set (1 and
// 4 bits) or cleared (8 bits and more) around every row shift.

#include <cstdint>
#include <span>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageObject.h"

namespace lyr {

// Palette entries: biClrUsed when non-zero, else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
int DibColorCount(const BitmapInfoHeader& header);

// The unused bits at the end of a row's last 32-bit word, read as a
// little-endian value, for a row of `width` pixels of `bitsPerPixel`.
std::uint32_t DibPaddingMask(int width, int bitsPerPixel);

// Shifts one stored row (all its bytes, padding included) by `shift` pixels.
void ShearRow(std::span<std::uint8_t> row, int shift, int bitsPerPixel, std::uint32_t paddingMask);

// Shifts column x of the pixel block (rows × bytesPerRow bytes) by `shift` rows.
void ShearColumn(std::span<std::uint8_t> pixels, int x, int shift, int bitsPerPixel, int rows, int bytesPerRow);

// Rotates the pixels of a DIB described by `header` by `degrees`. Whole
// quarter turns are made exactly (about the centre, clipped to the DIB's own
// size) and only the remainder, at most 45 degrees, is sheared. A top-down DIB
// (negative height) turns the same way on screen.
// 0 with `apply` 0, or for a DIB that cannot be turned here: a compressed
// one, a depth other than 1, 4, 8, 16, 24 or 32 bits, or fewer pixel bytes
// than the header promises. Else 1.
int DibRotateShearPixels(const BitmapInfoHeader& header, std::span<std::uint8_t> pixels, double degrees, int apply);

// The same on a packed DIB: the header, its palette (DibColorCount entries), the pixels.
int DibRotateShear(std::span<std::uint8_t> dib, double degrees, int apply);

// DibRotateShear on the image's DIB; 0 when the image has no DIB or pixels.
int ImgRotateShear(ImageObject* image, int degrees, int apply);

}  // namespace lyr
