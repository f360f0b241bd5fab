#pragma once
// TIFF files: whole files into page lists and back, single pages, and the
// loader of image files of unknown kind (BMP first, then TIFF).
//
// Files are written beside the target and renamed over it once complete: a
// save that fails leaves the target as it was.

#include <cstdint>
#include <filesystem>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/PageSelection.h"

namespace lyr {

// Every page of the file, or the pages `pages` selects (PageSelection.h),
// into a new shell (gray pages thresholded for the bilevel loader, asking
// for the level when `confirm` is set); null on failure.
ImageShell* ShellLoadTiffFile(const std::filesystem::path& path, PageSelection* pages = nullptr);
ImageShell* ShellLoadTiffFileBilevel(const std::filesystem::path& path, bool confirm, PageSelection* pages = nullptr);

// A BMP file when the BMP reader takes it, else a TIFF file whose format code
// is the first page's Compression value; null on failure (the format code is
// then whatever the readers could tell, e.g. 1025 for a compressed BMP).
ImageShell* ShellLoadImageFile(const std::filesystem::path& path, std::uint16_t* formatOut,
                               PageSelection* pages = nullptr);
ImageShell* ShellLoadImageFileBilevel(const std::filesystem::path& path, std::uint16_t* formatOut, bool confirm,
                                      PageSelection* pages = nullptr);

// Every image of the shell as one page. 0; −1 when the file cannot be
// created; −4 for an empty shell or an image that is neither bilevel nor
// gray; −5 when libtiff fails. On failure the target is left as it was.
int ShellSaveTiff(const std::filesystem::path& path, const ImageShell* shell, std::uint16_t compression);
int ShellSaveTiffG4(const std::filesystem::path& path, const ImageShell* shell);
int ShellSaveTiffNone(const std::filesystem::path& path, const ImageShell* shell);
int ShellSaveTiffPackBits(const std::filesystem::path& path, const ImageShell* shell);
int ShellSaveTiffLzw(const std::filesystem::path& path, const ImageShell* shell);

// Reads the pages of a TIFF file one at a time, each freed before the next
// (a file of many large pages takes the memory of one): how many read before
// the first that does not, and whether that was every page. `opened` is
// false when libtiff cannot open the file.
struct TiffPagesRead {
    bool opened = false;
    int pages = 0;
    bool all = false;
};
TiffPagesRead ReadEveryTiffPage(const std::filesystem::path& path);

// The first page of a file; 0, −5 when the file cannot be opened or libtiff
// fails, the errors of LoadTIFF.
int ImgLoadTiffFile(const std::filesystem::path& path, ImageObject* image);

// A single-page file; 0, −5, or the error of CompressTIFF.
int ImgSaveTiffFile(const std::filesystem::path& path, const ImageObject* image, std::uint16_t compression);
int ImgSaveTiffG4(const std::filesystem::path& path, const ImageObject* image);
int ImgSaveTiffNone(const std::filesystem::path& path, const ImageObject* image);
int ImgSaveTiffLzw(const std::filesystem::path& path, const ImageObject* image);
int ImgSaveTiffPackBits(const std::filesystem::path& path, const ImageObject* image);

}  // namespace lyr
