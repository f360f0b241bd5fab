#pragma once
// Results, format codes and size limits of the imaging library.
//
// Every operation answers 0 for success and a negative code for failure;
// those that return a new image or list answer null instead.

#include <cstddef>
#include <cstdint>

namespace lyr {

inline constexpr int kImgOk = 0;
inline constexpr int kImgNoMemory = -1;      // also: a general failure of an in-place wrapper
inline constexpr int kImgBmpWriteFailed = -2;
inline constexpr int kImgUnsupported = -4;   // an unsupported argument or image type
inline constexpr int kImgTiffFailed = -5;    // a TIFF could not be opened, or libtiff failed

// File format codes: TIFF pages report their Compression tag value; BMP files these.
inline constexpr std::uint16_t kFormatBmp = 1024;
inline constexpr std::uint16_t kFormatBmpCompressed = 1025;

// TIFF Compression values the writers use.
inline constexpr std::uint16_t kTiffCompressionNone = 1;
inline constexpr std::uint16_t kTiffCompressionG4 = 4;
inline constexpr std::uint16_t kTiffCompressionLzw = 5;
inline constexpr std::uint16_t kTiffCompressionPackBits = 32773;

// Sizes read from files, buffers and DIB headers are checked against these
// before anything is allocated or copied: a page of 32,767 pixels a side is
// larger than any scan, and a pixel block stays well under the largest block
// the memory layer hands out.
inline constexpr std::int32_t kMaxImageSide = 32767;
inline constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;

}  // namespace lyr
