#pragma once
// TIFF data held in memory: a whole multi-page TIFF passed in as bytes, or
// one image or a whole page list written into a new block the caller
// receives (and frees with TiffBufferFree).

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/TiffStream.h"
#include "platform/core/MemBlock.h"

namespace lyr {

// A read stream over the caller's bytes (which must outlive it); null on failure.
TiffStream* TiffStreamOpenMemoryRead(std::span<const std::uint8_t> bytes);
// A write stream over a new 65,536-byte block; null on failure.
TiffStream* TiffStreamOpenMemoryWrite();

// The block of a closed memory write stream, trimmed to the TIFF's length,
// and that length; the stream is freed and the caller owns the block. Null
// with a trace for a stream that is not a closed memory write stream, and
// (the stream freed) for one whose save failed.
MemBlock GetTIFFBuffer(TiffStream* stream, std::size_t* lengthOut);

// Every page into a new shell, as read or made bilevel (without asking); null on failure.
ImageShell* ShellLoadTiffMemory(std::span<const std::uint8_t> bytes);
ImageShell* ShellLoadTiffMemoryBilevel(std::span<const std::uint8_t> bytes);

// Every image of the shell as one page into a new block; null on failure.
MemBlock ShellSaveTiffMemory(const ImageShell* shell, std::uint16_t compression, std::size_t* lengthOut);
MemBlock ShellSaveTiffMemoryG4(const ImageShell* shell, std::size_t* lengthOut);
MemBlock ShellSaveTiffMemoryNone(const ImageShell* shell, std::size_t* lengthOut);
MemBlock ShellSaveTiffMemoryLzw(const ImageShell* shell, std::size_t* lengthOut);
MemBlock ShellSaveTiffMemoryPackBits(const ImageShell* shell, std::size_t* lengthOut);

// One image as a single-page TIFF in a new block; null on failure.
MemBlock WriteTiff(std::size_t* lengthOut, const ImageObject* image, std::uint16_t compression);
MemBlock ImgSaveTiffMemoryG4(std::size_t* lengthOut, const ImageObject* image);
MemBlock ImgSaveTiffMemoryNone(std::size_t* lengthOut, const ImageObject* image);
MemBlock ImgSaveTiffMemoryLzw(std::size_t* lengthOut, const ImageObject* image);
MemBlock ImgSaveTiffMemoryPackBits(std::size_t* lengthOut, const ImageObject* image);

// The first page of a TIFF held in memory; 0, −5, or the errors of LoadTIFF.
int ImgLoadTiffMemory(std::span<const std::uint8_t> bytes, ImageObject* image);

// Frees a block answered by the functions above.
void TiffBufferFree(MemBlock block);

}  // namespace lyr
