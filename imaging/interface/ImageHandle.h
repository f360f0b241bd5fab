#pragma once
// The image interface layer: the one door through which the rest of the
// program holds, loads, converts, rotates and crops page images. Its currency
// is the ImageHandle, a heap cell holding one image pointer; an ImageBuffer's
// own image field serves as one too.
//
// Polarity: the layer keeps every image inverted relative to the imaging
// library. In a bilevel image a set bit is white and the palette reads
// {0: black, 1: white}; gray pixels are 255 − the library's value. Images
// are converted wherever they enter the layer (files, devices, packed DIBs,
// gray pages made bilevel) and leave it (saves).
//
// Results: 0, or a negative code of ImageResultCodes.h (−1 failure, −2006 no
// such page, −2010 format not detected, −2040 compressed BMP).

#include <cstdint>
#include <filesystem>
#include <span>

#include "imaging/library/ImageObject.h"
#include "platform/core/Geometry.h"

namespace lyr {

using ImageHandle = ImageObject**;

// Frees image and cell and clears the caller's variable; −1 when the cell or
// its image is missing (a cell without image is still freed).
int FreeImageHandle(ImageHandle* handle);
// Cell and image both present.
bool IsImageHandleValid(ImageHandle handle);

// The DIB's info header and its pixel rows (bottom row first); 0 or −1.
int GetImageHeader(ImageHandle handle, std::uint8_t** header);
int GetImageBits(ImageHandle handle, std::uint8_t** bits);

// Page `page` (1-based) of a TIFF file into a new cell in the layer's
// polarity (gray pages thresholded without asking). 0; −1 without path or
// out-pointer, when the file cannot be opened or memory fails; −2010 when the
// file is no TIFF; −2006 for a page outside the file's pages.
int LoadImagePage(const std::filesystem::path& path, int page, ImageHandle* out);

// A new cell from a packed DIB (info header, palette, rows), in the layer's
// polarity; without DIB bytes a blank bilevel image of width × height as the
// library makes it (all bits clear). 0 or −1 (a malformed DIB included).
int NewImageFromDib(int width, int height, std::span<const std::uint8_t> dib, ImageHandle* out);

// The number of pages of an image file (BMP or TIFF; 0 when it cannot be
// read), counted without decoding TIFF pages. 0, −1, or −2040 when the file
// is a compressed BMP.
int GetImageFilePageCount(const std::filesystem::path& path, int* count);

// Units of resolutions.
inline constexpr int kResolutionUnitNone = 1;
inline constexpr int kResolutionUnitPelsPerMeter = 2;
inline constexpr int kResolutionUnitDpi = 3;

// x and y pixels per metre with denominators 1 and unit code 2; 0 or −1.
int GetImageResolution(ImageHandle handle, std::uint32_t* xNum, std::uint32_t* xDen, std::uint32_t* yNum,
                       std::uint32_t* yDen, int* unit);
// Stores xNum / xDen and yNum / yDen (dots per inch with unit code 3, else
// pixels per metre); 0 or −1 (no image, a zero denominator).
int SetImageResolution(ImageHandle handle, std::uint32_t xNum, std::uint32_t xDen, std::uint32_t yNum,
                       std::uint32_t yDen, int unit);

// A bilevel image is left as it is; an 8-bit gray one is thresholded at the
// level (its pixels read in the library's sense) and brought into the layer's
// polarity; other types and a missing image give −1.
int ConvertImageToBilevel(ImageHandle handle, int threshold);
// Inverts every pixel value; 0 or −1.
int InvertImage(ImageHandle handle);
// Turns by `degrees` clockwise on screen. Exact: by whole degrees into a new
// image that may change size (a quarter turn swaps the resolutions). Not
// exact: in place by three shears, the size kept, corners pushed out lost,
// uncovered bilevel pixels white. 0 or −1.
int RotateImage(ImageHandle handle, double degrees, bool exact);
// Replaces the image by its part inside `rect`, clamped to the image; 0 or −1.
int CropImage(ImageHandle handle, const RECT& rect);

// Without source: the polarity rule (pixels inverted; a 1-bit palette set to
// {black, white}). With a source: palette entries 0 and 1 copied from it.
void SetDisplayPolarity(ImageHandle destination, ImageHandle source = nullptr);
// The reverse of the rule, for an image that leaves the layer: pixels
// inverted back, a 1-bit palette set to the library's {white, black}.
void SetLibraryPolarity(ImageObject* image);
// Palette entries 0 and 1 of a 1- or 8-bit image (4 bytes each) copied from another.
void CopyFirstPaletteEntries(ImageObject* destination, const ImageObject* source);

// Calls the score view and the preview control make that have no effect.
int ImageNoOp();
int ImageNoOpWithArgs(ImageHandle handle, int a, int b, int c);
// Writes nothing; answers −1 so that callers keep their own values.
int ImageQueryNothing(int* first, int* second);

}  // namespace lyr
