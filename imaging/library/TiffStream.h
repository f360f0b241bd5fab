#pragma once
// An open TIFF, file or memory, used for reading or for writing only, and
// closed once. Pages are read from the current page forward; each page
// written becomes one directory of the file.
//
// A write stream that fails to write a page remembers the failure and saves
// nothing: closing it removes the file being written (the target keeps what
// it held) or drops the memory buffer, and answers the page's error.

#include <cstdint>
#include <filesystem>
#include <memory>

#include <tiffio.h>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/PageSelection.h"
#include "imaging/library/TiffMemoryBuffer.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {

struct TiffStream {
    TIFF* m_pTiff = nullptr;                   // null once closed
    std::int32_t m_nWriting = 0;               // 0 reading, 1 writing
    TiffMemoryBuffer* m_pBuffer = nullptr;     // memory streams; null for a file
    std::unique_ptr<ReplacementFile> m_pFile;  // file write streams: the file put in the target's place on close
    std::int32_t m_nPages = 0;                 // pages written
    std::int32_t m_nError = 0;                 // the first failure of a write stream
};

// File streams; null when libtiff cannot open (or the folder cannot take) the file.
TiffStream* TiffStreamOpenRead(const std::filesystem::path& path);
TiffStream* TiffStreamOpenWrite(const std::filesystem::path& path);

// LoadTIFF of the current page; 0, −4 (also for a write stream), −1, −5.
int TiffStreamReadImage(TiffStream* stream, ImageObject* image);

// Writes the image as the next page with the compression. 0, −4 for an image
// that is not bilevel or gray or a stream not for writing, −5 when libtiff fails.
int TiffStreamWrite(TiffStream* stream, const ImageObject* image, std::uint16_t compression);
int TiffStreamWriteG4(TiffStream* stream, const ImageObject* image);
int TiffStreamWriteNone(TiffStream* stream, const ImageObject* image);
int TiffStreamWriteLzw(TiffStream* stream, const ImageObject* image);
int TiffStreamWritePackBits(TiffStream* stream, const ImageObject* image);

// Compression tag of the current page; 0 or −4.
int TiffStreamGetCompression(TiffStream* stream, std::uint16_t* compression);

// 1 when the next page was made current, 0 when there are no more, −4 for a
// write stream (traced), −5 when libtiff fails.
int NextTIFFImage(TiffStream* stream);

// Closes the libtiff handle. A file write stream then renames its file over the
// target (or removes it after a failure); a memory write stream keeps its
// record and buffer for GetTIFFBuffer; other streams are freed. 0, the write
// stream's failure, −4 for a write stream without pages, or −5.
int TiffStreamClose(TiffStream* stream);

// Every page from the current one on (the pages `pages` selects, counted
// from the current one), into a new shell; null on any failure.
ImageShell* ShellLoadTiffStream(TiffStream* stream, PageSelection* pages = nullptr);
// The same with every gray page thresholded at its AutoThreshold level, or at
// the level the threshold asker answers when `confirm` is set.
ImageShell* ShellLoadTiffStreamBilevel(TiffStream* stream, bool confirm, PageSelection* pages = nullptr);

// Every image of the shell as one page; 0 or the first page's failure (the
// stream then saves nothing).
int ShellWriteStream(TiffStream* stream, const ImageShell* shell, std::uint16_t compression);
int ShellWriteStreamG4(TiffStream* stream, const ImageShell* shell);
int ShellWriteStreamNone(TiffStream* stream, const ImageShell* shell);
int ShellWriteStreamLzw(TiffStream* stream, const ImageShell* shell);
int ShellWriteStreamPackBits(TiffStream* stream, const ImageShell* shell);

}  // namespace lyr
