// Images entering the layer: pages of files, packed DIBs, and the page count
// of a file.

#include <cstring>
#include <fstream>
#include <new>

#include <tiffio.h>

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/BmpFile.h"
#include "imaging/library/DibConversion.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImageResultCodes.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffStream.h"

namespace lyr {

namespace {

bool CanOpenForReading(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// A file shorter than two bytes fails the read and counts as no BMP.
bool StartsLikeBmp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'B' && magic[1] == 'M';
}

// A shell released on every path.
}  // namespace

// The cell is allocated first and filled only if a page arrives; every failure deletes it and
// leaves `*out` null. Opening the file beforehand is what separates a file that cannot be read
// (−1) from one that is no TIFF (−2010).
int LoadImagePage(const std::filesystem::path& path, int page, ImageHandle* out) {
    if (!out) return kImageResultFailure;
    *out = nullptr;
    ImageHandle cell = new (std::nothrow) ImageObject*(nullptr);
    if (!cell) return kImageResultFailure;
    int result = kImageResultFailure;
    if (!path.empty() && CanOpenForReading(path)) {
        // Only that page is decoded.
        PageSelection one;
        // Pages count from 1 here and from 0 in the selection: page 3 gives first 2, count 1. A
        // page below 1 selects nothing.
        one.first = page - 1;
        one.count = page >= 1 ? 1 : 0;
        ShellOwner pages{ShellLoadTiffFileBilevel(path, false, &one)};
        if (!pages.shell) {
            // The file did open, so a missing shell is put down to its format.
            result = kImageResultUnknownFormat;
        } else if (!(*cell = ShellTake(pages.shell, 0))) {
            // Index 0 is the one page that was loaded, whatever its number in the file. Taking it
            // out of the shell hands it to the cell, so it outlives the shell's owner.
            result = kImageResultPageOutOfRange;
        } else {
            SetDisplayPolarity(cell);
            result = kImageResultSuccess;
        }
    }
    if (result != kImageResultSuccess) {
        delete cell;
        return result;
    }
    *out = cell;
    return result;
}

int NewImageFromDib(int width, int height, std::span<const std::uint8_t> dib, ImageHandle* out) {
    if (!out) return kImageResultFailure;
    *out = nullptr;
    ImageObject* image = nullptr;
    if (dib.empty()) {
        // The library takes the height before the width.
        image = ImgCreateBilevel(height, width);
    } else {
        // The library reads packed DIBs from a block of their own.
        const MemBlock block = MemBlock::Alloc(dib.size());
        if (!block) return kImageResultFailure;
        std::memcpy(block.Bytes().data(), dib.data(), dib.size());
        image = ImgNewFromDibHandle(block);
        // Released by hand, whether or not an image came of it.
        block.Free();
    }
    if (!image) return kImageResultFailure;
    ImageHandle cell = new (std::nothrow) ImageObject*(image);
    if (!cell) {
        // Without a cell nobody would hold the image, so it goes as well.
        ImgDelete(image);
        return kImageResultFailure;
    }
    // Only an image that came from a DIB is converted; the blank one keeps its clear bits.
    if (!dib.empty()) SetDisplayPolarity(cell);
    *out = cell;
    return kImageResultSuccess;
}

int GetImageFilePageCount(const std::filesystem::path& path, int* count) {
    if (!count) return kImageResultFailure;
    *count = 0;
    if (path.empty()) return kImageResultFailure;
    // A BMP file is one page; its headers say whether the reader takes it.
    if (StartsLikeBmp(path)) {
        BmpFile bmp;
        BmpFileInit(&bmp);
        const bool parsed = BmpFileReadAll(&bmp, path) && BmpFileParse(&bmp);
        // Read before BmpFileFree, which runs ahead of every return below.
        const bool compressed = bmp.m_nFormatCode == kFormatBmpCompressed;
        BmpFileFree(&bmp);
        // Compression is reported even when parsing failed. A file that begins with BM but is
        // otherwise unreadable falls through to the TIFF attempt.
        if (compressed) return kImageResultBmpCompressed;
        if (parsed) {
            *count = 1;
            return kImageResultSuccess;
        }
    }
    // A TIFF file: its directories, none decoded.
    TiffStream* stream = TiffStreamOpenRead(path);
    if (!stream) return kImageResultFailure;
    *count = static_cast<int>(TIFFNumberOfDirectories(stream->m_pTiff));
    TiffStreamClose(stream);
    // A file that opens but holds no directory is a failure, with the count left at 0.
    return *count > 0 ? kImageResultSuccess : kImageResultFailure;
}

}  // namespace lyr
