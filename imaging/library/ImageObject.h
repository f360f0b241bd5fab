#pragma once
// A page image of the imaging library: one device-independent bitmap in a
// movable block (the 40-byte info header, the palette, then the pixel rows
// bottom-up), fast pointers into it, and the placement that relates it to the
// page it was derived from.
//
// Records are plain values. The record and its pixel block are separate
// allocations: ImgFreeData frees the block only, ImgDelete both. A function
// that fills a destination record overwrites it without freeing what it held.
// The pointers stay valid until the block is resized (ImgSetHeight) or freed.

#include <cstdint>

#include "platform/core/MemBlock.h"

namespace lyr {

struct ImageObject {
    MemBlock m_hDib;                   // the DIB; null for an empty record
    std::uint8_t* m_pBits = nullptr;   // first pixel byte: the bottom row
    std::int32_t m_nBytesPerLine = 0;  // ((bitsPerPixel × width + 31) / 32) × 4
    std::uint8_t* m_pTopRow = nullptr; // m_pBits + (height − 1) × m_nBytesPerLine
    std::int32_t m_nStretched = 0;     // 1 for an image made by doubling every row of its source
    // Placement: a point p of the source page lies at R(angle)·p + (x, y) in
    // this image's pixels, R(θ)(u, v) = (u cos θ + v sin θ, −u sin θ + v cos θ).
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dAngle = 0.0;             // radians
};

// Image types, computed from the header (never stored).
inline constexpr int kImgBilevel = 0;   // 1 bit, palette {white, black}: a set bit is black
inline constexpr int kImgGray = 1;      // 8 bits with the identity gray ramp: 0 black, 255 white
inline constexpr int kImgColor = 2;     // 24 bits, blue, green, red
inline constexpr int kImgPalette8 = 3;  // 8 bits with another palette
inline constexpr int kImgGray4 = 4;     // 4 bits, 16 grays

// The resolution of a new image.
inline constexpr int kDefaultDpi = 200;

// Records.
ImageObject* ImgNew();                    // empty record; null when memory is exhausted
void ImgDelete(ImageObject* image);       // its block, then the record
void ImgDeleteRecord(ImageObject* image); // the record only (its block lives on elsewhere)
void ImgFreeData(ImageObject* image);     // the block only; the fields are left as they were
ImageObject* ShellCopyRecord(const ImageObject* image);  // a heap copy sharing the block

// Palette entries of a type (2, 256, 0, 256, 16), or −4 for an unknown type.
int PaletteEntriesForType(int type);

// Allocates the DIB for the type with the header filled (both resolutions
// 200 dpi) and the palette of the type; placement zero. −4 for an unknown
// type or a size outside 1 … kMaxImageSide a side or kMaxImageBytes of pixels,
// −1 when memory fails; on failure the record is left as it was.
int ImgAlloc(ImageObject* image, int height, int width, int type);

int ImgGetType(const ImageObject* image);  // 0-4, or −4
MemBlock ImgGetDib(const ImageObject* image);
std::uint8_t* GetSecondField(const ImageObject* image);  // the pixel pointer (bottom row)
int ImgGetBytesPerLine(const ImageObject* image);
int ImgGetBitCount(const ImageObject* image);
int ImgGetWidth(const ImageObject* image);
int ImgGetHeight(const ImageObject* image);

// Row y counted from the top (not checked: 0 <= y < height), and the step to the row below.
std::uint8_t* ImgGetRow(const ImageObject* image, int y);
int ImgGetRowStep(const ImageObject* image);

// Resolution in whole dpi, from and to the header's pixels per metre.
int ImgGetXDpi(const ImageObject* image);
int ImgGetYDpi(const ImageObject* image);
void ImgSetXDpi(ImageObject* image, int dpi);
void ImgSetYDpi(ImageObject* image, int dpi);
void ImgSetXPelsPerMeter(ImageObject* image, std::int32_t value);
void ImgSetYPelsPerMeter(ImageObject* image, std::int32_t value);

// Exchanges the first and third byte of every pixel of a 24-bit image; −4 for another type.
int ImgSwapRedBlue(ImageObject* image);

// Changes the height keeping the top rows (rows go or come at the bottom; new
// rows are cleared). −4 for a height out of range, −1 when memory fails.
int ImgSetHeight(ImageObject* image, int height);

// derived's placement = source's composed with a turn by θ (radians) and a shift by (a, b).
void ImgComposePlacement(const ImageObject* source, ImageObject* derived, double a, double b, double theta);

}  // namespace lyr
