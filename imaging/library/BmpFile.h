#pragma once
// Uncompressed Windows BMP files, read into and written from images.
//
// File layout (little-endian): the 14-byte file header ("BM", bfSize = the
// file's length, two reserved words, bfOffBits = where the pixels start), the
// info header (biSize bytes, of which the first 40 are read), the palette
// (4-byte entries, up to bfOffBits) and the pixel rows, padded to 32 bits,
// bottom-up (or top-down for a negative height).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/ImageShell.h"
#include "platform/core/MemBlock.h"

namespace lyr {

struct BmpFile {
    MemBlock m_hBytes;            // reading: the file's bytes; writing: the 14-byte file header
    std::uint32_t m_nLength = 0;  // bytes in m_hBytes
    std::span<const std::uint8_t> m_fileHeader;
    std::span<const std::uint8_t> m_infoHeader;  // biSize bytes
    std::span<const std::uint8_t> m_palette;     // m_nPaletteBytes
    std::span<const std::uint8_t> m_pixels;      // m_nPixelBytes
    std::uint32_t m_nPaletteBytes = 0;
    std::uint32_t m_nPixelBytes = 0;
    std::int32_t m_nFormatCode = kFormatBmp;  // 1024 BMP, 1025 compressed BMP (refused)
};

// Reading, step by step.
void BmpFileInit(BmpFile* file);                      // empty record, format code 1024
bool BmpFileAlloc(BmpFile* file, std::size_t length);  // zero-filled bytes to read into
void BmpFileFree(BmpFile* file);                      // frees the bytes; the record is empty again
bool BmpFileReadAll(BmpFile* file, const std::filesystem::path& path);  // the whole file
// Splits the bytes into their parts; false for what is not a BMP we read
// (format code 1024) or a compressed BMP (format code 1025).
bool BmpFileParse(BmpFile* file);
std::optional<BitmapInfoHeader> BmpFileCopyHeader(const BmpFile* file);
// The image of a parsed file: bilevel with set bits black, 4-bit indexes, 8-bit
// gray (the indexes when palette entry 0 is darker than entry 1, else 255
// minus them), 24-bit as stored. Null when the file's sizes are refused.
ImageObject* BmpFileToImage(const BmpFile* file);
// In place: a bilevel image stays, a gray one is thresholded at its
// AutoThreshold level; −4 for another kind.
int BmpToBilevel(ImageObject* image);
// Parses bytes already read and answers a new shell with the one image (made
// bilevel when `convert`), or null; the format code is written in every case.
ImageShell* BmpFileDecode(BmpFile* file, std::uint16_t* formatOut, bool convert);

// Reads the file into a new shell holding one image; null on failure. The
// format code is written whenever the file could be read.
ImageShell* BmpFileLoad(const std::filesystem::path& path, std::uint16_t* formatOut, bool convert);
ImageShell* ShellLoadBmp(const std::filesystem::path& path, std::uint16_t* formatOut);
ImageShell* ShellLoadBmpBilevel(const std::filesystem::path& path, std::uint16_t* formatOut);

// Writing: the file header block and views of the image's header, palette and
// pixels; false when memory fails or the image has no readable DIB.
bool BmpFileFromImage(BmpFile* file, const ImageObject* image);
// Writes the parts to a file beside the target and renames it over the target; 0 or −2.
int BmpFileSave(const BmpFile* file, const std::filesystem::path& path);

// Writes the shell's first image as a BMP file, its header unchanged: 0, −2
// when the file cannot be written, −4 without an image, −1 when memory fails.
int ImgSaveBmp(const std::filesystem::path& path, const ImageShell* shell);

}  // namespace lyr
