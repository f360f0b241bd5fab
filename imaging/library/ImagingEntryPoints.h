#pragma once
// The flat interface through which the rest of the program uses the imaging
// library: records, loading and saving by format code, and queries. The
// operations of the other headers (rotation, deskew, crop, conversions...)
// are called as they are.
//
// Format codes: the loaders report what they read (a TIFF page's Compression
// value, 1024 for a BMP, 1025 for a compressed BMP that was not loaded); the
// savers take what to write:
//   code                 ImgSaveShellFile               ImgSaveFile
//   1                    TIFF uncompressed               TIFF CCITT G4
//   4, 0x40028           TIFF CCITT G4                   TIFF CCITT G4
//   32773, 0x10028       TIFF PackBits                   TIFF CCITT G4
//   40                   TIFF uncompressed               TIFF uncompressed
//   1024                 BMP of the first image          TIFF CCITT G4
//   5, 1025, any other   refused, −4                     TIFF CCITT G4

#include <cstdint>
#include <filesystem>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"

namespace lyr {

inline constexpr std::int32_t kFormatTiffNone = 1;
inline constexpr std::int32_t kFormatTiffG4 = 4;
inline constexpr std::int32_t kFormatTiffLzw = 5;
inline constexpr std::int32_t kFormatTiffPackBits = 32773;
inline constexpr std::int32_t kFormatSaveUncompressed = 40;
inline constexpr std::int32_t kFormatSaveG4 = 0x40028;
inline constexpr std::int32_t kFormatSavePackBits = 0x10028;

// The TIFF Software text both savers set before writing.
inline constexpr const char* kSavedSoftwareText = "RAZAR";

// A new bilevel record of the size; null on failure.
ImageObject* ImgCreateBilevel(int height, int width);

// Frees the record alone (for records made by ImgWrapDib).
void ImgFreeStruct(ImageObject* image);

// The first page of a TIFF file as a new bilevel record: a gray page is
// thresholded at its AutoThreshold level; other pages and every failure give
// null. Placement and stretched flag zero.
ImageObject* ImgLoadTiffFirstPage(const std::filesystem::path& path);

// Saves by the table above; the saver's result (0, −1, −2, −4, −5).
int ImgSaveShellFile(const std::filesystem::path& path, const ImageShell* shell, std::int32_t format);
int ImgSaveFile(const std::filesystem::path& path, const ImageObject* image, std::int32_t format);

// Adds the image as the last page of the TIFF file at `path`, every page
// written in the format's compression (the TIFF formats of the table above).
// The pages already there are read and written one at a time, never all
// held at once; the file is replaced only once complete. 0; −4 for a format
// that is no TIFF one; −5 when the file cannot be read or written (it is
// then as it was).
int ImgAppendToTiffFile(const std::filesystem::path& path, const ImageObject* image, std::int32_t format);

// Copies the images into a temporary page list and saves it with
// ImgSaveShellFile. −4 for an empty path or a null array; the first copy's
// error; else the save's result.
int ImgSaveImagesFile(const std::filesystem::path& path, const ImageObject* const* images, int count,
                      std::int32_t format);

// Width and height (answers the height); both dpi (answers the y dpi);
// height × bytes per line.
int ImgGetSize(const ImageObject* image, int* width, int* height);
int ImgGetDpi(const ImageObject* image, int* xDpi, int* yDpi);
std::int64_t ImgGetDataSize(const ImageObject* image);

// biBitCount; 0 for a null image.
std::int16_t ImgGetBitCount16(const ImageObject* image);

}  // namespace lyr
