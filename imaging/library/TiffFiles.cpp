/*
 * Moves images between files and memory by opening a TiffStream, passing it to the page reader or
 * writer, and closing it. Loaders for files of unknown kind try the BMP reader first and open a
 * TIFF stream only when it answers null. Savers take their result from TiffStreamClose, so a save
 * is not finished until the stream is closed. ReadEveryTiffPage works on a libtiff handle directly
 * instead, under its own TiffRecovery.
 */
#include "imaging/library/TiffFiles.h"

#include "imaging/library/BmpFile.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffErrors.h"
#include "imaging/library/TiffPage.h"
#include "imaging/library/TiffStream.h"

namespace lyr {

namespace {

ImageShell* LoadFile(const std::filesystem::path& path, bool bilevel, bool confirm, PageSelection* pages) {
    TiffStream* stream = TiffStreamOpenRead(path);
    if (!stream) return nullptr;
    ImageShell* shell =
        bilevel ? ShellLoadTiffStreamBilevel(stream, confirm, pages) : ShellLoadTiffStream(stream, pages);
    // Closed whether or not a shell came back; a null shell passes through as the failure.
    TiffStreamClose(stream);
    return shell;
}

// A BMP file is one page: a selection past it keeps none.
ImageShell* SelectBmpPage(ImageShell* shell, PageSelection* pages) {
    if (!pages) return shell;
    pages->total = 1;
    pages->capped = false;
    // With first 0 and count 1 or more the page stays; first 1 or count 0 empties the shell, which
    // is still returned, so an empty selection differs from a failed load.
    if (pages->first > 0 || pages->count < 1) {
        while (ShellCount(shell) > 0) ShellRemove(shell, 0);
    }
    return shell;
}

ImageShell* LoadImageFile(const std::filesystem::path& path, std::uint16_t* formatOut, bool bilevel, bool confirm,
                          PageSelection* pages) {
    ImageShell* shell = BmpFileLoad(path, formatOut, bilevel);
    if (shell) return SelectBmpPage(shell, pages);
    TiffStream* stream = TiffStreamOpenRead(path);
    if (!stream) return nullptr;
    std::uint16_t compression = 0;
    // When the compression cannot be read, the caller keeps whatever the BMP attempt left in
    // formatOut, and loading still goes on.
    if (TiffStreamGetCompression(stream, &compression) == kImgOk && formatOut) *formatOut = compression;
    shell = bilevel ? ShellLoadTiffStreamBilevel(stream, confirm, pages) : ShellLoadTiffStream(stream, pages);
    TiffStreamClose(stream);
    return shell;
}

}  // namespace

ImageShell* ShellLoadTiffFile(const std::filesystem::path& path, PageSelection* pages) {
    return LoadFile(path, false, false, pages);
}

ImageShell* ShellLoadTiffFileBilevel(const std::filesystem::path& path, bool confirm, PageSelection* pages) {
    return LoadFile(path, true, confirm, pages);
}

ImageShell* ShellLoadImageFile(const std::filesystem::path& path, std::uint16_t* formatOut, PageSelection* pages) {
    return LoadImageFile(path, formatOut, false, false, pages);
}

ImageShell* ShellLoadImageFileBilevel(const std::filesystem::path& path, std::uint16_t* formatOut, bool confirm,
                                      PageSelection* pages) {
    return LoadImageFile(path, formatOut, true, confirm, pages);
}

int ShellSaveTiff(const std::filesystem::path& path, const ImageShell* shell, std::uint16_t compression) {
    // Tested before opening, so an empty shell never starts a file.
    if (ShellCount(shell) == 0) return kImgUnsupported;
    TiffStream* stream = TiffStreamOpenWrite(path);
    if (!stream) return kImgNoMemory;
    ShellWriteStream(stream, shell, compression);
    return TiffStreamClose(stream);  // the first page's failure, if any
}

int ShellSaveTiffG4(const std::filesystem::path& path, const ImageShell* shell) {
    return ShellSaveTiff(path, shell, kTiffCompressionG4);
}
int ShellSaveTiffNone(const std::filesystem::path& path, const ImageShell* shell) {
    return ShellSaveTiff(path, shell, kTiffCompressionNone);
}
int ShellSaveTiffPackBits(const std::filesystem::path& path, const ImageShell* shell) {
    return ShellSaveTiff(path, shell, kTiffCompressionPackBits);
}
int ShellSaveTiffLzw(const std::filesystem::path& path, const ImageShell* shell) {
    return ShellSaveTiff(path, shell, kTiffCompressionLzw);
}

TiffPagesRead ReadEveryTiffPage(const std::filesystem::path& path) {
    TiffPagesRead read;
    // Set before the open so that errors from opening onwards count.
    const TiffRecovery recovery;
    TIFF* file = OpenTiffFile(path, "r");
    if (!file) return read;
    read.opened = true;
    bool readable = true;
    do {
        ImageObject page;
        // A page LoadTIFF refuses ends the walk; with the third of five pages unreadable, pages is
        // 2 and all is false.
        if (LoadTIFF(file, &page) != kImgOk) {
            readable = false;
            break;
        }
        // LoadTIFF gives the page its own pixel block, which must go before the next round makes a
        // new ImageObject.
        ImgFreeData(&page);
        ++read.pages;
    } while (TIFFReadDirectory(file));
    TIFFClose(file);
    // TIFFReadDirectory answers 0 both after the last page and on a damaged directory; the error
    // count tells the two apart.
    read.all = readable && !recovery.Failed();
    return read;
}

int ImgLoadTiffFile(const std::filesystem::path& path, ImageObject* image) {
    TiffStream* stream = TiffStreamOpenRead(path);
    if (!stream) return kImgTiffFailed;
    const int result = TiffStreamReadImage(stream, image);
    TiffStreamClose(stream);
    return result;
}

int ImgSaveTiffFile(const std::filesystem::path& path, const ImageObject* image, std::uint16_t compression) {
    TiffStream* stream = TiffStreamOpenWrite(path);
    if (!stream) return kImgTiffFailed;
    // As in ShellSaveTiff, the close answers for the write as well.
    TiffStreamWrite(stream, image, compression);
    return TiffStreamClose(stream);
}

int ImgSaveTiffG4(const std::filesystem::path& path, const ImageObject* image) {
    return ImgSaveTiffFile(path, image, kTiffCompressionG4);
}
int ImgSaveTiffNone(const std::filesystem::path& path, const ImageObject* image) {
    return ImgSaveTiffFile(path, image, kTiffCompressionNone);
}
int ImgSaveTiffLzw(const std::filesystem::path& path, const ImageObject* image) {
    return ImgSaveTiffFile(path, image, kTiffCompressionLzw);
}
int ImgSaveTiffPackBits(const std::filesystem::path& path, const ImageObject* image) {
    return ImgSaveTiffFile(path, image, kTiffCompressionPackBits);
}

}  // namespace lyr
